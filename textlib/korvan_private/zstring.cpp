/*
 * Builds, edits, compares and exports UTF-16 strings held in a run, fRun. Byte input passes
 * through StringToPooledUnicode, which converts into a temporary buffer and makes a run from it;
 * byte output goes through UnicodeUtil. The editing methods scan the current units first and
 * return early when nothing would change. Otherwise they build a complete new run and assign it
 * last, because the units they read come from GetData() and belong to the old run.
 */
#include "korvan_private/zstring.h"

#include "korvan/as_err_exception.h"
#include "korvan_private/unicode_char.h"
#include "korvan_private/unicode_util.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace korvan_private {
namespace {

constexpr unsigned short kHat = u'^';
constexpr unsigned short kBlank = u' ';
constexpr unsigned short kAmpersand = u'&';
constexpr unsigned short kBackspace = 0x0008;
constexpr unsigned short kEllipsis = 0x2026;

// The one walk of Replace, run first to measure and then to write, so the two always agree.
template <class Sink>
void WalkReplacement(const unsigned short* units, unsigned long length, unsigned short digit,
                     const ZString& text, Sink&& sink) {
  // A hat is held back until the next unit shows whether it starts a placeholder. With digit 1 and
  // text XY, a^1b gives aXYb, and ^^1 gives ^XY, since the first hat is released when the second
  // follows. Inserted text is not scanned again, so hats inside it stay as they are.
  bool pending = false;
  for (unsigned long i = 0; i < length; ++i) {
    const unsigned short unit = units[i];
    if (pending) {
      pending = false;
      if (unit == digit) {
        sink(text.GetData(), text.GetLength());
        continue;
      }
      sink(&kHat, 1);
    }
    if (unit == kHat) {
      pending = true;
    } else {
      sink(&units[i], 1);
    }
  }
  if (pending) sink(&kHat, 1);
}

// The walk of RemoveAccelerators over units [0, end); returns the units written.
unsigned long WalkAccelerators(const unsigned short* units, unsigned long end,
                               unsigned short* out) {
  // The output needs room for end units; no step writes more than it reads. &File becomes File, A
  // && B becomes A & B since the second ampersand of a pair is written, and A & B keeps its
  // ampersand because a blank follows.
  unsigned long written = 0;
  bool dropped = false;
  unsigned long i = 0;
  while (i < end) {
    // Drops a whole group such as (&F). The length test comes first because units[i + 3] is read.
    if (end - i >= 4 && units[i] == u'(' && units[i + 1] == kAmpersand && units[i + 3] == u')') {
      i += 4;
      continue;
    }
    const unsigned short unit = units[i];
    if (!dropped && unit == kAmpersand) {
      if (i + 1 < end && units[i + 1] == kBlank) {
        out[written++] = unit;
        dropped = false;
      } else {
        dropped = true;
      }
    } else {
      out[written++] = unit;
      dropped = false;
    }
    ++i;
  }
  return written;
}

}  // namespace

ZString::ZString(const unsigned short* units, unsigned long count)
    : fRun(count > 0 ? UnicodeRun(units, count) : UnicodeRun()) {}

ZString::ZString(const unsigned char* bytes, unsigned long count, korvan::EncodingInfo* encoding)
    : fRun(StringToPooledUnicode(bytes, count, encoding)) {}

ZString::ZString(long number) {
  // The longest 64-bit value has 19 digits and a sign, 20 bytes, so 32 is enough; the text is then
  // converted as bytes in the default encoding.
  unsigned char text[32];
  unsigned long length = 0;
  if (number >= std::numeric_limits<SInt32>::min() &&
      number <= std::numeric_limits<SInt32>::max()) {
    unsigned char pascal[256];
    NumToString(static_cast<SInt32>(number), pascal);
    length = pascal[0];
    std::memcpy(text, pascal + 1, length);
  } else {
    // Numbers wider than 32 bits exist only on hosts with a 64-bit long.
    char* end = std::to_chars(reinterpret_cast<char*>(text),
                              reinterpret_cast<char*>(text) + sizeof text, number)
                    .ptr;
    length = static_cast<unsigned long>(end - reinterpret_cast<char*>(text));
  }
  fRun = StringToPooledUnicode(text, length, nullptr);
}

UnicodeRun ZString::StringToPooledUnicode(const unsigned char* bytes, unsigned long count,
                                          const korvan::EncodingInfo* encoding) {
  if (count == 0) return UnicodeRun();
  // The first size is a guess of one unit per byte, capped at kReaderCapacity; StringToUnicode
  // grows the buffer when its measurement asks for more.
  Buffer<unsigned short> buffer(count <= Buffer<unsigned short>::kReaderCapacity
                                    ? static_cast<std::uint32_t>(count)
                                    : Buffer<unsigned short>::kReaderCapacity);
  UnicodeUtil::StringToUnicode(bytes, count, buffer, encoding);
  if (buffer.Length() == 0) return UnicodeRun();
  return UnicodeRun(buffer.Data(), buffer.Length());
}

