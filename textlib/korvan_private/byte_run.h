// Handles to shared payloads: ByteRun holds bytes, UnicodeRun native-order UTF-16 units.
#pragma once

#include "korvan/encoding_info.h"
#include "korvan_private/ref_count_obj.h"

#include <iosfwd>

namespace korvan_private {

class ByteRun {
 public:
  // A copy of `length` bytes; the flag has no effect.
  ByteRun(const unsigned char* bytes, unsigned long length, bool pooling = false);
  // Takes a reference to an existing payload.
  explicit ByteRun(ByteRunValue* value) : fValue(value) {}
  ByteRun(const ByteRun&) = default;
  ByteRun& operator=(const ByteRun&) = default;
  ~ByteRun() = default;

  unsigned long GetLength() const { return fValue->GetSize(); }
  const unsigned char* GetData() const { return fValue->GetData(); }
  // The same payload, or two empty payloads (both have no data). Contents are not compared.
  bool operator==(const ByteRun& other) const { return GetData() == other.GetData(); }
  bool operator!=(const ByteRun& other) const { return !(*this == other); }
  void Validate() const { ByteRunValue::ValidatePointer(fValue.Get()); }
  ByteRunValue* GetValue() const { return fValue.Get(); }

 protected:
  void Assign(ByteRunValue* value) { fValue.Reset(value); }

 private:
  RefCountPtr<ByteRunValue> fValue;
};

class UnicodeRun : public ByteRun {
 public:
  // The shared empty payload.
  UnicodeRun();
  UnicodeRun(const unsigned short* units, unsigned long count);
  // Raw bytes taken as the payload unchanged.
  UnicodeRun(const unsigned char* bytes, unsigned long count);
  explicit UnicodeRun(ByteRunValue* value) : ByteRun(value) {}

  // The process-wide empty run, made on first use.
  static const UnicodeRun& EmptyRunInstance();
  // A payload of `count` units for its maker to fill before sharing it; `units` receives
  // the place to write them. The count must fit twice into 32 bits.
  static UnicodeRun MakeUnfilled(unsigned long count, unsigned short** units);

  unsigned long GetLength() const { return ByteRun::GetLength() / 2; }
  const unsigned short* GetData() const {
    return reinterpret_cast<const unsigned short*>(ByteRun::GetData());
  }
  bool IsEmpty() const { return ByteRun::GetLength() == 0; }
  void Clear() { Assign(EmptyRunInstance().GetValue()); }

  // The text form (binary false) or binary form (binary true) of the value. Returns the
  // byte count written, or -1 when the stream failed.
  long Serialize(std::ostream& out, bool binary, const korvan::EncodingInfo* encoding) const;

 private:
  // Without a record the units as big-endian UTF-16, with one converted by it.
  long SerializeBinary(std::ostream& out, const korvan::EncodingInfo* encoding) const;
};

}  // namespace korvan_private
