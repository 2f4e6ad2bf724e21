// The public string of the text library: UTF-16 text with value semantics whose copies share
// one immutable payload. Every failure is thrown as ASErrException.
#pragma once

#include "korvan/as_err_exception.h"
#include "korvan/encoding_info.h"

namespace korvan_private {
class ZString;
}  // namespace korvan_private

namespace korvan {

class ZString {
 public:
  ZString();
  // The literal ("$$$key=default") looked up in the dictionary registered under the id.
  ZString(const char* literal, unsigned long dictionaryID, const EncodingInfo* encoding);
  explicit ZString(long number);
  explicit ZString(const korvan_private::ZString& string);
  ZString(const ZString& other);
  ZString& operator=(const ZString& other);
  ~ZString();

  bool WillReplace(unsigned char n) const;
  // Every "^" followed by the digit character of n becomes the text.
  void Replace(unsigned char n, const ZString& text);

  int CompareTo(const ZString& other) const;
  bool operator==(const ZString& other) const { return CompareTo(other) == 0; }
  bool operator!=(const ZString& other) const { return CompareTo(other) != 0; }
  bool operator<(const ZString& other) const { return CompareTo(other) < 0; }
  bool operator<=(const ZString& other) const { return CompareTo(other) <= 0; }
  bool operator>(const ZString& other) const { return CompareTo(other) > 0; }
  bool operator>=(const ZString& other) const { return CompareTo(other) >= 0; }

  void Clear();
  bool IsAllWhiteSpace() const;
  bool IsEmpty() const;
  bool ToInteger(long& result) const;

  void TrimBlanks();
  void TrimEllipsis();
  void EllipsisToHostEllipsis();
  void RemoveAccelerators();
  void RemoveBadFilenameCharacters();
  bool RemoveExtension();

  void MakeFromUnicode(const unsigned short* units, unsigned long count);
  void MakeFromCString(const char* bytes, unsigned long count, EncodingInfo* encoding);
  void MakeFromPascalString(const unsigned char* string, unsigned long count,
                            EncodingInfo* encoding);
  void AssignUnicode(const unsigned short* units);
  void AssignCString(const char* string, EncodingInfo* encoding);
  void AssignPascalString(const unsigned char* string, EncodingInfo* encoding);

  // The length + 1.
  unsigned long GetUnicodeSize() const;
  void GetUnicode(unsigned short* buffer, unsigned long capacity, bool throwWhenTooSmall) const;
  // The converted byte count + 1.
  unsigned long GetCStringSize(EncodingInfo* encoding) const;
  void GetCString(char* buffer, unsigned long size, bool throwWhenTooSmall,
                  EncodingInfo* encoding) const;
  unsigned long GetPascalStringSize(EncodingInfo* encoding) const;
  void GetPascalString(unsigned char* buffer, unsigned long size, bool throwWhenTooSmall,
                       EncodingInfo* encoding) const;
  // The payload's units (not 0-terminated, null when empty) and length, valid while a
  // string sharing the payload lives unchanged.
  void GetInternalData(const unsigned short** units, unsigned long* length) const;

 private:
  korvan_private::ZString* fImpl;
};

}  // namespace korvan