void ZString::BackDoorMakeFromUnicode(const unsigned short* units, unsigned long count) {
  *this = ZString(units, count);
}

void ZString::BackDoorMakeFromCString(const char* bytes, unsigned long count,
                                      korvan::EncodingInfo* encoding) {
  // The run is assigned only after the conversion has succeeded, so a throw leaves the old text in
  // place.
  fRun = StringToPooledUnicode(reinterpret_cast<const unsigned char*>(bytes), count, encoding);
}

// Takes the length from count and skips the length byte unread, unlike BackDoorAssignPascalString,
// which goes by string[0].
void ZString::BackDoorMakeFromPascalString(const unsigned char* string, unsigned long count,
                                           korvan::EncodingInfo* encoding) {
  if (string == nullptr) throw ASErrException(ASErrException::kBadParameter);
  fRun = StringToPooledUnicode(string + 1, count, encoding);
}

void ZString::BackDoorAssignUnicode(const unsigned short* units) {
  *this = ZString(units, UnicodeUtil::StringLength(units));
}

void ZString::BackDoorAssignCString(const char* string, korvan::EncodingInfo* encoding) {
  const unsigned long length = string != nullptr ? std::strlen(string) : 0;
  BackDoorMakeFromCString(string, length, encoding);
}

void ZString::BackDoorAssignPascalString(const unsigned char* string,
                                         korvan::EncodingInfo* encoding) {
  if (string == nullptr) throw ASErrException(ASErrException::kBadParameter);
  fRun = StringToPooledUnicode(string + 1, string[0], encoding);
}

int ZString::CompareTo(const ZString& other) const {
  // Equal runs give 0 without asking the compare procedure, even a replaced one.
  if (fRun == other.fRun) return 0;
  return UnicodeUtil::Compare(GetData(), GetLength(), other.GetData(), other.GetLength());
}

// True for an empty string as well.
bool ZString::IsAllWhiteSpace() const {
  const unsigned short* units = GetData();
  return std::all_of(units, units + GetLength(), UnicodeChar::IsWhiteSpace);
}

bool ZString::ToInteger(long& result) const {
  return UnicodeUtil::StringToInteger(GetData(), GetLength(), result);
}

unsigned short ZString::CountHatOccurrences(unsigned short unit) const {
  const unsigned short* units = GetData();
  const unsigned long length = GetLength();
  unsigned long count = 0;
  bool afterHat = false;
  for (unsigned long i = 0; i < length; ++i) {
    if (afterHat && units[i] == unit) ++count;
    afterHat = units[i] == kHat;
  }
  // Held at 0xFFFF, since 65536 would be cut to 0 and Replace would take that for no occurrence.
  return static_cast<unsigned short>(std::min<unsigned long>(count, 0xFFFF));
}

bool ZString::WillReplace(unsigned char n) const {
  return CountHatOccurrences(DigitCharacter(n)) > 0;
}

// Copies what fits and terminates it before complaining. Five units need 6; with a capacity of 4
// the buffer receives 3 units and the 0, and the throw comes after that if it was asked for.
void ZString::BackDoorGetUnicode(unsigned short* buffer, unsigned long capacity,
                                 bool throwWhenTooSmall) const {
  const unsigned long needed = GetLength() + 1;
  if (buffer == nullptr || capacity == 0) {
    if (throwWhenTooSmall) throw ASErrException(ASErrException::kBufferTooSmall);
    return;
  }
  const unsigned long copied = std::min(needed, capacity) - 1;
  if (copied > 0) std::memcpy(buffer, GetData(), copied * sizeof(unsigned short));
  buffer[copied] = 0;
  if (throwWhenTooSmall && needed > capacity) {
    throw ASErrException(ASErrException::kBufferTooSmall);
  }
}

unsigned long ZString::BackDoorGetCStringSize(korvan::EncodingInfo* encoding) const {
  return UnicodeUtil::FromUnicodeSize(GetData(), GetLength(), encoding);
}

// The C string count serves here too: the length byte takes the place of the terminator.
unsigned long ZString::BackDoorGetPascalStringSize(korvan::EncodingInfo* encoding) const {
  return UnicodeUtil::FromUnicodeSize(GetData(), GetLength(), encoding);
}

void ZString::BackDoorGetCString(char* buffer, unsigned long size, bool throwWhenTooSmall,
                                 korvan::EncodingInfo* encoding) const {
  try {
    UnicodeUtil::UnicodeToCString(GetData(), GetLength(), buffer, size, encoding);
  } catch (const ASErrException& failure) {
    // Only the too-small failure can be silenced, and the truncated text is then already
    // terminated in the buffer. A null buffer or a size of 0 is passed over in the same way.
    if (failure.Code() != ASErrException::kBufferTooSmall || throwWhenTooSmall) throw;
  }
}

void ZString::BackDoorGetPascalString(unsigned char* buffer, unsigned long size,
                                      bool throwWhenTooSmall,
                                      korvan::EncodingInfo* encoding) const {
  try {
    UnicodeUtil::UnicodeToPascalString(GetData(), GetLength(), buffer, size, encoding);
  } catch (const ASErrException& failure) {
    if (failure.Code() != ASErrException::kBufferTooSmall || throwWhenTooSmall) throw;
  }
}

