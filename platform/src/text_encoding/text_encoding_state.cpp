/*
 * Keeps one process-wide application encoding and answers fixed questions about encodings and
 * scripts. An encoding is first reduced to its base by GetTextEncodingBase, so variants of one
 * base share an iconv name and a script. ApplicationScript passes the stored encoding through
 * ScriptOfEncoding, and the functions in the testing namespace are the ones that change it.
 */
#include "text_encoding_state.h"

#include "platform/testing/text_encoding.h"

#include <bit>

namespace velto::platform {
namespace {

TextEncoding gApplicationEncoding = kTextEncodingMacRoman;

struct EncodingName {
  TextEncodingBase base;
  const char* iconvName;
};

// The Mac double-byte encodings are stood in for by their closest iconv relatives.
constexpr EncodingName kEncodingNames[] = {
    {kTextEncodingMacRoman, "MACINTOSH"},    {kTextEncodingMacJapanese, "SHIFT_JIS"},
    {kTextEncodingMacChineseTrad, "BIG5"},   {kTextEncodingMacKorean, "EUC-KR"},
    {kTextEncodingMacChineseSimp, "GB2312"}, {kTextEncodingISOLatin1, "ISO-8859-1"},
    {kTextEncodingWindowsLatin1, "CP1252"},
};

}  // namespace

TextEncoding ApplicationTextEncoding() {
  return gApplicationEncoding;
}

const char* IconvNameOfEncoding(TextEncoding encoding) {
  const TextEncodingBase base = GetTextEncodingBase(encoding);
  for (const EncodingName& name : kEncodingNames) {
    if (name.base == base) return name.iconvName;
  }
  return nullptr;
}

const char* IconvNativeUTF16() {
  // The byte order is spelled out because plain "UTF-16" lets iconv expect or write a byte order
  // mark.
  return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

bool IsLeadByteOfScript(unsigned char byte, ScriptCode script) {
  switch (script) {
    case smJapanese:
      // The gap holds Shift_JIS's one-byte half-width katakana: 0xB1 stands alone, while 0x83
      // opens a pair.
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case smTradChinese:
      return byte >= 0x81 && byte <= 0xFE;
    case smKorean:
    case smSimpChinese:
      return byte >= 0xA1 && byte <= 0xFE;
    default:
      return false;
  }
}

ScriptCode ApplicationScript() {
  return ScriptOfEncoding(gApplicationEncoding);
}

ScriptCode ScriptOfEncoding(TextEncoding encoding) {
  const TextEncodingBase base = GetTextEncodingBase(encoding);
  switch (base) {
    case kTextEncodingMacJapanese:
    case kTextEncodingMacChineseTrad:
    case kTextEncodingMacKorean:
    case kTextEncodingMacChineseSimp:
      // The cast works because these Mac encodings have the same numbers as their scripts.
      return static_cast<ScriptCode>(base);
    default:
      return smRoman;
  }
}

namespace testing {

void SetApplicationTextEncoding(TextEncoding encoding) {
  gApplicationEncoding = encoding;
}
void ResetTextEncoding() {
  gApplicationEncoding = kTextEncodingMacRoman;
  ResetTECState();
}

}  // namespace testing
}  // namespace velto::platform

TextEncoding GetApplicationTextEncoding() {
  return velto::platform::ApplicationTextEncoding();
}
