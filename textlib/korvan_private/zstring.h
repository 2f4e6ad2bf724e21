// The text library's string: UTF-16 units with value semantics over a shared, immutable
// payload. Copies share the payload; every edit builds a new one.
#pragma once

#include "korvan/encoding_info.h"
#include "korvan_private/byte_run.h"

namespace korvan_private {

// The run is the only state: queries read it and edits put another run in its place, so a copy
// made before an edit keeps the text it had. The BackDoor methods exchange raw units or encoded
// bytes with callers, and the conversions among them take the encoding as an argument because the
// string stores none.
class ZString {
 public:
  ZString() = default;
  ZString(const ZString&) = default;
  ZString& operator=(const ZString&) = default;
  ZString(const unsigned short* units, unsigned long count);
  ZString(const unsigned char* bytes, unsigned long count, korvan::EncodingInfo* encoding);
  explicit ZString(long number);
  // The literal looked up in the dictionary registered under the id.
  ZString(const char* literal, unsigned long dictionaryID, const korvan::EncodingInfo* encoding);
  // Explicit, so a run does not turn into a string unnoticed in a comparison or a call.
  explicit ZString(const UnicodeRun& run) : fRun(run) {}

  void BackDoorMakeFromUnicode(const unsigned short* units, unsigned long count);
  void BackDoorMakeFromCString(const char* bytes, unsigned long count,
                               korvan::EncodingInfo* encoding);
  // The count is the argument's; the length byte is skipped, not consulted.
  void BackDoorMakeFromPascalString(const unsigned char* string, unsigned long count,
                                    korvan::EncodingInfo* encoding);
  void BackDoorAssignUnicode(const unsigned short* units);
  void BackDoorAssignCString(const char* string, korvan::EncodingInfo* encoding);
  void BackDoorAssignPascalString(const unsigned char* string, korvan::EncodingInfo* encoding);

  // Negative, zero or positive, as the six operators below read it. They all go through this
  // method, so equality and ordering cannot disagree; a change to the order here changes every one
  // of them.
  int CompareTo(const ZString& other) const;
  bool operator==(const ZString& other) const { return CompareTo(other) == 0; }
  bool operator!=(const ZString& other) const { return CompareTo(other) != 0; }
  bool operator<(const ZString& other) const { return CompareTo(other) < 0; }
  bool operator<=(const ZString& other) const { return CompareTo(other) <= 0; }
  bool operator>(const ZString& other) const { return CompareTo(other) > 0; }
  bool operator>=(const ZString& other) const { return CompareTo(other) >= 0; }

  bool IsEmpty() const { return fRun.IsEmpty(); }
  bool IsAllWhiteSpace() const;
  bool ToInteger(long& result) const;
  // Saturates at 65535.
  unsigned short CountHatOccurrences(unsigned short unit) const;
  // Adds n to the code of the digit zero without a range check: 7 gives 0x37, the character 7, but
  // 10 gives 0x3A, a colon. Callers keep n within 0 to 9 to get a digit.
  static unsigned short DigitCharacter(unsigned char n) {
    return static_cast<unsigned short>(0x30 + n);
  }
  bool WillReplace(unsigned char n) const;

  // Counted in units, not bytes, with one more than the length for a terminator: an empty string
  // needs 1, a three-unit string 4.
  unsigned long BackDoorGetUnicodeSize() const { return fRun.GetLength() + 1; }
  void BackDoorGetUnicode(unsigned short* buffer, unsigned long capacity,
                          bool throwWhenTooSmall) const;
  unsigned long BackDoorGetCStringSize(korvan::EncodingInfo* encoding) const;
  unsigned long BackDoorGetPascalStringSize(korvan::EncodingInfo* encoding) const;
  void BackDoorGetCString(char* buffer, unsigned long size, bool throwWhenTooSmall,
                          korvan::EncodingInfo* encoding) const;
  void BackDoorGetPascalString(unsigned char* buffer, unsigned long size, bool throwWhenTooSmall,
                               korvan::EncodingInfo* encoding) const;
  void BackDoorGetInternalData(const unsigned short** units, unsigned long* length) const;
  void Validate() const { fRun.Validate(); }

  // Empties this string only; copies that share the payload keep their text.
  void Clear() { fRun.Clear(); }
  void TrimBlanks();
  void TrimEllipsis();
  void EllipsisToHostEllipsis() {}
  bool RemoveExtension();
  void RemoveBadFilenameCharacters();
  void ChangeNewLineCharacter();
  void RemoveAccelerators();
  void Replace(unsigned char n, const ZString& text);

  const UnicodeRun& GetRun() const { return fRun; }
  unsigned long GetLength() const { return fRun.GetLength(); }
  // Points into the run's payload, so the caller must not free it. Strings sharing one payload
  // return the same address, which tells sharing apart from mere equality.
  const unsigned short* GetData() const { return fRun.GetData(); }

 private:
  static UnicodeRun StringToPooledUnicode(const unsigned char* bytes, unsigned long count,
                                          const korvan::EncodingInfo* encoding);
  void KeepUnits(unsigned long start, unsigned long end);

  // Default copying and assignment are enough because this is the whole value. Never write through
  // its data: other strings may hold the same payload.
  UnicodeRun fRun;
};

}  // namespace korvan_private
