// Basic types of the platform: integers of fixed width, status codes, four-character codes,
// geometry and Pascal strings.
#pragma once

#include <cstddef>
#include <cstdint>

using UInt8 = std::uint8_t;
using SInt8 = std::int8_t;
using UInt16 = std::uint16_t;
using SInt16 = std::int16_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using SInt64 = std::int64_t;

using Boolean = unsigned char;
using OSStatus = SInt32;
using OSErr = SInt16;
using OSType = UInt32;
using FourCharCode = UInt32;
using ResType = FourCharCode;
using UniChar = UInt16;
using UniCharCount = unsigned long;
using ByteCount = unsigned long;
using ItemCount = unsigned long;
using UTF32Char = UInt32;
using Ptr = char*;
using Handle = char**;
using Size = long;
using Fixed = SInt32;

using Str255 = unsigned char[256];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;
using ConstStr255Param = const unsigned char*;

// A four-character code from a literal of exactly four characters, first character in the
// most significant byte: FourCC("BUFF") == 0x42554646.
constexpr FourCharCode FourCC(const char (&code)[5]) {
  return (static_cast<FourCharCode>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<FourCharCode>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<FourCharCode>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<FourCharCode>(static_cast<unsigned char>(code[3]));
}

struct Point {
  SInt16 v;
  SInt16 h;
};

struct Rect {
  SInt16 top;
  SInt16 left;
  SInt16 bottom;
  SInt16 right;
};

struct RGBColor {
  UInt16 red;
  UInt16 green;
  UInt16 blue;
};

// Status codes shared by several areas. An area's own codes live in its own header.
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;
inline constexpr OSStatus memFullErr = -108;
inline constexpr OSStatus fnfErr = -43;
inline constexpr OSStatus ioErr = -36;
inline constexpr OSStatus eofErr = -39;
inline constexpr OSStatus fnOpnErr = -38;
inline constexpr OSStatus permErr = -54;
inline constexpr OSStatus unimpErr = -4;
