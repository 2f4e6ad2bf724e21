/*
 * Pins down a key-value store that holds longs, strings and pointers. The typed calls, such as
 * SetLongValue, are wrappers over three virtual operations that take a key, a tag naming the kind,
 * and an untyped word. Most tests use T_Storage, where one key can hold a value of each kind at
 * once, strings are copied in and pointers are kept without ownership. RecordingStore stands in
 * for it to show what the wrappers pass down, and StoredContext shows that a workflow context
 * forwarding to a store can be used wherever a store is expected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generic/storage.h"
#include "generic/workflow_context.h"

namespace velto {
namespace {

// One value of each kind, so a test can set them all under one key.
struct Values {
  long number = 42;
  std::string text = "forty-two";
  int object = 7;
};

// The store keeps the address of v.object, so v has to outlive every use of that pointer. A failed
// ASSERT leaves this helper but not the test that called it.
void SetAll(T_Storage& store, const std::string& key, const Values& v) {
  ASSERT_TRUE(store.SetLongValue(key, v.number));
  ASSERT_TRUE(store.SetStringValue(key, v.text));
  ASSERT_TRUE(store.SetPtrValue(key, &v.object));
}

TEST(StorageTest, SettingAKeyTwiceKeepsOnlyTheSecondValue) {
  T_Storage store;
  int first = 1, second = 2;
  store.SetLongValue("k", 1);
  store.SetLongValue("k", -9);
  store.SetStringValue("k", "one");
  store.SetStringValue("k", "two");
  store.SetPtrValue("k", &first);
  // Without an owner for stored pointers, replacing &first just forgets it; both objects are
  // locals here and could not be freed.
  store.SetPtrValue("k", &second);

  long number = 0;
  std::string text;
  void* pointer = nullptr;
  ASSERT_TRUE(store.GetLongValue("k", number));
  ASSERT_TRUE(store.GetStringValue("k", text));
  ASSERT_TRUE(store.GetPtrValue("k", pointer));
  EXPECT_EQ(number, -9);
  EXPECT_EQ(text, "two");
  EXPECT_EQ(pointer, &second);
}

TEST(StorageTest, KindsUnderOneKeyAreIndependent) {
  struct Case {
    // Passed as plain text rather than through the kValueType constants, which fixes the spelling
    // of the tags too. A tag that matches no kind removes nothing.
    const char* removedTag;
    bool longStays, stringStays, ptrStays;
  };
  const Case cases[] = {
      {"ValueType_Long", false, true, true},
      {"ValueType_String", true, false, true},
      {"ValueType_Ptr", true, true, false},
      {"ValueType_long", true, true, true},  // tags are case-sensitive
      {"", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removedTag);
    T_Storage store;
    Values v;
    SetAll(store, "key", v);
    // Removal reports no result, so its effect can be seen only by reading the three kinds back.
    store.RemoveValue("key", c.removedTag);

    long number = 0;
    std::string text;
    void* pointer = nullptr;
    EXPECT_EQ(store.GetLongValue("key", number), c.longStays);
    EXPECT_EQ(store.GetStringValue("key", text), c.stringStays);
    EXPECT_EQ(store.GetPtrValue("key", pointer), c.ptrStays);
    // After a removal the read fails and number keeps its 0, so the value is compared only where
    // the read should have succeeded.
    if (c.longStays) {
      EXPECT_EQ(number, v.number);
    }
    if (c.stringStays) {
      EXPECT_EQ(text, v.text);
    }
    if (c.ptrStays) {
      EXPECT_EQ(pointer, &v.object);
    }
  }
}

TEST(StorageTest, AbsentKeysFailAndLeaveTheOutputAlone) {
  T_Storage store;
  // Another key is present so that the lookups miss in a store that is not empty; no pointer is
  // stored at all, so that kind is tried while it has no entries.
  store.SetLongValue("other", 5);
  store.SetStringValue("other", "x");
  long number = 123;
  std::string text = "unchanged";
  // A recognisable non-null address, so that a failed read which cleared the pointer would be
  // noticed.
  void* pointer = &number;
  EXPECT_FALSE(store.GetLongValue("missing", number));
  EXPECT_FALSE(store.GetStringValue("missing", text));
  EXPECT_FALSE(store.GetPtrValue("missing", pointer));
  EXPECT_EQ(number, 123);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(pointer, &number);
}

TEST(StorageTest, RemovingAnAbsentKeyChangesNothing) {
  T_Storage store;
  Values v;
  SetAll(store, "key", v);
  for (const char* tag : {kValueTypeLong, kValueTypeString, kValueTypePtr}) {
    store.RemoveValue("absent", tag);
  }
  long number = 0;
  std::string text;
  void* pointer = nullptr;
  EXPECT_TRUE(store.GetLongValue("key", number));
  EXPECT_TRUE(store.GetStringValue("key", text));
  EXPECT_TRUE(store.GetPtrValue("key", pointer));
}

TEST(StorageTest, StringsStopAtTheirFirstZeroByte) {
  T_Storage store;
  // The explicit length 7 puts the zero byte inside the std::string. The value word for a string
  // is a plain char pointer, so the length is lost on the way and the store sees "abc".
  store.SetStringValue("k", std::string("abc\0def", 7));
  std::string text;
  ASSERT_TRUE(store.GetStringValue("k", text));
  EXPECT_EQ(text, "abc");
}

TEST(StorageTest, EmptyKeysAndValuesAreOrdinary) {
  T_Storage store;
  store.SetStringValue("", "");
  store.SetLongValue("", 0);
  // Both outputs start with something other than the stored value, so the reads must really
  // overwrite them; an empty text and a zero count as present.
  std::string text = "x";
  long number = 9;
  EXPECT_TRUE(store.GetStringValue("", text));
  EXPECT_TRUE(store.GetLongValue("", number));
  EXPECT_EQ(text, "");
  EXPECT_EQ(number, 0);
}

TEST(StorageTest, UnknownTagsStoreNothing) {
  T_Storage store;
  long number = 5;
  // An unknown tag is accepted with true although nothing is kept, so a true result from SetValue
  // does not prove that a later GetValue will find the key.
  EXPECT_TRUE(store.SetValue("k", "ValueType_Double", &number));
  long out = 77;
  EXPECT_FALSE(store.GetValue("k", "ValueType_Double", &out));
  EXPECT_EQ(out, 77);
  // Nothing leaked into any of the real kinds either.
  EXPECT_FALSE(store.GetLongValue("k", out));
}

TEST(StorageTest, NullValueWordsAreRefusedWithoutTouchingTheStore) {
  T_Storage store;
  store.SetLongValue("k", 3);
  store.SetStringValue("k", "kept");
  // For these two kinds the word points at the data, so null means there is nothing to read. The
  // earlier values must survive the refusal.
  EXPECT_FALSE(store.SetValue("k", kValueTypeLong, nullptr));
  EXPECT_FALSE(store.SetValue("k", kValueTypeString, nullptr));
  long number = 0;
  std::string text;
  EXPECT_TRUE(store.GetLongValue("k", number));
  EXPECT_TRUE(store.GetStringValue("k", text));
  EXPECT_EQ(number, 3);
  EXPECT_EQ(text, "kept");

  // A null pointer is itself a value of the pointer kind.
  EXPECT_TRUE(store.SetPtrValue("p", nullptr));
  // Starts non-null, so reading back the stored null is a visible change and differs from a failed
  // read, which would leave the address alone.
  void* pointer = &number;
  EXPECT_TRUE(store.GetPtrValue("p", pointer));
  EXPECT_EQ(pointer, nullptr);

  // Here null is the place to write the result, which is refused for each of the three kinds.
  for (const char* tag : {kValueTypeLong, kValueTypeString, kValueTypePtr}) {
    EXPECT_FALSE(store.GetValue("k", tag, nullptr)) << tag;
  }
}

TEST(StorageTest, RawStringReadIsTheStoresOwnCopy) {
  T_Storage store;
  std::string original = "payload";
  store.SetValue("k", kValueTypeString, original.c_str());
  // Changed after the store has taken the text; if the store had kept the pointer, the read below
  // would see "Xayload".
  original[0] = 'X';
  // The untyped read of a string hands out a pointer and not a copy, so GetValue needs the address
  // of a const char* here. The bytes belong to the store, and the pointer must not be used after
  // the store is gone.
  const char* text = nullptr;
  ASSERT_TRUE(store.GetValue("k", kValueTypeString, &text));
  EXPECT_STREQ(text, "payload");
  EXPECT_NE(text, original.c_str());
}

TEST(StorageTest, PopulateCopiesOnlyPresentKeys) {
  struct Case {
    const char* name;
    // The three functions are static members with one signature, so ordinary function pointers can
    // hold them.
    bool (*populate)(T_StorageInterface*, T_StorageInterface*, const std::string&);
  };
  const Case cases[] = {
      {"long", &T_StorageInterface::PopulateLongValue},
      {"string", &T_StorageInterface::PopulateStringValue},
      {"ptr", &T_StorageInterface::PopulatePtrValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    T_Storage source, target;
    Values v;
    SetAll(source, "present", v);
    // The key missing from the source already has values in the target. A failed populate must
    // neither overwrite nor erase them.
    target.SetLongValue("absent", 1);
    target.SetStringValue("absent", "target's");
    target.SetPtrValue("absent", &v);

    EXPECT_FALSE(c.populate(&source, &target, "absent"));
    long number = 0;
    std::string text;
    void* pointer = nullptr;
    EXPECT_TRUE(target.GetLongValue("absent", number));
    EXPECT_TRUE(target.GetStringValue("absent", text));
    EXPECT_TRUE(target.GetPtrValue("absent", pointer));
    EXPECT_EQ(number, 1);
    EXPECT_EQ(text, "target's");
    EXPECT_EQ(pointer, &v);

    EXPECT_TRUE(c.populate(&source, &target, "present"));
    // A null store on either side gives false even for a key that the source has.
    EXPECT_FALSE(c.populate(nullptr, &target, "present"));
    EXPECT_FALSE(c.populate(&source, nullptr, "present"));
  }
  T_Storage source, target;
  Values v;
  SetAll(source, "k", v);
  // Each call carries over a single kind, so taking everything under a key needs all three.
  ASSERT_TRUE(T_StorageInterface::PopulateStringValue(&source, &target, "k"));
  ASSERT_TRUE(T_StorageInterface::PopulateLongValue(&source, &target, "k"));
  ASSERT_TRUE(T_StorageInterface::PopulatePtrValue(&source, &target, "k"));
  std::string text;
  long number = 0;
  void* pointer = nullptr;
  target.GetStringValue("k", text);
  target.GetLongValue("k", number);
  target.GetPtrValue("k", pointer);
  EXPECT_EQ(text, v.text);
  EXPECT_EQ(number, v.number);
  EXPECT_EQ(pointer, &v.object);
  // The copy is the target's own: changing the source afterwards does not reach it.
  source.SetStringValue("k", "changed");
  target.GetStringValue("k", text);
  EXPECT_EQ(text, v.text);
}

// Counts its destructions, so a test can see that no store frees what it points to.
struct Tracked {
  // The counter is kept by address and must outlive the object, since the destructor writes to it.
  explicit Tracked(int* counter) : destroyed(counter) {}
  ~Tracked() { ++*destroyed; }
  int* destroyed;
};

TEST(StorageTest, CopiesShareStoredPointersButNeverOwnThem) {
  int destroyed = 0;
  auto object = std::make_unique<Tracked>(&destroyed);
  {
    // Held on the heap so that it can be destroyed before the copy is read. That shows the copy
    // has its own table and text and does not lean on the original.
    auto original = std::make_unique<T_Storage>();
    original->SetPtrValue("obj", object.get());
    original->SetStringValue("s", "text");
    T_Storage copy(*original);
    original.reset();
    void* pointer = nullptr;
    ASSERT_TRUE(copy.GetPtrValue("obj", pointer));
    EXPECT_EQ(pointer, object.get());
    std::string text;
    EXPECT_TRUE(copy.GetStringValue("s", text));
    EXPECT_EQ(text, "text");
  }
  // Both stores are gone by now while object still owns its target, so any count above 0 would
  // mean that a store had deleted it.
  EXPECT_EQ(destroyed, 0);
}

// Records what the typed wrappers hand to the virtual operations, to show they build the right
// tag and value word for any store, not only the in-memory one.
class RecordingStore : public T_StorageInterface {
 public:
  struct Call {
    std::string op, key, tag;
    // Kept for comparing addresses; it may point at a wrapper's local variable and must not be
    // read after the call.
    const void* word;
  };
  bool SetValue(const std::string& key, const std::string& tag, const void* value) override {
    // Recorded before answer is looked at, so refused calls are listed as well.
    calls.push_back({"set", key, tag, value});
    // The number is copied out while the call is still running, because the long behind the word
    // need not exist afterwards.
    if (tag == kValueTypeLong) lastLong = *static_cast<const long*>(value);
    if (tag == kValueTypeString) lastString = static_cast<const char*>(value);
    return answer;
  }
  bool GetValue(const std::string& key, const std::string& tag, void* out) override {
    calls.push_back({"get", key, tag, out});
    // A refusal leaves out untouched, as a store that lacks the key would.
    if (!answer) return false;
    if (tag == kValueTypeLong) *static_cast<long*>(out) = 11;
    // The type behind out depends on the tag: a long, a const char* or a void*. A cast to the
    // wrong one would write the wrong number of bytes or the wrong kind of value.
    if (tag == kValueTypeString) *static_cast<const char**>(out) = stringToHand;
    // The store's own address serves as a pointer the test can recognise.
    if (tag == kValueTypePtr) *static_cast<void**>(out) = this;
    return true;
  }
  void RemoveValue(const std::string& key, const std::string& tag) override {
    calls.push_back({"remove", key, tag, nullptr});
  }
  std::vector<Call> calls;
  bool answer = true;
  long lastLong = 0;
  std::string lastString;
  const char* stringToHand = "handed";
};

TEST(StorageTest, TypedWrappersBuildTagsAndValueWords) {
  RecordingStore store;
  int object = 0;
  EXPECT_TRUE(store.SetLongValue("a", -5));
  EXPECT_TRUE(store.SetStringValue("b", "text"));
  EXPECT_TRUE(store.SetPtrValue("c", &object));
  long number = 0;
  std::string text;
  void* pointer = nullptr;
  EXPECT_TRUE(store.GetLongValue("a", number));
  EXPECT_TRUE(store.GetStringValue("b", text));
  EXPECT_TRUE(store.GetPtrValue("c", pointer));

  ASSERT_EQ(store.calls.size(), 6u);
  const char* tags[] = {kValueTypeLong, kValueTypeString, kValueTypePtr};
  // Three sets and then three gets ran in the same order of kinds, so call 4, the string read,
  // belongs to tags[1].
  for (int i = 0; i < 6; ++i) EXPECT_EQ(store.calls[i].tag, tags[i % 3]) << i;
  EXPECT_EQ(store.lastLong, -5);
  EXPECT_EQ(store.lastString, "text");
  // A pointer is passed as the word itself, while a long is passed by address. On reading, the
  // long and pointer wrappers hand the caller's variable straight down, as calls 3 and 5 show.
  EXPECT_EQ(store.calls[2].word, &object);
  EXPECT_EQ(store.calls[3].word, &number);
  EXPECT_EQ(store.calls[5].word, &pointer);
  EXPECT_EQ(number, 11);
  EXPECT_EQ(text, "handed");
  EXPECT_EQ(pointer, &store);

  // Failures are passed on and leave the caller's variables alone.
  store.answer = false;
  text = "kept";
  EXPECT_FALSE(store.SetLongValue("a", 1));
  // The text is replaced only once the store has answered true, so the caller's "kept" stays.
  EXPECT_FALSE(store.GetStringValue("b", text));
  EXPECT_EQ(text, "kept");

  // A store that answers true without a text gives the caller nothing rather than a crash.
  store.answer = true;
  store.stringToHand = nullptr;
  EXPECT_FALSE(store.GetStringValue("b", text));
  EXPECT_EQ(text, "kept");
}

// The usual client context: the in-memory store plus the client's actions.
class StoredContext : public T_WorkFlowContext {
 public:
  // The context adds no rules of its own to the three storage operations, so the behaviour tested
  // for T_Storage holds through it as well.
  bool SetValue(const std::string& key, const std::string& tag, const void* value) override {
    return fStore.SetValue(key, tag, value);
  }
  bool GetValue(const std::string& key, const std::string& tag, void* out) override {
    return fStore.GetValue(key, tag, out);
  }
  void RemoveValue(const std::string& key, const std::string& tag) override {
    fStore.RemoveValue(key, tag);
  }
  std::string PerformAction(const std::string& action) override { return "did " + action; }

 private:
  T_Storage fStore;
};

TEST(StorageTest, AContextIsAStoreThatPerformsActions) {
  StoredContext context;
  T_StorageInterface& store = context;
  store.SetStringValue("user", "ann");
  T_Storage copy;
  // The context is the source here, so the value passes through its forwarding GetValue before it
  // lands in the plain store.
  EXPECT_TRUE(T_StorageInterface::PopulateStringValue(&context, &copy, "user"));
  std::string text;
  EXPECT_TRUE(copy.GetStringValue("user", text));
  EXPECT_EQ(text, "ann");
  EXPECT_EQ(context.PerformAction("check"), "did check");
}

}  // namespace
}  // namespace velto
