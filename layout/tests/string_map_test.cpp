/*
 * Pins down a hash map with string keys: how keys hash to buckets, how bucket chains are searched
 * and walked, and what clearing leaves behind. Tests fill a map and then look at it through
 * lookups, raw bucket heads, or the key and value pairs that Walk collects in iterator order. Many
 * expectations depend on which bucket a key lands in, so the odd-looking keys were picked for
 * their buckets. A change to the hash breaks the ordering and collision tests along with the hash
 * test.
 */
#include "layout/dialog/string_map.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using velto::tolv::hash_map;
using Map = hash_map<std::string, long>;

// Copies the entries in iterator order, so comparing the result checks order, values and the
// number of entries at once.
std::vector<std::pair<std::string, long>> Walk(const Map& map) {
  std::vector<std::pair<std::string, long>> seen;
  for (auto it = map.begin(); it != map.end(); ++it) seen.emplace_back(it->key, it->value);
  return seen;
}

TEST(StringMapHash, CrcOfKnownTextsPicksTheirBuckets) {
  struct Case {
    std::string key;
    std::uint32_t crc;
    std::int32_t bucket;
  };
  // Each expected bucket equals the unsigned CRC modulo 127: 0x352441C2 is 891568578, which leaves
  // 3. Keys such as "edit_text", whose CRC has the top bit set, would give another bucket if the
  // value were taken as signed.
  const Case cases[] = {
      {"", 0x00000000u, 0},
      {"abc", 0x352441C2u, 3},
      {"check_box", 0x5D63C4F7u, 1},
      {"edit_text", 0x8A4D1824u, 99},
      {"123456789", 0xCBF43926u, 85},
      {std::string("a\0b", 3), 0x15E87871u, 52},  // the embedded NUL takes part in the hash
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // update_crc works on the raw register, so the caller supplies the all-ones start and the
    // final inversion. With no bytes the two cancel out, which gives the empty key CRC 0.
    const std::uint32_t crc = ~Map::update_crc(0xFFFFFFFFu, c.key.data(), c.key.size());
    EXPECT_EQ(crc, c.crc);
    EXPECT_EQ(Map::bucket_of(c.key), c.bucket);
  }
}

TEST(StringMapHash, UpdateCrcIgnoresEmptyAndNegativeLengths) {
  EXPECT_EQ(Map::update_crc(0x12345678u, "abc", 0), 0x12345678u);
  // The length is signed: -5 must hand back the seed and not turn into a huge unsigned byte count.
  EXPECT_EQ(Map::update_crc(0x12345678u, "abc", -5), 0x12345678u);
  // Running over a text in two pieces gives the same value as in one.
  const std::uint32_t whole = Map::update_crc(0xFFFFFFFFu, "check_box", 9);
  // The register passes from one piece to the next without inversion; inverting in between would
  // give a different value.
  const std::uint32_t split = Map::update_crc(Map::update_crc(0xFFFFFFFFu, "check", 5), "_box", 4);
  EXPECT_EQ(whole, split);
}

TEST(StringMap, SetTwiceKeepsOneEntryWithTheLaterValue) {
  Map map;
  map.set("k", 5);
  map.set("k", 7);
  EXPECT_TRUE(map.exists("k"));
  EXPECT_EQ(map.get("k"), 7);
  // get alone would also answer 7 if a second entry sat ahead of the first in the chain. The walk
  // shows that no such duplicate exists.
  EXPECT_EQ(Walk(map), (std::vector<std::pair<std::string, long>>{{"k", 7}}));
}

TEST(StringMap, KeysAreCaseSensitiveAndTheEmptyKeyIsValid) {
  Map map;
  map.set("abc", 1);
  map.set("ABC", 2);
  map.set("", 3);
  EXPECT_EQ(map.get("abc"), 1);
  EXPECT_EQ(map.get("ABC"), 2);
  EXPECT_EQ(map.get(""), 3);
  EXPECT_FALSE(map.exists("Abc"));
  ASSERT_NE(map.begin(), map.end());
  EXPECT_EQ(map.begin()->key, "");
  // The empty key has CRC 0 and so sits in bucket 0, where iteration starts.
  EXPECT_EQ(map.begin().bucket_index(), 0);
}

TEST(StringMap, AbsentKeyThrowsFromGetOnlyAndLeavesMapUnchanged) {
  Map map;
  map.set("present", 1);
  EXPECT_FALSE(map.exists("absent"));
  EXPECT_EQ(map.get_bucket_head("absent"), nullptr);
  try {
    map.get("absent");
    // Without this the test would pass when get returns normally, since the catch block would just
    // be skipped.
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "hash table index not found");
  }
  const Map& constMap = map;
  EXPECT_THROW(constMap.get("absent"), std::logic_error);
  // Failed lookups must not insert a default entry, as operator[] of a standard map would.
  EXPECT_EQ(Walk(map), (std::vector<std::pair<std::string, long>>{{"present", 1}}));
}

