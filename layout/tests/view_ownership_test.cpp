/*
 * Checks who owns and frees an object held by linear_ptr, linear_array and owning_list, and that
 * CVerifyGenerator lets a view definition be evaluated without a root being made. Tracked objects
 * push their id onto the shared gFreed when they are deleted, so a test reads from it both which
 * objects died and in what order. The fixture empties gFreed before each of its tests; the
 * generator test works without it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/expression/linear_ptr.h"
#include "layout/view/express_view_scope.h"
#include "layout/view/generator.h"

namespace velto::tolv {
namespace {

std::vector<int> gFreed;

struct Tracked {
  explicit Tracked(int id) : id(id) {}
  virtual ~Tracked() { gFreed.push_back(id); }
  int id;
};

using TrackedPtr = linear_ptr<Tracked>;

class OwnershipTest : public ::testing::Test {
 protected:
  void SetUp() override { gFreed.clear(); }
};

TEST_F(OwnershipTest, AssignmentMovesAndSelfAssignmentKeeps) {
  TrackedPtr a(new Tracked(1));
  TrackedPtr b(new Tracked(2));
  TrackedPtr& self = a;  // through a reference: clang warns of a plain a = a
  a = self;
  EXPECT_TRUE(gFreed.empty());
  EXPECT_EQ(a->id, 1);
  // Assigning from a non-const pointer moves: the old object 1 is deleted and b is left null.
  a = b;
  EXPECT_EQ(gFreed, std::vector<int>{1});
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_EQ(a->id, 2);
}

TEST_F(OwnershipTest, ResetAndRelease) {
  TrackedPtr a(new Tracked(1));
  Tracked* same = a.get();
  // Resetting to the pointer already held must do nothing; deleting first would leave a dangling
  // pointer.
  a.reset(same);
  EXPECT_TRUE(gFreed.empty());
  a.reset(new Tracked(2));
  EXPECT_EQ(gFreed, std::vector<int>{1});
  Tracked* released = a.release();
  EXPECT_EQ(a.get(), nullptr);
  delete released;
  a.reset();
  EXPECT_EQ(gFreed, (std::vector<int>{1, 2}));
}

TEST_F(OwnershipTest, ArraysIndexAndFree) {
  linear_array<char> text(new char[3]{'a', 'b', '\0'});
  EXPECT_EQ(text[1], 'b');
  linear_array<char> other;
  other = text;
  EXPECT_EQ(text.get(), nullptr);
  EXPECT_STREQ(other.get(), "ab");
}

TEST_F(OwnershipTest, OwningListFreesErasedRangeAndSpliceMovesOwnership) {
  {
    owning_list<TrackedPtr> list;
    for (int i = 1; i <= 5; ++i) {
      TrackedPtr item(new Tracked(i));
      list.push_back(item);
      EXPECT_EQ(item.get(), nullptr);
    }
    auto first = std::next(list.begin());
    auto last = std::next(first, 2);
    list.erase(first, last);
    EXPECT_EQ(gFreed, (std::vector<int>{2, 3}));

    owning_list<TrackedPtr> other;
    other.splice(other.end(), list, list.begin(), std::next(list.begin()));
    EXPECT_EQ(gFreed.size(), 2u);
    EXPECT_EQ(other.front()->id, 1);
    list.reverse();
    EXPECT_EQ(list.front()->id, 5);
    TrackedPtr inserted(new Tracked(9));
    auto it = list.insert(list.begin(), inserted);
    EXPECT_EQ((*it)->id, 9);
    EXPECT_EQ(list.size(), 3u);
    list.clear();
    // Of 1 to 5, the erase took 2 and 3 and the splice took 1; 4, 5 reversed with 9 put in front
    // is 9, 5, 4, and clear frees from the front.
    EXPECT_EQ(gFreed, (std::vector<int>{2, 3, 9, 5, 4}));
  }
  EXPECT_EQ(gFreed.back(), 1);  // freed by the list it was spliced into
}

TEST(VerifyGenerator, RunsTheLanguageAndMakesNothing) {
  CVerifyGenerator verify;
  linear_ptr<CExpressViewScope> root(
      CExpressViewScope::Make(nullptr, &verify, nullptr, nullptr, 1));
  EXPECT_EQ(root->EvaluateViewDefinition("dialog() { button(width: 10); }"), nullptr);
  EXPECT_EQ(verify.GetRoot(), nullptr);
  try {
    // The semicolon after button(...) is missing, which is an error in the view language.
    root->EvaluateViewDefinition("dialog() { button(width: 10) }");
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Warning! (*definition == 0)");
  }
}

}  // namespace
}  // namespace velto::tolv
