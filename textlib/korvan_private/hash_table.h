// The dictionaries' store: a chained hash table of 1021 buckets that owns its items.
#pragma once

#include "korvan/encoding_info.h"

#include <cstdint>
#include <iosfwd>

namespace korvan_private {

class HashItem {
 public:
  HashItem() = default;
  // An item that is copied or assigned belongs to no chain.
  HashItem(const HashItem&) {}
  HashItem& operator=(const HashItem&) {
    fNext = nullptr;
    return *this;
  }

  // Each returns the byte count written, or -1 when the stream failed.
  virtual long Serialize(std::ostream& out, bool binary,
                         const korvan::EncodingInfo* encoding) const = 0;
  virtual long SerializeKey(std::ostream& out, bool binary,
                            const korvan::EncodingInfo* encoding) const {
    return Serialize(out, binary, encoding);
  }
  virtual long SerializeValue(std::ostream& out, bool binary,
                              const korvan::EncodingInfo* encoding) const {
    return Serialize(out, binary, encoding);
  }
  virtual ~HashItem() = default;
  virtual unsigned long Hash(unsigned long buckets) const = 0;
  virtual bool operator==(const HashItem& other) const = 0;

  HashItem* GetNext() const { return fNext; }
  void SetNext(HashItem* next) { fNext = next; }
  HashItem** NextSlot() { return &fNext; }

 private:
  HashItem* fNext = nullptr;
};

class HashTableGeneric {
 public:
  static constexpr unsigned long kBucketCount = 1021;

  HashTableGeneric();
  HashTableGeneric(const HashTableGeneric&) = delete;
  HashTableGeneric& operator=(const HashTableGeneric&) = delete;
  virtual ~HashTableGeneric();

  // At the head of its bucket; equal items are not looked for.
  virtual void Insert(HashItem* item);
  HashItem* Find(const HashItem& probe) const;
  // The unlinked item, which the caller then owns, or null.
  virtual HashItem* Remove(const HashItem& probe);
  unsigned long NumItems() const;
  // A cursor that restarts only after it has run to its end.
  bool HasMoreItem() const;
  HashItem* NextItem() const { return fCursorItem; }

  // The binary form of the table (the text form belongs to the dictionary). Returns the
  // byte count of the count word and the items, or -1 when the stream failed.
  long Serialize(std::ostream& out, bool binary, const korvan::EncodingInfo* encoding) const;

 protected:
  HashItem* Head(unsigned long bucket) const { return fBuckets[bucket]; }
  HashItem** HeadSlot(unsigned long bucket) { return &fBuckets[bucket]; }

 private:
  HashItem* fBuckets[kBucketCount];
  mutable unsigned long fLastBucket = 0;
  mutable HashItem* fLastPrevious = nullptr;
  mutable bool fCursorRestart = true;
  mutable unsigned long fCursorBucket = 0;
  mutable HashItem* fCursorItem = nullptr;
};

}  // namespace korvan_private
