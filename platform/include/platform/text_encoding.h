// Text Encoding Converter and Script Manager calls: conversion between UTF-16 and the
// application's 8-bit (or double-byte) text encoding, byte classification of double-byte
// scripts, and the decimal text of a number. The converters run over iconv.
#pragma once

#include "platform/types.h"

using TextEncoding = UInt32;
using TextEncodingBase = UInt32;
using TextEncodingVariant = UInt32;
using TextEncodingFormat = UInt32;
using ScriptCode = SInt16;
using OptionBits = UInt32;
using ByteOffset = unsigned long;
using LogicalAddress = void*;
using ConstLogicalAddress = const void*;

enum : TextEncodingBase {
  kTextEncodingMacRoman = 0,
  kTextEncodingMacJapanese = 1,
  kTextEncodingMacChineseTrad = 2,
  kTextEncodingMacKorean = 3,
  kTextEncodingMacChineseSimp = 25,
  kTextEncodingUnicodeDefault = 0x0100,
  kTextEncodingISOLatin1 = 0x0201,
  kTextEncodingWindowsLatin1 = 0x0500,
};

enum : OptionBits {
  kUnicodeUseFallbacksMask = 1,
};

enum : OSStatus {
  kTextUnsupportedEncodingErr = -8738,
  kTextMalformedInputErr = -8739,
  kTECCorruptConverterErr = -8748,
  kTECNoConversionPathErr = -8749,
  kTECUnmappableElementErr = -8754,
  kTECUsedFallbacksStatus = -8783,
  kTECOutputBufferFullStatus = -8785,
};

// Script codes equal the base encodings of their Mac encodings.
enum : ScriptCode {
  smCurrentScript = -2,
  smSystemScript = -1,
  smRoman = 0,
  smJapanese = 1,
  smTradChinese = 2,
  smKorean = 3,
  smSimpChinese = 25,
};

// CharacterByteType results.
enum : SInt16 {
  smSingleByte = 0,
  smFirstByte = -1,
  smLastByte = 1,
  smMiddleByte = 2,
};

struct OpaqueUnicodeToTextInfo;
struct OpaqueTextToUnicodeInfo;
using UnicodeToTextInfo = OpaqueUnicodeToTextInfo*;
using TextToUnicodeInfo = OpaqueTextToUnicodeInfo*;

// The encoding the application's 8-bit text is in (Mac OS Roman unless a test changes it).
TextEncoding GetApplicationTextEncoding();
TextEncoding CreateTextEncoding(TextEncodingBase base, TextEncodingVariant variant,
                                TextEncodingFormat format);
TextEncodingBase GetTextEncodingBase(TextEncoding encoding);

// kTextUnsupportedEncodingErr for an encoding the platform cannot convert; paramErr for a
// null out pointer.
OSStatus CreateUnicodeToTextInfoByEncoding(TextEncoding encoding, UnicodeToTextInfo* info);
OSStatus CreateTextToUnicodeInfoByEncoding(TextEncoding encoding, TextToUnicodeInfo* info);
OSStatus DisposeUnicodeToTextInfo(UnicodeToTextInfo* info);
OSStatus DisposeTextToUnicodeInfo(TextToUnicodeInfo* info);

// Converts iUnicodeLen bytes of native-order UTF-16. Whole characters only are written: when
// the output is full the result is kTECOutputBufferFullStatus with what fit written and
// reported. Unmappable characters give kTECUnmappableElementErr, or with
// kUnicodeUseFallbacksMask a "?" and kTECUsedFallbacksStatus. Offsets are not supported: a
// nonzero iOffsetCount is paramErr; oOffsetCount, when given, is set to 0.
OSStatus ConvertFromUnicodeToText(UnicodeToTextInfo info, ByteCount iUnicodeLen,
                                  const UniChar* iUnicodeStr, OptionBits iControlFlags,
                                  ItemCount iOffsetCount, const ByteOffset* iOffsetArray,
                                  ItemCount* oOffsetCount, ByteOffset* oOffsetArray,
                                  ByteCount iOutputBufLen, ByteCount* oInputRead,
                                  ByteCount* oOutputLen, LogicalAddress oOutputStr);

