#include "korvan_private/key_index.h"

#include "korvan_private/dictionary_entry.h"

#include <cstring>

namespace korvan_private {
namespace {

bool SameKey(const DictionaryEntry* entry, const unsigned char* key, std::uint32_t length) {
  return entry->GetLength() == length &&
         (length == 0 || std::memcmp(entry->GetBytes(), key, length) == 0);
}

}  // namespace

std::uint64_t KeyIndex::HashOf(const unsigned char* key, std::uint32_t length) {
  // FNV-1a over every byte, then a final mix so the low bits used for slots vary well.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint32_t i = 0; i < length; ++i) hash = (hash ^ key[i]) * 0x100000001b3ull;
  hash ^= hash >> 32;
  hash *= 0xd6e8feb86659fd93ull;
  return hash ^ (hash >> 32);
}

// The slot holding the key, or the free slot where it would go. Capacity is a power of two
// and never full.
std::size_t KeyIndex::SlotOf(std::uint64_t hash, const unsigned char* key,
                             std::uint32_t length) const {
  const std::size_t mask = fSlots.size() - 1;
  std::size_t slot = hash & mask;
  while (fSlots[slot].entry != nullptr &&
         (fSlots[slot].hash != hash || !SameKey(fSlots[slot].entry, key, length))) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

DictionaryEntry* KeyIndex::Find(const unsigned char* key, std::uint32_t length) const {
  if (fCount == 0) return nullptr;
  return fSlots[SlotOf(HashOf(key, length), key, length)].entry;
}

void KeyIndex::Reserve(std::size_t entries) {
  std::size_t capacity = fSlots.empty() ? 16 : fSlots.size();
  while (capacity < entries * 2) capacity *= 2;
  if (capacity != fSlots.size()) Rehash(capacity);
}

bool KeyIndex::Set(DictionaryEntry* entry) {
  if ((fCount + 1) * 2 > fSlots.size()) Reserve(fCount + 1);
  const std::uint64_t hash = HashOf(entry->GetBytes(), entry->GetLength());
  Slot& slot = fSlots[SlotOf(hash, entry->GetBytes(), entry->GetLength())];
  const bool replaced = slot.entry != nullptr;
  if (!replaced) ++fCount;
  slot = {hash, entry};
  return replaced;
}

void KeyIndex::Erase(const unsigned char* key, std::uint32_t length) {
  if (fCount == 0) return;
  const std::size_t mask = fSlots.size() - 1;
  std::size_t hole = SlotOf(HashOf(key, length), key, length);
  if (fSlots[hole].entry == nullptr) return;
  fSlots[hole].entry = nullptr;
  --fCount;
  // Shifts later members of the probe run back, so that no search stops at the hole early.
  for (std::size_t next = (hole + 1) & mask; fSlots[next].entry != nullptr;
       next = (next + 1) & mask) {
    const std::size_t home = fSlots[next].hash & mask;
    const bool reachable =
        hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
    if (reachable) {
      fSlots[hole] = fSlots[next];
      fSlots[next].entry = nullptr;
      hole = next;
    }
  }
}

void KeyIndex::Rehash(std::size_t capacity) {
  std::vector<Slot> old(capacity, Slot{0, nullptr});
  old.swap(fSlots);
  const std::size_t mask = fSlots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == nullptr) continue;
    std::size_t at = slot.hash & mask;
    while (fSlots[at].entry != nullptr) at = (at + 1) & mask;
    fSlots[at] = slot;
  }
}

}  // namespace korvan_private
