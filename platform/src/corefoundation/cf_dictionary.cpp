/*
 * Implements the CFDictionary calls over a vector of key and value pointers that is searched from
 * the front. The C functions cast and check the ref, then work through one object, whose
 * callbacks, copied at creation, decide how entries are retained, released and compared. Without
 * callbacks, pointers are stored as they are and compared by identity. The changing calls do
 * nothing on a dictionary created immutable, and lookups return stored pointers without retaining
 * them.
 */
#include "platform/cf_dictionary.h"

#include <utility>
#include <vector>

#include "platform/cf_object.h"

namespace {

// Adapts CFRetain to the callback signature, which also passes an allocator; the returned pointer
// is the one stored.
const void* RetainCF(CFAllocatorRef, const void* value) {
  return CFRetain(value);
}
void ReleaseCF(CFAllocatorRef, const void* value) {
  CFRelease(value);
}

}  // namespace

// The hash callback fills its slot in the table, but lookups here use equality alone.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0,       RetainCF, ReleaseCF,
                                                                nullptr, CFEqual,  CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, RetainCF, ReleaseCF, nullptr,
                                                                    CFEqual};

namespace velto::platform {

// Settings dictionaries hold a handful of entries: a vector in insertion order is enough.
class CFDictionaryObject final : public CFObject {
 public:
  CFDictionaryObject(bool isMutable, CFIndex capacity, const CFDictionaryKeyCallBacks* keys,
                     const CFDictionaryValueCallBacks* values)
      : isMutable_(isMutable), capacity_(capacity) {
    // The tables are copied, so the caller's structs need not outlive this call. A null table
    // leaves the zeroed default, in which no callback is set.
    if (keys != nullptr) keys_ = *keys;
    if (values != nullptr) values_ = *values;
  }
  ~CFDictionaryObject() override { Clear(); }

  static CFTypeID StaticTypeID() {
    static const CFTypeID id = NewCFTypeID();
    return id;
  }
  CFTypeID TypeID() const override { return StaticTypeID(); }
  bool Equals(const CFObject& other) const override {
    const auto& d = static_cast<const CFDictionaryObject&>(other);
    // Keys are unique within a dictionary, so equal sizes plus a match for each key here are
    // enough; order plays no part. Keys are compared with the other dictionary's callbacks, values
    // with this one's.
    if (d.entries_.size() != entries_.size()) return false;
    for (const auto& [key, value] : entries_) {
      const Entry* match = d.Find(key);
      if (match == nullptr || !ValuesEqual(value, match->second)) return false;
    }
    return true;
  }
  // Equal dictionaries have equal counts, so they hash alike as CFHash requires; different ones of
  // the same size collide.
  CFHashCode Hash() const override { return static_cast<CFHashCode>(entries_.size()); }

  bool IsMutable() const { return isMutable_; }
  CFIndex Count() const { return static_cast<CFIndex>(entries_.size()); }
  const CFDictionaryKeyCallBacks& KeyCallBacks() const { return keys_; }
  const CFDictionaryValueCallBacks& ValueCallBacks() const { return values_; }
  const std::vector<std::pair<const void*, const void*>>& Entries() const { return entries_; }

  using Entry = std::pair<const void*, const void*>;

  const Entry* Find(const void* key) const {
    for (const Entry& entry : entries_) {
      if (KeysEqual(entry.first, key)) return &entry;
    }
    return nullptr;
  }

  // Adds an entry or replaces the value of an equal key. On replacement the key already stored
  // stays, and the new key is neither retained nor kept.
  void Set(const void* key, const void* value) {
    for (Entry& entry : entries_) {
      if (!KeysEqual(entry.first, key)) continue;
      const void* old = entry.second;
      // The new value is retained before the old one is released: if both are the same object and
      // this entry holds its last reference, the other order would destroy it.
      entry.second = RetainValue(value);
      ReleaseValue(old);
      return;
    }
    // Capacity 0 means no limit. With a capacity of 2 and two entries, a third key is silently
    // dropped, while replacing the value of a stored key still works above.
    if (capacity_ > 0 && Count() >= capacity_) return;
    entries_.emplace_back(RetainKey(key), RetainValue(value));
  }

