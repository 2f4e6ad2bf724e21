// Process-wide state of the text encoding area and the iconv names of the encodings it knows.
#pragma once

#include "platform/text_encoding.h"

namespace velto::platform {

TextEncoding ApplicationTextEncoding();
// The iconv name of an encoding, or null when the platform cannot convert it.
const char* IconvNameOfEncoding(TextEncoding encoding);
// The iconv name of UTF-16 in this machine's byte order.
const char* IconvNativeUTF16();
// Whether a byte can begin a two-byte character of the script (false for one-byte scripts).
bool IsLeadByteOfScript(unsigned char byte, ScriptCode script);
// The script of a Mac encoding (smRoman for 8-bit ones).
ScriptCode ScriptOfEncoding(TextEncoding encoding);
// The script whose Mac encoding is nearest the application encoding (smRoman for 8-bit ones).
ScriptCode ApplicationScript();
// Clears the TEC converters' test settings.
void ResetTECState();

}  // namespace velto::platform
