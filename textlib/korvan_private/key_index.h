// An index from whole keys to the entry a dictionary lookup must find, beside the 1021
// buckets. The buckets' hash samples only about five bytes of a long key, so keys that share
// their sampled bytes (as "$$$/app/pane/..." keys do) pile up in a few chains; the buckets
// stay as they are because the binary form and the iteration order are made of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvan_private {

class DictionaryEntry;

class KeyIndex {
 public:
  DictionaryEntry* Find(const unsigned char* key, std::uint32_t length) const;
  // The entry becomes the one found for its key; true when it took another entry's place.
  bool Set(DictionaryEntry* entry);
  void Erase(const unsigned char* key, std::uint32_t length);
  void Reserve(std::size_t entries);

 private:
  struct Slot {
    std::uint64_t hash;
    DictionaryEntry* entry;  // null when the slot is free
  };

  static std::uint64_t HashOf(const unsigned char* key, std::uint32_t length);
  std::size_t SlotOf(std::uint64_t hash, const unsigned char* key, std::uint32_t length) const;
  void Rehash(std::size_t capacity);

  std::vector<Slot> fSlots;
  std::size_t fCount = 0;
};

}  // namespace korvan_private
