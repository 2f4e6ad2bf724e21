// The layout engine's small string-keyed map: exactly 127 chained buckets chosen by the CRC-32
// of the key. It never grows, never rehashes and has no single-key erase, so an entry stays at
// one address from `set` until its whole bucket is cleared. Iteration runs bucket 0 to 126, each
// chain newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace velto::tolv {

// One CRC-32 pass (reflected polynomial 0xEDB88320) over `length` bytes, without the initial or
// final complement; a length of 0 or less leaves `crc` unchanged.
std::uint32_t CrcUpdate(std::uint32_t crc, const void* bytes, std::ptrdiff_t length);

template <class K, class V>
struct hash_map_entry {
  const K key;
  V value;
  hash_map_entry* next;
};

template <class K, class V>
class hash_map {
 public:
  using entry = hash_map_entry<K, V>;
  static constexpr std::int32_t kBucketCount = 127;

  class iterator {
   public:
    static constexpr std::int32_t kEndIndex = 128;

    entry& operator*() const { return *fEntry; }
    entry* operator->() const { return fEntry; }
    iterator& operator++() {
      if (fEntry != nullptr && fEntry->next != nullptr) {
        fEntry = fEntry->next;
        return *this;
      }
      fEntry = nullptr;
      for (std::int32_t i = fIndex + 1; i < kBucketCount; ++i) {
        if (fMap->fBuckets[i] != nullptr) {
          fEntry = fMap->fBuckets[i];
          fIndex = i;
          return *this;
        }
      }
      fIndex = kEndIndex;
      return *this;
    }
    bool operator==(const iterator& other) const {
      return fMap == other.fMap && fEntry == other.fEntry && fIndex == other.fIndex;
    }
    bool operator!=(const iterator& other) const { return !(*this == other); }
    std::int32_t bucket_index() const { return fIndex; }

   private:
    friend class hash_map;
    iterator(entry* current, std::int32_t index, const hash_map* map)
        : fEntry(current), fIndex(index), fMap(map) {}

    entry* fEntry;
    std::int32_t fIndex;
    const hash_map* fMap;
  };

  constexpr hash_map() = default;
  ~hash_map() { clear(); }
  hash_map(const hash_map&) = delete;
  hash_map& operator=(const hash_map&) = delete;

  static std::uint32_t update_crc(std::uint32_t crc, const void* bytes, std::ptrdiff_t length) {
    return CrcUpdate(crc, bytes, length);
  }

  static std::int32_t bucket_of(const K& key) {
    const std::uint32_t crc =
        ~update_crc(0xFFFFFFFFu, key.data(), static_cast<std::ptrdiff_t>(key.size()));
    return static_cast<std::int32_t>(crc % static_cast<std::uint32_t>(kBucketCount));
  }

  void set(const K& key, const V& value) {
    entry*& head = fBuckets[bucket_of(key)];
    if (entry* found = find_in_chain(head, key)) {
      found->value = value;
      return;
    }
    head = new entry{key, value, head};
  }

  V& get(const K& key) { return checked(get_bucket_head(key)).value; }
  const V& get(const K& key) const { return checked(get_bucket_head(key)).value; }

  bool exists(const K& key) const { return get_bucket_head(key) != nullptr; }

  // Despite the name this answers the entry holding `key`, not the head of its chain.
  entry* get_bucket_head(const K& key) const {
    return find_in_chain(fBuckets[bucket_of(key)], key);
  }

  entry*& bucket(std::int32_t index) { return fBuckets[index]; }

  static void clear_bucket(entry*& head) {
    while (head != nullptr) {
      entry* doomed = head;
      head = head->next;
      delete doomed;
    }
  }

  void clear() {
    for (entry*& head : fBuckets) clear_bucket(head);
  }

  iterator begin() const {
    for (std::int32_t i = 0; i < kBucketCount; ++i) {
      if (fBuckets[i] != nullptr) return iterator(fBuckets[i], i, this);
    }
    return end();
  }
  iterator end() const { return iterator(nullptr, iterator::kEndIndex, this); }

 private:
  static entry* find_in_chain(entry* current, const K& key) {
    for (; current != nullptr; current = current->next) {
      if (current->key == key) return current;
    }
    return nullptr;
  }
  static entry& checked(entry* found) {
    if (found == nullptr) throw std::logic_error("hash table index not found");
    return *found;
  }

  entry* fBuckets[kBucketCount] = {};
};

}  // namespace velto::tolv
