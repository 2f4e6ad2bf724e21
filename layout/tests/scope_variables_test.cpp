/*
 * Checks the variables of nested expression scopes and the store that keeps their texts. A read
 * looks in the scope itself and then outwards through its parents, while a write goes to the scope
 * it is called on. Within one scope a name is hashed to a bucket and the chain there is searched
 * for an exact match. Texts are copied into a string store whose addresses stay fixed, so pointers
 * handed out earlier remain good after a variable is rewritten, for as long as the store lives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "layout/expression/expression_scope.h"

namespace velto::tolv {
namespace {

TEST(ScopeHash, BucketsOfKnownNames) {
  struct Case {
    const char* name;
    // The bucket depends on case, with "a" in 36 and "A" in 10. Different names may share one: "_"
    // and "margin" both land in 62, so a lookup must compare names as well.
    int bucket;
  } cases[] = {{"a", 36},     {"A", 10},      {"_", 62},   {"ab", 19},
               {"width", 71}, {"margin", 62}, {"a-b", 46}, {"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CExpressionScope::HashIdentifier(c.name, static_cast<uint32_t>(std::strlen(c.name))),
              c.bucket)
        << c.name;
  }
  // Only the given length counts.
  EXPECT_EQ(CExpressionScope::HashIdentifier("width_and_more", 5), 71);
}

TEST(ScopeLookup, InnerWritesHideOuterNamesWithoutChangingThem) {
  CExpressionScope outer(nullptr, nullptr, nullptr, nullptr);
  // Sits between the other two without variables, so a lookup from inner has to pass through an
  // empty scope to reach outer.
  CExpressionScope middle(&outer, nullptr, nullptr, nullptr);  // has no variables of its own
  CExpressionScope inner(&middle, nullptr, nullptr, nullptr);
  outer.SetVariable("x", 1);
  outer.SetVariable("y", 2);
  int32_t value = 0;
  ASSERT_TRUE(inner.GetVariable("x", &value));
  EXPECT_EQ(value, 1);

  inner.SetVariable("x", 10);
  ASSERT_TRUE(inner.GetVariable("x", &value));
  EXPECT_EQ(value, 10);
  ASSERT_TRUE(outer.GetVariable("x", &value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(inner.GetVariable("y", &value));
  EXPECT_EQ(value, 2);

  // Statements also write only their own scope.
  ASSERT_TRUE(inner.EvaluateStatements("y = y + 5; z = 3;"));
  // The statement read y as 2 from outer and stored 2 + 5 = 7 in inner, where y did not exist
  // before.
  ASSERT_TRUE(inner.GetVariable("y", &value));
  EXPECT_EQ(value, 7);
  ASSERT_TRUE(outer.GetVariable("y", &value));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(outer.DefinedVariable("z"));
  EXPECT_FALSE(middle.HasVariables());
  // FindVariable searches one scope and needs the hash from the caller; FindAnyVariable also
  // searches the parents. They agree here because y now has a record in inner itself.
  EXPECT_EQ(inner.FindVariable("y", 1, CExpressionScope::HashIdentifier("y", 1)),
            inner.FindAnyVariable("y", 1));
  EXPECT_EQ(middle.FindVariable("x", 1, CExpressionScope::HashIdentifier("x", 1)), nullptr);
}

TEST(ScopeLookup, NamesMatchExactlyAndCaseMatters) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  scope.SetVariable("width", 5);
  // One letter short, one letter long and a different case: none of them may match "width".
  EXPECT_FALSE(scope.DefinedVariable("widt"));
  EXPECT_FALSE(scope.DefinedVariable("widths"));
  EXPECT_FALSE(scope.DefinedVariable("Width"));
  EXPECT_TRUE(scope.DefinedVariable("width"));
  // A name the language cannot spell still works through the interface.
  scope.SetVariable("a-b", 9);
  int32_t value = 0;
  ASSERT_TRUE(scope.GetVariable("a-b", &value));
  EXPECT_EQ(value, 9);
}

TEST(ScopeLookup, MissingNamesLeaveTheOutValueAlone) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  // The starting values differ from what a reset would leave, so a write on a failed lookup would
  // show.
  int32_t number = 42;
  bool flag = true;
  char* text = nullptr;
  uint32_t code = 7;
  EXPECT_FALSE(scope.GetVariable("none", &number));
  EXPECT_FALSE(scope.GetVariable("none", &flag));
  EXPECT_FALSE(scope.GetVariable("none", &text));
  EXPECT_FALSE(scope.GetVariable("none", &code));
  EXPECT_EQ(number, 42);
  EXPECT_TRUE(flag);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(code, 7u);
}

TEST(ScopeReads, EachReadingOfNumbersAndTexts) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  scope.SetVariable("n", 0);
  scope.SetVariable("t", "TEXT");
  scope.SetVariable("five", "FIVE5");
  bool flag = false;
  ASSERT_TRUE(scope.GetVariable("t", &flag));
  EXPECT_TRUE(flag);  // a text's number is the undefined value, which is not 0
  ASSERT_TRUE(scope.GetVariable("n", &flag));
  EXPECT_FALSE(flag);
  uint32_t code = 0;
  ASSERT_TRUE(scope.GetVariable("t", &code));
  // The four characters of TEXT are packed first character highest: 0x54, 0x45, 0x58, 0x54. FIVE5
  // has five characters and gives 0x80000000 instead.
  EXPECT_EQ(code, 0x54455854u);
  ASSERT_TRUE(scope.GetVariable("five", &code));
  EXPECT_EQ(code, 0x80000000u);
  char* text = nullptr;
  ASSERT_TRUE(scope.GetVariable("n", &text));
  // Compares pointers: reading a number as text gives the shared sNullString itself.
  EXPECT_EQ(text, sNullString);
}

TEST(ScopeReads, NullOutPointerIsAnError) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  scope.SetVariable("n", 1);
  const char* expected = "Warning! (value != NULL)";
  // Passes only if the call throws a std::logic_error with exactly this message; returning
  // normally is a failure too. The variable exists, so the null pointer is the sole cause.
  auto check = [&](auto f) {
    try {
      f();
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), expected);
    }
  };
  check([&] { scope.GetVariable("n", static_cast<bool*>(nullptr)); });
  check([&] { scope.GetVariable("n", static_cast<int32_t*>(nullptr)); });
  check([&] { scope.GetVariable("n", static_cast<uint32_t*>(nullptr)); });
  check([&] { scope.GetVariable("n", static_cast<char**>(nullptr)); });
}

TEST(ScopeWrites, TextsAreCopiedAndRewritesKeepOldCopies) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  char source[] = "first";
  scope.SetVariable("s", source);
  char* first = nullptr;
  scope.GetVariable("s", &first);
  EXPECT_NE(first, source);
  // Changing the caller's buffer after the write shows that the scope reads its own copy.
  source[0] = 'X';
  EXPECT_STREQ(first, "first");
  scope.SetVariable("s", "second");
  char* second = nullptr;
  scope.GetVariable("s", &second);
  EXPECT_STREQ(second, "second");
  EXPECT_STREQ(first, "first");  // the old copy stays in the store
  EXPECT_NE(first, second);
  int32_t number = 0;
  scope.GetVariable("s", &number);
  EXPECT_EQ(number, kUndefinedLong);
}

TEST(ScopeWrites, NullTextIsStoredAsAnEmptyCopy) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  scope.SetVariable("s", static_cast<const char*>(nullptr));
  char* text = nullptr;
  ASSERT_TRUE(scope.GetVariable("s", &text));
  EXPECT_STREQ(text, "");
  int32_t number = 0;
  scope.GetVariable("s", &number);
  EXPECT_EQ(number, kUndefinedLong);
}

TEST(ScopeConstruction, ClientFunctionsAreInheritedButObserversAreNot) {
  struct Client : CClientFunctions {
    int32_t CallFunction(char const*, CExpressionScope*) override { return 0; }
  } client;
  struct Observer : CParseObserver {
    void ObserveUnit(VroExpressionUnitType, char const*, char const*) override {}
    bool IsEvaluating() override { return true; }
  } observer;
  CExpressionScope parent(nullptr, &client, nullptr, &observer);
  // The child gets null for both. It falls back to its parent for the client functions, but not
  // for the observer.
  CExpressionScope child(&parent, nullptr, nullptr, nullptr);
  EXPECT_EQ(child.GetClientFunctions(), &client);
  EXPECT_EQ(child.GetObserver(), nullptr);
  EXPECT_EQ(child.GetParent(), &parent);

  // Declared before the scope that uses it, so it outlives that scope, and the text pointer stays
  // good after the reset.
  CStringScope shared;
  linear_ptr<CExpressionScope> made(CExpressionScope::Make(nullptr, nullptr, &shared, nullptr));
  EXPECT_EQ(made->GetStrings(), &shared);
  made->SetVariable("kept", "text");
  char* text = nullptr;
  made->GetVariable("kept", &text);
  made.reset();
  EXPECT_STREQ(text, "text");  // lives on in the shared store
}

TEST(ScopeWrites, ManyVariablesKeepTheirValuesAndChains) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  constexpr int kCount = 70000;  // past the point where the chain heads widen
  for (int i = 0; i < kCount; ++i) scope.SetVariable(("v" + std::to_string(i)).c_str(), i);
  // Rewrites every seventh variable, 10000 in all. v14 then reads -14 while v15 still reads 15.
  for (int i = 0; i < kCount; i += 7) scope.SetVariable(("v" + std::to_string(i)).c_str(), -i);
  for (int i = 0; i < kCount; ++i) {
    int32_t value = 0;
    ASSERT_TRUE(scope.GetVariable(("v" + std::to_string(i)).c_str(), &value)) << i;
    EXPECT_EQ(value, i % 7 == 0 ? -i : i) << i;
  }
  // Counts the records over all chains. A rewrite has to reuse its record: if each added a new
  // one, the total would be 80000 and not 70000.
  int records = 0;
  for (int bucket = 0; bucket < CExpressionScope::kBucketCount; ++bucket) {
    for (const Variable* v = scope.GetBucket(bucket); v != nullptr; v = v->next) {
      EXPECT_EQ(
          CExpressionScope::HashIdentifier(v->name, static_cast<uint32_t>(std::strlen(v->name))),
          bucket);
      ++records;
    }
  }
  EXPECT_EQ(records, kCount);
}

TEST(ScopeStringStore, BlocksHoldTextsAtFixedAddresses) {
  CStringScope store;
  // 3899 characters and the terminating zero fill 3900 bytes, so the next string cannot follow at
  // a + 3900 and goes to another block.
  const std::string fits(3899, 'a');
  char* a = store.AddString(fits.data(), 3899);
  char* b = store.AddString("x", 1);  // the first block is exactly full
  EXPECT_NE(b, a + 3900);
  // Longer than a whole block of 3900 bytes, yet it must be kept in one piece.
  const std::string large(5000, 'c');
  char* c = store.AddString(large.data(), 5000);
  EXPECT_EQ(std::strlen(c), 5000u);
  char* d = store.AddString("yz", 2);
  // Read again after more blocks were added, since earlier texts may not move.
  EXPECT_EQ(std::string(a), fits);
  EXPECT_STREQ(b, "x");
  EXPECT_STREQ(d, "yz");
  EXPECT_STREQ(store.AddString("tail", 2), "ta");
  EXPECT_STREQ(store.AddString("", 0), "");
  // Consecutive small strings share a block.
  char* e = store.AddString("e", 1);
  char* f = store.AddString("f", 1);
  // "e" takes two bytes with its terminating zero, so "f" starts exactly two further on.
  EXPECT_EQ(f, e + 2);
}

}  // namespace
}  // namespace velto::tolv