TEST(StringMap, SharedBucketFindsBothKeysNewestFirst) {
  // k37 and k70 both land in bucket 5.
  ASSERT_EQ(Map::bucket_of("k37"), 5);
  // The rest means nothing unless the two keys collide, so a changed hash stops the test here.
  ASSERT_EQ(Map::bucket_of("k70"), 5);
  Map map;
  map.set("k37", 1);
  map.set("k70", 2);
  EXPECT_EQ(map.get("k37"), 1);
  EXPECT_EQ(map.get("k70"), 2);
  // get_bucket_head answers the matching entry, not the head of the chain.
  ASSERT_NE(map.get_bucket_head("k37"), nullptr);
  EXPECT_EQ(map.get_bucket_head("k37")->key, "k37");
  // New entries go to the front of the chain, so the raw head is k70 although k37 was set first.
  EXPECT_EQ(map.bucket(5)->key, "k70");
  EXPECT_EQ(Walk(map), (std::vector<std::pair<std::string, long>>{{"k70", 2}, {"k37", 1}}));
  // Overwriting keeps the key's place in its chain.
  map.set("k37", 9);
  EXPECT_EQ(Walk(map), (std::vector<std::pair<std::string, long>>{{"k70", 2}, {"k37", 9}}));
}

TEST(StringMap, IterationRunsOverBucketsInOrderWhateverTheInsertionOrder) {
  // In the last case k14 goes into bucket 1 before k318, yet k318 comes out first: buckets ascend,
  // while entries within one bucket run from newest to oldest.
  struct Case {
    const char* name;
    std::vector<std::string> inserted;
    std::vector<std::string> expected;
  };
  // Buckets: k14 and k318 -> 1, k221 and k523 -> 2, k27 and k78 -> 125, k169 and k251 -> 126,
  // abc -> 3, edit_text -> 99.
  const Case cases[] = {
      {"buckets 1 and 2", {"k221", "k14"}, {"k14", "k221"}},
      {"buckets 125 and 126", {"k169", "k27"}, {"k27", "k169"}},
      {"last bucket only", {"k251"}, {"k251"}},
      {"spread with chains",
       {"edit_text", "k14", "k251", "abc", "k318", "k169", "k523"},
       {"k318", "k14", "k523", "abc", "edit_text", "k169", "k251"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map map;
    long value = 0;
    for (const std::string& key : c.inserted) map.set(key, ++value);
    std::vector<std::string> keys;
    for (const auto& [key, v] : Walk(map)) keys.push_back(key);
    EXPECT_EQ(keys, c.expected);
  }
}

TEST(StringMap, EmptyMapBeginsAtTheEndIterator) {
  Map map;
  EXPECT_EQ(map.begin(), map.end());
  EXPECT_EQ(map.end().bucket_index(), 128);
  Map other;
  EXPECT_NE(map.end(), other.end());  // iterators of different maps never compare equal
}

TEST(StringMap, IteratorWalksToTheEndAfterTheLastBucket) {
  Map map;
  map.set("k251", 1);  // bucket 126
  auto it = map.begin();
  EXPECT_EQ(it.bucket_index(), 126);
  // The step from bucket 126 has to pass the remaining empty bucket positions and stop at index
  // 128, the end.
  ++it;
  EXPECT_EQ(it, map.end());
}

TEST(StringMap, ValuesCanBeChangedWhileWalking) {
  Map map;
  for (const char* key : {"a", "b", "c", "k37", "k70"}) map.set(key, 1);
  // Dereferencing yields the stored entry itself, so the addition changes the map. k37 and k70
  // share bucket 5, which covers a step along a chain as well as steps between buckets.
  for (auto it = map.begin(); it != map.end(); ++it) (*it).value += 10;
  for (const auto& [key, value] : Walk(map)) EXPECT_EQ(value, 11) << key;
}

TEST(StringMap, ClearBucketFreesOnlyThatBucketAndMapRefills) {
  Map map;
  map.set("k14", 1);   // bucket 1
  map.set("k318", 2);  // bucket 1
  map.set("k221", 3);  // bucket 2
  // Clearing also resets the head held by the map, so later lookups meet an empty chain and not
  // freed entries.
  Map::clear_bucket(map.bucket(1));
  EXPECT_EQ(map.bucket(1), nullptr);
  EXPECT_FALSE(map.exists("k14"));
  EXPECT_FALSE(map.exists("k318"));
  EXPECT_TRUE(map.exists("k221"));

  // Bucket 1 is already empty at this point, so the loop also covers clearing a null head.
  for (std::int32_t i = 0; i < Map::kBucketCount; ++i) Map::clear_bucket(map.bucket(i));
  EXPECT_EQ(map.begin(), map.end());
  map.set("k14", 4);
  EXPECT_EQ(map.get("k14"), 4);
}

TEST(StringMap, PointerValuesAreStoredAsWordsAndNeverFreed) {
  long target = 42;
  {
    // The inner scope destroys the map before target is checked. The stored pointer addresses a
    // local variable, so a map that deleted its values would corrupt memory here.
    hash_map<std::string, char*> words;
    words.set("p", reinterpret_cast<char*>(&target));
    EXPECT_EQ(words.get("p"), reinterpret_cast<char*>(&target));
  }
  EXPECT_EQ(target, 42);
}

TEST(StringMap, StaticMapStartsEmpty) {
  static hash_map<std::string, int (*)()> registry;
  EXPECT_EQ(registry.begin(), registry.end());
  registry.set("button", [] { return 1; });
  EXPECT_EQ(registry.get("button")(), 1);
  // The static map outlives the test body; emptying it lets the first expectation hold when the
  // test is repeated in one process.
  registry.clear();
}

}  // namespace