  void Remove(const void* key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!KeysEqual(it->first, key)) continue;
      // The entry is copied and erased before the release callbacks run, because a release may run
      // code that comes back to this dictionary and must not find a half-removed entry.
      Entry gone = *it;
      entries_.erase(it);
      ReleaseKey(gone.first);
      ReleaseValue(gone.second);
      return;
    }
  }

  void Clear() {
    std::vector<Entry> gone;
    // Swapping first leaves the dictionary empty while the callbacks run, so a release that reads
    // or changes it does not disturb this loop.
    gone.swap(entries_);
    for (const Entry& entry : gone) {
      ReleaseKey(entry.first);
      ReleaseValue(entry.second);
    }
  }

 private:
  bool KeysEqual(const void* a, const void* b) const {
    // Identical pointers match without a callback, null with null included. A null never reaches
    // the callback, so the CF functions see real objects only.
    if (a == b) return true;
    return keys_.equal != nullptr && a != nullptr && b != nullptr && keys_.equal(a, b);
  }
  bool ValuesEqual(const void* a, const void* b) const {
    if (a == b) return true;
    return values_.equal != nullptr && a != nullptr && b != nullptr && values_.equal(a, b);
  }
  const void* RetainKey(const void* key) const {
    // A retain callback may return a different pointer from the one it was given; the result is
    // what gets stored and later released.
    return keys_.retain != nullptr ? keys_.retain(nullptr, key) : key;
  }
  const void* RetainValue(const void* value) const {
    return values_.retain != nullptr ? values_.retain(nullptr, value) : value;
  }
  void ReleaseKey(const void* key) const {
    if (keys_.release != nullptr) keys_.release(nullptr, key);
  }
  void ReleaseValue(const void* value) const {
    if (values_.release != nullptr) values_.release(nullptr, value);
  }

  bool isMutable_;
  CFIndex capacity_;
  CFDictionaryKeyCallBacks keys_{};
  CFDictionaryValueCallBacks values_{};
  std::vector<Entry> entries_;
};

}  // namespace velto::platform

using velto::platform::CFCast;
using velto::platform::CFCastMutable;
using velto::platform::CFDictionaryObject;

CFTypeID CFDictionaryGetTypeID() {
  return CFDictionaryObject::StaticTypeID();
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  // Null arrays are accepted only for a count of 0, which gives an empty dictionary.
  if (numValues < 0 || (numValues > 0 && (keys == nullptr || values == nullptr))) return nullptr;
  auto* dictionary = new CFDictionaryObject(false, 0, keyCallBacks, valueCallBacks);
  // Entries go through Set, so a repeated key keeps its first position and takes the last value:
  // keys a, b, a with values 1, 2, 3 give a = 3 and b = 2, a count of 2.
  for (CFIndex i = 0; i < numValues; ++i) dictionary->Set(keys[i], values[i]);
  return dictionary;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
  if (capacity < 0) return nullptr;
  return new CFDictionaryObject(true, capacity, keyCallBacks, valueCallBacks);
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef dictionary) {
  const CFDictionaryObject* source = CFCast<CFDictionaryObject>(dictionary);
  if (source == nullptr) return nullptr;
  // The copy is immutable and unlimited whatever the source was. It takes over the source's
  // callbacks, so it holds its own references to the same keys and values; the objects themselves
  // are not copied.
  auto* copy = new CFDictionaryObject(false, 0, &source->KeyCallBacks(), &source->ValueCallBacks());
  for (const auto& [key, value] : source->Entries()) copy->Set(key, value);
  return copy;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
  const CFDictionaryObject* d = CFCast<CFDictionaryObject>(dictionary);
  return d != nullptr ? d->Count() : 0;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dictionary, const void* key) {
  const CFDictionaryObject* d = CFCast<CFDictionaryObject>(dictionary);
  return d != nullptr && d->Find(key) != nullptr;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
  const CFDictionaryObject* d = CFCast<CFDictionaryObject>(dictionary);
  if (d == nullptr) return nullptr;
  const CFDictionaryObject::Entry* entry = d->Find(key);
  // Null can mean a missing key or a stored null value; CFDictionaryGetValueIfPresent tells the
  // two apart.
  return entry != nullptr ? entry->second : nullptr;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, const void* key,
                                      const void** value) {
  const CFDictionaryObject* d = CFCast<CFDictionaryObject>(dictionary);
  const CFDictionaryObject::Entry* entry = d != nullptr ? d->Find(key) : nullptr;
  if (entry == nullptr) return false;
  // The out value is written only when the key is found, and may be null for a mere test of
  // presence.
  if (value != nullptr) *value = entry->second;
  return true;
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
  CFDictionaryObject* d = CFCastMutable<CFDictionaryObject>(dictionary);
  // An immutable dictionary is left as it is and the caller gets no sign of it, since the function
  // returns nothing.
  if (d != nullptr && d->IsMutable()) d->Set(key, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key) {
  CFDictionaryObject* d = CFCastMutable<CFDictionaryObject>(dictionary);
  if (d != nullptr && d->IsMutable()) d->Remove(key);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dictionary) {
  CFDictionaryObject* d = CFCastMutable<CFDictionaryObject>(dictionary);
  if (d != nullptr && d->IsMutable()) d->Clear();
}
