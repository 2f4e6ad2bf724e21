// Script Manager calls: byte classes of double-byte scripts and number text.
#include "platform/text_encoding.h"

#include "text_encoding_state.h"

#include <cstdint>

namespace {

ScriptCode ResolveScript(ScriptCode script) {
  if (script != smSystemScript && script != smCurrentScript) return script;
  return velto::platform::ApplicationScript();
}

}  // namespace

SInt16 CharacterByteTypeAt(const char* textBuf, unsigned long textOffset, ScriptCode script) {
  if (textBuf == nullptr) return smSingleByte;
  script = ResolveScript(script);
  const auto* bytes = reinterpret_cast<const unsigned char*>(textBuf);
  // A run of lead-capable bytes right before the offset pairs up from its start: an odd run
  // leaves the byte at the offset as the second byte of a pair. The walk back stops at the
  // first byte that cannot lead, since a character always begins right after it.
  unsigned long run = 0;
  while (run < textOffset &&
         velto::platform::IsLeadByteOfScript(bytes[textOffset - run - 1], script)) {
    ++run;
  }
  if (run % 2 == 1) return smLastByte;
  return velto::platform::IsLeadByteOfScript(bytes[textOffset], script) ? smFirstByte
                                                                        : smSingleByte;
}

SInt16 CharacterByteType(const char* textBuf, SInt16 textOffset, ScriptCode script) {
  if (textOffset < 0) return smSingleByte;
  return CharacterByteTypeAt(textBuf, static_cast<unsigned long>(textOffset), script);
}

void NumToString(SInt32 theNum, unsigned char* theString) {
  if (theString == nullptr) return;
  // Widened so that the most negative number has a magnitude too.
  std::int64_t value = theNum;
  char digits[12];
  int count = 0;
  const bool negative = value < 0;
  if (negative) value = -value;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  unsigned char length = 0;
  if (negative) theString[++length] = '-';
  while (count > 0) theString[++length] = static_cast<unsigned char>(digits[--count]);
  theString[0] = length;
}
