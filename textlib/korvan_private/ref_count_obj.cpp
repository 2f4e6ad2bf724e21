/*
 * Builds byte payloads as one block, the object first and its bytes straight after, and copies the
 * caller's bytes in. A new payload starts with a count of 0, so it fails ValidatePointer until a
 * holder adds a reference.
 */
#include "korvan_private/ref_count_obj.h"

#include "korvan/as_err_exception.h"

#include <cstring>
#include <limits>
#include <new>

namespace korvan_private {

ByteRunValue::ByteRunValue(std::uint32_t size)
    : fSize(size), fData(size > 0 ? reinterpret_cast<unsigned char*>(this + 1) : nullptr) {}

ByteRunValue* ByteRunValue::MakeUnfilled(unsigned long size) {
  // The size is stored in 32 bits, so anything larger is refused before the cast could cut it.
  if (size > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  void* block = ::operator new(sizeof(ByteRunValue) + size);
  return new (block) ByteRunValue(static_cast<std::uint32_t>(size));
}

ByteRunValue* ByteRunValue::FindOrMake(const unsigned char* bytes, unsigned long size, int) {
  ByteRunValue* value = MakeUnfilled(bytes != nullptr ? size : 0);
  if (value->fSize > 0) std::memcpy(value->fData, bytes, value->fSize);
  return value;
}

ByteRunValue* ByteRunValue::ValidatePointer(ByteRunValue* value) {
  if (value == nullptr || !value->Exists()) throw ASErrException(ASErrException::kBadParameter);
  return value;
}

}  // namespace korvan_private
