/*
 * Keeps items in singly linked chains, one per bucket, and writes them in a big-endian binary
 * form. Insert and Find pick the chain from the item's hash; Find also records where it stopped,
 * and Remove unlinks by that record. A separate cursor walks the chains in bucket order, the order
 * Serialize also writes in. The search record and the cursor are mutable members, so const calls
 * change the table's state too.
 */
#include "korvan_private/hash_table.h"

#include "korvan_private/big_endian.h"

#include <ostream>
#include <vector>

namespace korvan_private {

HashTableGeneric::HashTableGeneric() {
  for (HashItem*& head : fBuckets) head = nullptr;
}

HashTableGeneric::~HashTableGeneric() {
  for (HashItem* item : fBuckets) {
    while (item != nullptr) {
      // Read before the delete, because the link is stored inside the item.
      HashItem* next = item->GetNext();
      delete item;
      item = next;
    }
  }
}

void HashTableGeneric::Insert(HashItem* item) {
  HashItem*& head = fBuckets[item->Hash(kBucketCount) % kBucketCount];
  // The old link is overwritten, so the item must not be in another chain. Going in at the head,
  // it hides an equal item inserted earlier, since Find stops at the first match.
  item->SetNext(head);
  head = item;
}

HashItem* HashTableGeneric::Find(const HashItem& probe) const {
  fLastBucket = probe.Hash(kBucketCount) % kBucketCount;
  // Still null after a hit when the match heads its bucket; Remove then patches the bucket instead
  // of a preceding item.
  fLastPrevious = nullptr;
  for (HashItem* item = fBuckets[fLastBucket]; item != nullptr; item = item->GetNext()) {
    if (*item == probe) return item;
    fLastPrevious = item;
  }
  return nullptr;
}

HashItem* HashTableGeneric::Remove(const HashItem& probe) {
  HashItem* item = Find(probe);
  if (item == nullptr) return nullptr;
  if (fLastPrevious != nullptr) {
    fLastPrevious->SetNext(item->GetNext());
  } else {
    fBuckets[fLastBucket] = item->GetNext();
  }
  item->SetNext(nullptr);
  return item;
}

unsigned long HashTableGeneric::NumItems() const {
  unsigned long count = 0;
  for (HashItem* item : fBuckets) {
    for (; item != nullptr; item = item->GetNext()) ++count;
  }
  return count;
}

bool HashTableGeneric::HasMoreItem() const {
  unsigned long bucket = 0;
  if (fCursorRestart) {
    fCursorItem = nullptr;
    fCursorRestart = false;
  } else if (fCursorItem != nullptr && fCursorItem->GetNext() != nullptr) {
    fCursorItem = fCursorItem->GetNext();
    return true;
  } else {
    // The chain is used up, so the search goes on in the bucket after it.
    bucket = fCursorBucket + 1;
    fCursorItem = nullptr;
  }
  for (; bucket < kBucketCount; ++bucket) {
    if (fBuckets[bucket] != nullptr) {
      fCursorBucket = bucket;
      fCursorItem = fBuckets[bucket];
      return true;
    }
  }
  fCursorItem = nullptr;
  fCursorRestart = true;
  return false;
}

long HashTableGeneric::Serialize(std::ostream& out, bool binary,
                                 const korvan::EncodingInfo* encoding) const {
  if (!binary) return 0;
  std::vector<std::uint16_t> bucketNumbers;
  std::vector<std::uint32_t> runningCounts;
  std::uint32_t running = 0;
  for (unsigned long bucket = 0; bucket < kBucketCount; ++bucket) {
    if (fBuckets[bucket] == nullptr) continue;
    // Two lengths per item, key and value, summed over the buckets so far. With two items in
    // bucket 3 and one in bucket 7 the counts are 4 and 6, and the index takes 8 + 24 + 4 = 36
    // bytes.
    for (HashItem* item = fBuckets[bucket]; item != nullptr; item = item->GetNext()) running += 2;
    bucketNumbers.push_back(static_cast<std::uint16_t>(bucket));
    runningCounts.push_back(running);
  }
  const std::uint32_t listed = static_cast<std::uint32_t>(bucketNumbers.size());
  WriteBigEndian32(out, listed);
  // Placeholders for the index arrays, patched once the item lengths are known. Writing
  // them, rather than seeking past the end, works on every seekable stream.
  const std::ostream::pos_type indexStart = out.tellp();
  const std::uint64_t indexSize = 4ull * listed + 4ull * running + 2ull * listed;
  WriteZeros(out, indexSize);
  std::vector<std::uint32_t> lengths;
  lengths.reserve(running);
  // Starts with the count word; the index arrays are left out of the result.
  long written = 4;
  for (unsigned long bucket = 0; bucket < kBucketCount && out; ++bucket) {
    for (HashItem* item = fBuckets[bucket]; item != nullptr && out; item = item->GetNext()) {
      const long keyLength = item->SerializeKey(out, true, encoding);
      const long valueLength = item->SerializeValue(out, true, encoding);
      // Failing the stream ends both loops, so the -1 cast below is not written as a length.
      if (keyLength < 0 || valueLength < 0) out.setstate(std::ios::failbit);
      lengths.push_back(static_cast<std::uint32_t>(keyLength));
      lengths.push_back(static_cast<std::uint32_t>(valueLength));
      written += keyLength + valueLength;
    }
  }
  if (!out || indexStart == std::ostream::pos_type(-1)) {
    out.setstate(std::ios::failbit);
    return -1;
  }
  const std::ostream::pos_type end = out.tellp();
  out.seekp(indexStart);
  for (std::uint32_t count : runningCounts) WriteBigEndian32(out, count);
  for (std::uint32_t length : lengths) WriteBigEndian32(out, length);
  for (std::uint16_t number : bucketNumbers) WriteBigEndian16(out, number);
  // Left at the end of the data, so that anything written next follows the table.
  out.seekp(end);
  if (!out) return -1;
  return written;
}

}  // namespace korvan_private