// Converts iSourceLen bytes into native-order UTF-16; iOutputBufLen is in bytes. Malformed
// input gives kTextMalformedInputErr, or with kUnicodeUseFallbacksMask U+FFFD and
// kTECUsedFallbacksStatus; oUnicodeLen is in bytes.
OSStatus ConvertFromTextToUnicode(TextToUnicodeInfo info, ByteCount iSourceLen,
                                  ConstLogicalAddress iSourceStr, OptionBits iControlFlags,
                                  ItemCount iOffsetCount, const ByteOffset* iOffsetArray,
                                  ItemCount* oOffsetCount, ByteOffset* oOffsetArray,
                                  ByteCount iOutputBufLen, ByteCount* oSourceRead,
                                  ByteCount* oUnicodeLen, UniChar* oUnicodeStr);

// The Text Encoding Converter: converters between native-order UTF-16
// (kTextEncodingUnicodeDefault) and an 8-bit or double-byte encoding, in either direction.
struct OpaqueTECObjectRef;
using TECObjectRef = OpaqueTECObjectRef*;
using ConstTextPtr = const UInt8*;
using TextPtr = UInt8*;
using LangCode = SInt16;
using RegionCode = SInt16;

enum : SInt16 {
  kTextScriptDontCare = -128,
  kTextLanguageDontCare = -128,
  kTextRegionDontCare = -128,
};

// The text encoding of a script: the application's encoding for smSystemScript,
// smCurrentScript, kTextScriptDontCare and the application encoding's own script, else the
// script's Mac encoding. Language, region and font name do not change the answer here.
// kTextUnsupportedEncodingErr for a script the platform has no encoding for.
OSStatus UpgradeScriptInfoToTextEncoding(ScriptCode iTextScriptID, LangCode iTextLanguageID,
                                         RegionCode iRegionID, ConstStr255Param iTextFontname,
                                         TextEncoding* oEncoding);

// kTECNoConversionPathErr unless exactly one side is Unicode and the platform can convert the
// other; paramErr for a null out pointer.
OSStatus TECCreateConverter(TECObjectRef* newEncodingConverter, TextEncoding inputEncoding,
                            TextEncoding outputEncoding);
// Converts as much as fits, whole characters only: noErr when everything was converted,
// kTECOutputBufferFullStatus when the output filled first, kTECUnmappableElementErr (to text)
// or kTextMalformedInputErr (to Unicode) at a character that cannot be converted; the counts
// tell how far it got.
OSStatus TECConvertText(TECObjectRef encodingConverter, ConstTextPtr inputBuffer,
                        ByteCount inputBufferLength, ByteCount* actualInputLength,
                        TextPtr outputBuffer, ByteCount outputBufferLength,
                        ByteCount* actualOutputLength);
// Every conversion starts from the initial state, so there is no context to clear.
OSStatus TECClearConverterContextInfo(TECObjectRef encodingConverter);
OSStatus TECDisposeConverter(TECObjectRef newEncodingConverter);

// Whether the byte at textOffset is a single byte, the first or the last byte of a two-byte
// character in the given script, judged from the bytes before it in textBuf.
// smSystemScript and smCurrentScript stand for the script of the application encoding.
SInt16 CharacterByteType(const char* textBuf, SInt16 textOffset, ScriptCode script);
// The same with an offset of any width, for texts longer than 32767 bytes.
SInt16 CharacterByteTypeAt(const char* textBuf, unsigned long textOffset, ScriptCode script);

// The decimal text of a 32-bit number as a Pascal string ("-" for negative numbers).
void NumToString(SInt32 theNum, unsigned char* theString);
