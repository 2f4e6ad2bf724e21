// CFString and CFMutableString: immutable and mutable UTF-16 strings. Text coming in as UTF-8
// is checked strictly (no overlong forms, no surrogate code points, nothing above U+10FFFF, no
// truncated sequence); a string that cannot be made returns null.
#pragma once

#include "platform/cf_base.h"

namespace velto::platform {
class CFStringObject;
}
using CFStringRef = const velto::platform::CFStringObject*;
using CFMutableStringRef = velto::platform::CFStringObject*;

using CFStringEncoding = UInt32;
enum : CFStringEncoding {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingUTF16 = 0x0100,  // host order; a byte-order mark is honoured on input
  kCFStringEncodingUnicode = 0x0100,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingUTF32 = 0x0c000100,
  kCFStringEncodingUTF16BE = 0x10000100,
  kCFStringEncodingUTF16LE = 0x14000100,
  kCFStringEncodingUTF32BE = 0x18000100,
  kCFStringEncodingUTF32LE = 0x1c000100,
  kCFStringEncodingInvalidId = 0xffffffffu,
};

using CFStringCompareFlags = CFOptionFlags;
enum : CFStringCompareFlags {
  kCFCompareCaseInsensitive = 1,
  kCFCompareBackwards = 4,
  kCFCompareAnchored = 8,
};

CFTypeID CFStringGetTypeID();

// A constant string for a literal, made once per distinct text and never freed.
CFStringRef CFStringMakeConstantString(const char* utf8);
#define CFSTR(literal) CFStringMakeConstantString("" literal "")

// Creation. Every function returns a new string with one retain, or null: for null input, a
// negative count, an unknown encoding, or bytes that are not valid text in the encoding.
// isExternalRepresentation: a leading byte-order mark is read (UTF-16/32) or dropped (UTF-8).
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cString,
                                      CFStringEncoding encoding);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars,
                                         CFIndex numChars);
// Uses the caller's buffer in place. With kCFAllocatorNull as deallocator the buffer stays the
// caller's and must outlive the string; with any other deallocator the string owns it and
// frees it with free() when it is destroyed.
CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef alloc, const UniChar* chars,
                                               CFIndex numChars,
                                               CFAllocatorRef contentsDeallocator);
CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef string);
CFStringRef CFStringCreateWithSubstring(CFAllocatorRef alloc, CFStringRef string, CFRange range);
// maxLength 0 means unlimited; appends beyond a nonzero limit are refused.
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength,
                                             CFStringRef string);

// Access. The length and indexes count UTF-16 units. A range outside the string, or a string
// that is null or no string, does nothing (lengths read 0, characters 0).
CFIndex CFStringGetLength(CFStringRef string);
UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index);
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);
const UniChar* CFStringGetCharactersPtr(CFStringRef string);

// Converts the characters of range into the encoding. Characters the encoding cannot hold
// (unpaired surrogates for the Unicode forms) become lossByte, or end the conversion when
// lossByte is 0. A character whose bytes do not fit in the buffer ends the conversion, so a
// sequence is never split. With a null buffer nothing is written and maxBufLen is ignored
// (measuring). Returns the number of UTF-16 units converted; *usedBufLen gets the bytes.
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                         CFIndex maxBufLen, CFIndex* usedBufLen);
// The whole string, terminated, without loss. False (with an empty buffer when it has room for
// the terminator) when it does not fit or cannot be converted.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
// The string's own terminated bytes in the encoding when it has them at hand, else null. The
// pointer stays valid while the string lives unchanged.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);
// The most bytes length UTF-16 units can take in the encoding; kCFNotFound on overflow.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding);

// Comparison of UTF-16 units; case-insensitive comparison folds ASCII and Latin-1 letters.
CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options);
Boolean CFStringHasPrefix(CFStringRef string, CFStringRef prefix);
Boolean CFStringHasSuffix(CFStringRef string, CFStringRef suffix);
// The first (or, with kCFCompareBackwards, last) occurrence; {kCFNotFound, 0} when absent.
CFRange CFStringFind(CFStringRef string, CFStringRef toFind, CFStringCompareFlags options);

// Editing a mutable string. Immutable strings, null arguments and bad input are ignored.
void CFStringAppend(CFMutableStringRef string, CFStringRef appended);
void CFStringAppendCharacters(CFMutableStringRef string, const UniChar* chars, CFIndex numChars);
void CFStringAppendCString(CFMutableStringRef string, const char* cString,
                           CFStringEncoding encoding);
void CFStringInsert(CFMutableStringRef string, CFIndex index, CFStringRef inserted);
void CFStringDelete(CFMutableStringRef string, CFRange range);
void CFStringReplaceAll(CFMutableStringRef string, CFStringRef replacement);
// Removes white space (blanks, tabs, line ends) at both ends.
void CFStringTrimWhitespace(CFMutableStringRef string);