void ZString::BackDoorGetInternalData(const unsigned short** units, unsigned long* length) const {
  if (units != nullptr) *units = GetData();
  if (length != nullptr) *length = GetLength();
}

// Keeps units [start, end). The full range returns first and leaves the run alone; an empty range
// clears the string.
void ZString::KeepUnits(unsigned long start, unsigned long end) {
  if (start == 0 && end == GetLength()) return;
  if (start >= end) {
    Clear();
    return;
  }
  fRun = UnicodeRun(GetData() + start, end - start);
}

void ZString::TrimBlanks() {
  const unsigned short* units = GetData();
  unsigned long start = 0;
  unsigned long end = GetLength();
  while (start < end && units[start] == kBlank) ++start;
  while (end > start && units[end - 1] == kBlank) --end;
  // For a string of blanks start has reached end, and KeepUnits clears it. Other white space is
  // not trimmed.
  KeepUnits(start, end);
}

// Removes one ellipsis at most, either the single unit or three full stops: Open... keeps 7 - 3 =
// 4 units.
void ZString::TrimEllipsis() {
  const unsigned short* units = GetData();
  const unsigned long length = GetLength();
  if (length >= 1 && units[length - 1] == kEllipsis) {
    KeepUnits(0, length - 1);
  } else if (length >= 3 && units[length - 1] == u'.' && units[length - 2] == u'.' &&
             units[length - 3] == u'.') {
    KeepUnits(0, length - 3);
  }
}

// Cuts at the last full stop: a.tar.gz becomes a.tar, and .profile becomes empty with true
// returned.
bool ZString::RemoveExtension() {
  const unsigned short* units = GetData();
  for (unsigned long i = GetLength(); i > 0; --i) {
    if (units[i - 1] == u'.') {
      KeepUnits(0, i - 1);
      return true;
    }
  }
  return false;
}

void ZString::RemoveBadFilenameCharacters() {
  const unsigned short* units = GetData();
  const unsigned long length = GetLength();
  if (std::find(units, units + length, u':') == units + length) return;
  unsigned short* out = nullptr;
  UnicodeRun run = UnicodeRun::MakeUnfilled(length, &out);
  std::replace_copy(units, units + length, out, u':', u'-');
  fRun = run;
}

void ZString::ChangeNewLineCharacter() {
  const unsigned short* units = GetData();
  const unsigned long length = GetLength();
  if (std::find(units, units + length, 0x000A) == units + length) return;
  unsigned short* out = nullptr;
  UnicodeRun run = UnicodeRun::MakeUnfilled(length, &out);
  std::replace_copy(units, units + length, out, 0x000A, 0x000D);
  fRun = run;
}

void ZString::RemoveAccelerators() {
  const unsigned short* units = GetData();
  const unsigned long length = GetLength();
  bool hasAmpersand = false;
  unsigned long end = length;
  for (unsigned long i = 0; i < length; ++i) {
    if (units[i] == kAmpersand) hasAmpersand = true;
    // A blank followed by a backspace marks where the text ends; the first such pair counts, and
    // it and all after it are dropped.
    if (end == length && units[i] == kBlank && i + 1 < length && units[i + 1] == kBackspace) {
      end = i;
    }
  }
  if (!hasAmpersand && end == length) return;
  Buffer<unsigned short> buffer(end > 0 ? static_cast<std::uint32_t>(end) : 1);
  const unsigned long written = WalkAccelerators(units, end, buffer.Data());
  // Equal lengths mean nothing was dropped, as when each ampersand stands before a blank; a cut
  // end makes written smaller than length by itself.
  if (written == length) return;
  fRun = written > 0 ? UnicodeRun(buffer.Data(), written) : UnicodeRun();
}

void ZString::Replace(unsigned char n, const ZString& text) {
  const unsigned short digit = DigitCharacter(n);
  if (CountHatOccurrences(digit) == 0) return;
  const unsigned short* units = GetData();
  const unsigned long length = GetLength();
  unsigned long size = 0;
  WalkReplacement(units, length, digit, text, [&](const unsigned short*, unsigned long count) {
    // Limits the total to half of the 32-bit range because each unit takes two bytes. The running
    // size never passes the limit, so the subtraction cannot wrap.
    if (count > std::numeric_limits<std::uint32_t>::max() / 2 - size) throw std::bad_alloc();
    size += count;
  });
  unsigned short* out = nullptr;
  UnicodeRun run = UnicodeRun::MakeUnfilled(size, &out);
  unsigned long at = 0;
  WalkReplacement(units, length, digit, text, [&](const unsigned short* from, unsigned long count) {
    if (count > 0) std::memcpy(out + at, from, count * sizeof(unsigned short));
    at += count;
  });
  // Assigned last, as both walks read the old run; this also lets text be the string itself.
  fRun = run;
}

}  // namespace korvan_private
