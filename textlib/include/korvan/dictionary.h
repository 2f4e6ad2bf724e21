// The public dictionary of localized strings: filled from text or binary dictionary data,
// it resolves localizable literals ("$$$", a key, "=" and a default text) to their text in
// this dictionary, else in the main dictionary, else to the literal's default text.
#pragma once

#include "korvan/as_err_exception.h"
#include "korvan/encoding_info.h"
#include "korvan/zstring.h"

#include <iosfwd>

namespace korvan_private {
class Dictionary;
}  // namespace korvan_private

namespace korvan {

// Read once, at the first escape conversion of the process: when true, "^e" stands for
// e-acute in dictionary values.
extern bool EnableQuarnHatEscapes;

class Dictionary {
 public:
  Dictionary();
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;
  ~Dictionary();

  bool HasKey(const char* literal, const EncodingInfo* encoding) const;
  unsigned long NumKeys() const;
  // Steps the key cursor; false (and a restart next time) after the last key.
  bool HasMoreKey() const;
  // The cursor's key, 0-terminated; false or 'BUFF' when it does not fit.
  bool NextKey(char* buffer, unsigned long size, bool throwWhenTooSmall) const;
  // Data errors clear IsValid(); entries read before them stay.
  void Read(std::istream* in);
  void Read(const char* data, int size, bool copyKeys);
  void SetAsMain();
  bool IsValid() const;
  // Where the last Read of binary data stopped at a bad field, as an offset from the data's
  // first byte; -1 when that read went to the end. Text data is never cut short this way.
  long DamageOffset() const;
  // Text form (binary false) or binary form (binary true; UTF-8 values when a record is
  // given). Returns the byte count written, or -1 when the stream failed.
  long Serialize(std::ostream& out, bool binary, const EncodingInfo* encoding) const;
  ZString Lookup(const char* literal, const EncodingInfo* encoding) const;

 private:
  korvan_private::Dictionary* fImpl;
};

}  // namespace korvan
