// The layout engine's links to the text library and to the platform's text encoding: the one
// global string dictionary through which every literal is resolved, its population from lines,
// buffers and files, lookups that give UTF-8 without accelerator marks and with numbered
// parameters replaced, conversions between UTF-8 and the application's 8-bit encoding, and a
// CRC-32 variant.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "korvan/dictionary.h"
#include "layout/expression/linear_ptr.h"
#include "platform/cf_string.h"
#include "platform/files.h"

namespace velto::tolv {

// Created empty at load, deleted at unload; null after UUtilities::ClearDictionary until the
// next populate or lookup makes a new empty one.
extern linear_ptr<korvan::Dictionary> gDictionary;

class UUtilities {
 public:
  // The reflected CRC-32 table of the polynomial 0xEDB88320.
  static const std::array<uint32_t, 256> sCRCTable;

  // Replaces the global dictionary by a new empty one.
  static void AllocateDictionary();
  // Deletes the global dictionary and leaves the pointer null.
  static void ClearDictionary();

  // Each merges into the global dictionary; a key already present takes the new value. A
  // std::exception while merging is swallowed (the entries merged before it stay); any other
  // exception becomes a std::logic_error.
  static void PopulateDictionary(const std::list<std::string>& lines);
  // The whole data fork of the file, text or binary dictionary data. A file that cannot be
  // opened, is too large to hold in memory or cannot be read whole merges nothing.
  static void PopulateDictionary(const FSRef& file);
  static void PopulateDictionary(const char* data, unsigned long size);
  // Where the last merge of binary dictionary data stopped at a bad field (the entries before
  // it stay merged), as an offset from the data's first byte; -1 when it read to the end.
  static long DictionaryDamageOffset();

  // The literal ("$$$key=default") resolved in the global dictionary, else in the text
  // library's main dictionary, else to its default text, as UTF-8 with accelerator marks
  // removed. A null or empty literal gives "" without touching the dictionary.
  static std::string ZStringLookup(const char* literal);
  // The same with "^0", "^1", ... replaced by the values in order (after the accelerators are
  // removed, so marks inside the values stay).
  static std::string ZStringLookupAndReplace(const char* literal,
                                             const std::list<std::string>& values);
  // Only the low 8 bits of the index count.
  static std::string ZStringLookupAndReplaceByIndex(const char* literal, unsigned short index,
                                                    const std::string& value);

  // Text in the application's encoding (that of the system font's script) to UTF-8; "" when
  // it cannot be converted.
  static std::string PlatformToUTF8(const std::string& text);
  // UTF-8 to the application's encoding; a character the encoding cannot hold becomes "?".
  static std::string UTF8ToPlatform(const std::string& text);

  // Starts at 0xFFFFFFFF and applies no final complement: the complement of the standard
  // CRC-32 of the bytes.
  static uint32_t CalculateBufferCRC(unsigned long length, const unsigned char* data);
};

// Merges one dictionary line; a carriage return in it is kept as the "#{endl}" reference.
// Catches nothing.
void AddStringToDictionary(const std::string& line);

// The string's text as UTF-8, up to (not including) its first NUL character.
void MacCFStringToUTF8(CFStringRef string, std::string& out);

}  // namespace velto::tolv
