/*
 * Checks CDescriptor, a bag that keeps one word under a string key, first by itself and then with
 * an expression scope attached. Storing a scope pointer under kCExpressionScopeKey makes get_int,
 * get_str, get_ptr and exists ask that scope and its parents before the bag, while get_desc reads
 * the bag alone. The DescriptorScope fixture wires a parent and a child scope into a descriptor,
 * and its tests put the same name in the scope and in the bag to see which one answers. Pointers
 * go into the bag uncopied and unowned, so whatever they point at must outlive the lookups.
 */
#include "layout/dialog/descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "layout/expression/expression_scope.h"

namespace {

using namespace velto::tolv;

// The texts are spelled out so that a changed constant fails here. kGetValueIntKey shows why the
// name is no guide: its text ends in "long".
TEST(DescriptorKeys, ConstantsHoldTheirTexts) {
  struct Case {
    const std::string& key;
    const char* text;
  };
  const Case cases[] = {
      {kCExpressionScopeKey, "__tolv_vroScope"},
      {kPlatformEventRecordKey, "__tolv_event_record"},
      {kPlatformWindowKey, "__tolv_window"},
      {kPlatformControlKey, "__tolv_control"},
      {kPlatformSubControlKey, "__tolv_sub_control"},
      {kTolvRefKey, "__tolv_tolv_ref"},
      {kWhatKey, "__tolv_what"},
      {kSetValueKey, "__tolv_set_value"},
      {kGetValueBooleanKey, "__tolv_get_value_boolean"},
      {kGetValueIntKey, "__tolv_get_value_long"},
      {kGetValueStringKey, "__tolv_get_value_string"},
      {kWParamKey, "__tolv_wparam"},
      {kLParamKey, "__tolv_lparam"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.text);
}

TEST(DescriptorBag, FreshDescriptorAnswersNeutrally) {
  CDescriptor data;
  // The scope key is asked for as well: with nothing stored under it there is no scope to search,
  // and the lookup has to end in the empty bag like the others.
  for (const std::string& key :
       {std::string("k"), kSetValueKey, kCExpressionScopeKey, std::string()}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(data.get_int(key), 0);
    EXPECT_EQ(data.get_str(key), nullptr);
    EXPECT_EQ(data.get_ptr(key), nullptr);
    EXPECT_EQ(data.get_desc(key), nullptr);
    EXPECT_FALSE(data.exists(key));
  }
}

TEST(DescriptorBag, EveryKindOfWordComesBackUnchanged) {
  CDescriptor inner;
  char text[] = "a text the caller owns";
  int object = 17;
  CDescriptor data;
  data.set("desc", &inner);
  data.set("text", text);
  data.set("const text", static_cast<const char*>("literal"));
  data.set("ptr", static_cast<const void*>(&object));
  // The cast gives the null a definite pointer type for choosing the overload of set.
  data.set("null", static_cast<const void*>(nullptr));

  EXPECT_EQ(data.get_desc("desc"), &inner);
  EXPECT_EQ(data.get_str("text"), text);  // the very pointer, not a copy
  EXPECT_STREQ(data.get_str("const text"), "literal");
  EXPECT_EQ(data.get_ptr("ptr"), &object);
  EXPECT_EQ(data.get_ptr("null"), nullptr);
  EXPECT_TRUE(data.exists("null"));  // present, though its word is null
  // Any getter reads any word.
  EXPECT_EQ(data.get_ptr("desc"), static_cast<void*>(&inner));
  // The two addresses are only compared; a text read as a descriptor must not be dereferenced.
  EXPECT_EQ(data.get_desc("text"), reinterpret_cast<CDescriptor*>(text));
}

TEST(DescriptorBag, NumbersSurviveTheWordWhateverTheirSign) {
  CDescriptor data;
  // Negative values and INT32_MIN show that the sign survives the trip through the stored word and
  // back to 32 bits.
  for (std::int32_t n : {0, 1, -1, 7, INT32_MAX, INT32_MIN, -10001}) {
    SCOPED_TRACE(n);
    data.set(kGetValueIntKey, n);
    EXPECT_EQ(data.get_int(kGetValueIntKey), n);
    // Holds for n = 0 too, because in the bag a key counts as present whatever its word is.
    EXPECT_TRUE(data.exists(kGetValueIntKey));
  }
  // The long overload stores under the same key twice; the second value replaces the first, so 7
  // is read, not 5.
  data.set("k", 5L);
  data.set("k", 7L);
  EXPECT_EQ(data.get_int("k"), 7);
}

TEST(DescriptorBag, KeysAreCaseSensitive) {
  CDescriptor data;
  data.set(kWhatKey, "button");
  EXPECT_STREQ(data.get_str("__tolv_what"), "button");
  EXPECT_EQ(data.get_str("__TOLV_WHAT"), nullptr);
  EXPECT_FALSE(data.exists("__Tolv_What"));
}

TEST(DescriptorBag, StoredPointersAreNotFreed) {
  char* value = new char[6];
  std::strcpy(value, "owned");
  {
    // The block ends the descriptor's life before the text is read again, so a destructor that
    // freed the word would be noticed.
    CDescriptor data;
    data.set(kGetValueStringKey, value);
  }
  EXPECT_STREQ(value, "owned");  // still ours: the sanitizer build would report a double free
  delete[] value;
}

// Member order matters: fParent is constructed before fScope, which takes its address, and fData
// is destroyed first, while the scope it points to is still alive.
class DescriptorScope : public ::testing::Test {
 protected:
  DescriptorScope()
      : fParent(nullptr, nullptr, nullptr, nullptr), fScope(&fParent, nullptr, nullptr, nullptr) {
    fData.set(kCExpressionScopeKey, static_cast<const void*>(&fScope));
  }

  CExpressionScope fParent;
  CExpressionScope fScope;
  CDescriptor fData;
};

TEST_F(DescriptorScope, ScopeVariablesComeBeforeTheBag) {
  fScope.SetVariable("view_id", 10001);
  fData.set("view_id", 3);
  EXPECT_EQ(fData.get_int("view_id"), 10001);
  // get_desc passes over the scope's 10001 and hands back the bag's word 3 as a pointer value.
  EXPECT_EQ(fData.get_desc("view_id"), reinterpret_cast<CDescriptor*>(std::intptr_t{3}));
  // A name the scope lacks falls through to the bag.
  fData.set("only_in_bag", 12);
  EXPECT_EQ(fData.get_int("only_in_bag"), 12);
  EXPECT_TRUE(fData.exists("only_in_bag"));
}

TEST_F(DescriptorScope, LookupsReachTheScopesParents) {
  fParent.SetVariable("gSpace", 8);
  fParent.SetVariable("title", "Settings");
  EXPECT_EQ(fData.get_int("gSpace"), 8);
  EXPECT_STREQ(fData.get_str("title"), "Settings");
  fScope.SetVariable("gSpace", 4);  // the nearer scope hides the parent's name
  EXPECT_EQ(fData.get_int("gSpace"), 4);
}

// For a scope variable exists tests whether its number is non-zero, whereas for a bag entry
// presence is enough. "locked" is 0 in the scope and 1 in the bag, and the answer is false.
TEST_F(DescriptorScope, ExistsAnswersAScopeVariablesTruth) {
  fScope.SetVariable("locked", 0);
  fScope.SetVariable("enabled", 1);
  fScope.SetVariable("label", "Name:");
  fData.set("locked", 1);  // the scope still decides
  EXPECT_FALSE(fData.exists("locked"));
  EXPECT_TRUE(fData.exists("enabled"));
  EXPECT_TRUE(fData.exists("label"));  // a text has the non-zero number kUndefinedLong
  EXPECT_FALSE(fData.exists("absent"));
}

// A number whose four bytes are letters or digits is read as text, high byte first: 0x61 0x62 0x63
// 0x64 gives "abcd". The number 10 has zero bytes, so it stays a plain number. A text of exactly
// four letters or digits takes the same path and comes back as a copy; "ab-d" fails on the dash
// and "abcde" on its length, so both give the variable's text.
TEST_F(DescriptorScope, GetStrTurnsLetterAndDigitCodesIntoText) {
  fScope.SetVariable("code", 0x61626364);    // 'abcd'
  fScope.SetVariable("digits", 0x31323334);  // '1234'
  fScope.SetVariable("ten", 10);
  fScope.SetVariable("kind", "abcd");
  fScope.SetVariable("dashed", "ab-d");
  fScope.SetVariable("long_text", "abcde");

  EXPECT_STREQ(fData.get_str("code"), "abcd");
  EXPECT_STREQ(fData.get_str("digits"), "1234");
  EXPECT_EQ(fData.get_str("ten"), sNullString);  // a number's own text
  char* kindText = nullptr;
  ASSERT_TRUE(fScope.GetVariable("kind", &kindText));
  EXPECT_STREQ(fData.get_str("kind"), "abcd");
  EXPECT_NE(fData.get_str("kind"), kindText);  // the code's copy, not the variable's text
  char* dashedText = nullptr;
  ASSERT_TRUE(fScope.GetVariable("dashed", &dashedText));
  EXPECT_EQ(fData.get_str("dashed"), dashedText);
  EXPECT_STREQ(fData.get_str("long_text"), "abcde");
}

// The returned pointers must survive later calls, so one shared buffer would not do: asking for
// "second" would turn "abcd" into "WXYX" under the caller's first pointer.
TEST_F(DescriptorScope, CodeTextsStayValidForTheDescriptorsLifetime) {
  fScope.SetVariable("first", 0x61626364);   // 'abcd'
  fScope.SetVariable("second", 0x57585958);  // 'WXYX'
  const char* first = fData.get_str("first");
  const char* second = fData.get_str("second");
  EXPECT_STREQ(first, "abcd");  // not overwritten by the later call
  EXPECT_STREQ(second, "WXYX");
  EXPECT_EQ(fData.get_str("first"), first);  // asking again reuses the same text

  CDescriptor other;
  other.set(kCExpressionScopeKey, static_cast<const void*>(&fScope));
  const char* fromOther = other.get_str("second");
  EXPECT_NE(fromOther, second);  // every descriptor has texts of its own
  EXPECT_STREQ(first, "abcd");
  EXPECT_STREQ(second, "WXYX");
}

TEST_F(DescriptorScope, GetPtrGivesTheVariablesTextPointer) {
  fScope.SetVariable("n", 5);
  fScope.SetVariable("s", "text");
  char* text = nullptr;
  ASSERT_TRUE(fScope.GetVariable("s", &text));
  // A number has no text, so the pointer is sNullString and not null.
  EXPECT_EQ(fData.get_ptr("n"), sNullString);
  EXPECT_EQ(fData.get_ptr("s"), text);
}

TEST_F(DescriptorScope, GetDescReadsTheBagOnly) {
  fScope.SetVariable("child", 42);
  EXPECT_EQ(fData.get_desc("child"), nullptr);
  // The scope pointer is itself an ordinary bag word and can be read back through its key.
  EXPECT_EQ(fData.get_desc(kCExpressionScopeKey), reinterpret_cast<CDescriptor*>(&fScope));
}

TEST_F(DescriptorScope, KeyWithEmbeddedNulNeverNamesAShorterVariable) {
  fScope.SetVariable("a", 1);
  // The length argument keeps all three characters. A lookup that treated the key as a C string
  // would stop at the NUL, see "a" and wrongly answer 1.
  const std::string key("a\0b", 3);
  EXPECT_EQ(fData.get_int(key), 0);
  EXPECT_FALSE(fData.exists(key));
  fData.set(key, 2);
  EXPECT_EQ(fData.get_int(key), 2);
  EXPECT_EQ(fData.get_int("a"), 1);
}

// A null scope word is stored, so the key exists, yet lookups must not follow it. Every getter
// used here goes straight to the bag, and exists falls back to plain presence.
TEST(DescriptorNullScope, NullScopeWordMeansTheBagAlone) {
  CDescriptor data;
  data.set(kCExpressionScopeKey, static_cast<const void*>(nullptr));
  data.set("view_id", 3);
  data.set("name", "bag");
  EXPECT_EQ(data.get_int("view_id"), 3);
  EXPECT_STREQ(data.get_str("name"), "bag");
  EXPECT_STREQ(static_cast<char*>(data.get_ptr("name")), "bag");
  EXPECT_TRUE(data.exists("view_id"));
  EXPECT_FALSE(data.exists("locked"));
  EXPECT_TRUE(data.exists(kCExpressionScopeKey));
}

}  // namespace
