/*
 * Makes shared payloads for byte and UTF-16 runs and hands them out through handles that hold
 * references. Payload sizes are in bytes, so unit counts are doubled on the way in.
 * Default-constructed runs and unfilled runs of zero units share one empty payload.
 */
#include "korvan_private/byte_run.h"

#include <limits>
#include <new>

namespace korvan_private {

ByteRun::ByteRun(const unsigned char* bytes, unsigned long length, bool)
    : fValue(ByteRunValue::FindOrMake(bytes, length, 0)) {}

UnicodeRun::UnicodeRun() : ByteRun(EmptyRunInstance().GetValue()) {}

UnicodeRun::UnicodeRun(const unsigned short* units, unsigned long count)
    : ByteRun(reinterpret_cast<const unsigned char*>(units),
              count <= std::numeric_limits<unsigned long>::max() / 2 ? count * 2
                                                                     : throw std::bad_alloc()) {}

UnicodeRun::UnicodeRun(const unsigned char* bytes, unsigned long count) : ByteRun(bytes, count) {}

const UnicodeRun& UnicodeRun::EmptyRunInstance() {
  // Holds one reference for the life of the process; strings that outlive it at exit keep
  // the payload alive through their own references.
  static const UnicodeRun empty(ByteRunValue::FindOrMake(nullptr, 0, 0));
  return empty;
}

UnicodeRun UnicodeRun::MakeUnfilled(unsigned long count, unsigned short** units) {
  // The doubled count must fit 32 bits: 2147483647 units pass as 4294967294 bytes, one more
  // throws.
  if (count > std::numeric_limits<std::uint32_t>::max() / 2) throw std::bad_alloc();
  // The empty payload is shared, so the maker gets no place to write.
  if (count == 0) {
    *units = nullptr;
    return EmptyRunInstance();
  }
  ByteRunValue* value = ByteRunValue::MakeUnfilled(count * 2);
  *units = reinterpret_cast<unsigned short*>(value->MutableData());
  return UnicodeRun(value);
}

}  // namespace korvan_private
