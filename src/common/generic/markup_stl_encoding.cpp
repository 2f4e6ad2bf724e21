// The XML document's encodings: UTF-8 and UTF-16, base64, and the C library's locale encoding.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "generic/markup_stl.h"
#include "generic/markup_stl_utf.h"

namespace {

// Stands in for a lone surrogate when UTF-16 is turned into UTF-8. The other conversions here use
// '?'.
constexpr unsigned kReplacement = 0xFFFD;

bool IsSurrogate(unsigned v) {
  return v >= 0xD800 && v <= 0xDFFF;
}

int Utf8Length(unsigned v) {
  return v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : 4;
}

// nLen has to be Utf8Length(v). The continuation bytes are filled from the back, six bits each,
// and what is left goes into the lead byte. U+20AC with length 3 gives AC, then 82, then E2: the
// bytes E2 82 AC.
void PutUtf8(char* out, unsigned v, int nLen) {
  static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  for (int i = nLen - 1; i > 0; --i) {
    out[i] = static_cast<char>(0x80 | (v & 0x3F));
    v >>= 6;
  }
  out[0] = static_cast<char>(kLead[nLen] | v);
}

// Decodes one character of UTF-8 at *pn; malformed input (a stray continuation byte, an
// overlong form, an encoded NUL or surrogate, a value beyond U+10FFFF, a truncated sequence)
// answers '?' having consumed the bytes that belonged to it.
unsigned DecodeUtf8(const unsigned char* s, int nLength, int* pn) {
  int n = *pn;
  const unsigned c = s[n++];
  if (c < 0x80) {
    *pn = n;
    return c;
  }
  int nExtra;
  unsigned v;
  // A stray continuation byte or a lead of F8 and above uses up one byte, so decoding makes
  // progress on any input.
  if (c < 0xC0 || c >= 0xF8) {
    *pn = n;
    return '?';
  } else if (!(c & 0x20)) {
    nExtra = 1;
    v = c & 0x1F;
  } else if (!(c & 0x10)) {
    nExtra = 2;
    v = c & 0x0F;
  } else {
    nExtra = 3;
    v = c & 0x07;
  }
  for (int i = 0; i < nExtra; ++i) {
    // A missing continuation byte ends the sequence; the byte is read again as a lead.
    if (n >= nLength || (s[n] & 0xC0) != 0x80) {
      *pn = n;
      return '?';
    }
    v = (v << 6) | (s[n++] & 0x3F);
  }
  *pn = n;
  // The smallest value that needs each number of continuation bytes; anything lower is an overlong
  // form. C0 80 decodes to 0, which is below 0x80, and answers '?' for both bytes together.
  static const unsigned kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (v < kMinimum[nExtra] || IsSurrogate(v) || v > 0x10FFFF) return '?';
  return v;
}

// The wide characters of the C library from UTF-16 units (no lone surrogates in them).
std::wstring WideFromUtf16(const std::vector<unsigned short>& units) {
  std::wstring wide;
  wide.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    unsigned v = units[i];
    if (v >= 0xD800 && v <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // The high half gives the upper ten bits and the low half the lower ten: D83D DE00 is
      // 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i uses up the second unit.
      v = 0x10000 + ((v - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (IsSurrogate(v)) {
      v = '?';
    }
    wide += static_cast<wchar_t>(v);
  }
  return wide;
}

}  // namespace

void markup_stl_utf::AppendUtf8(std::string& out, unsigned value) {
  char buffer[4];
  const int nLen = Utf8Length(value);
  PutUtf8(buffer, value, nLen);
  out.append(buffer, static_cast<std::size_t>(nLen));
}

std::size_t markup_stl_utf::Utf16ToUtf8(char* out, const unsigned short* units, std::size_t nUnits,
                                        std::size_t nCapacity) {
  // With a null out nothing is written and nCapacity is ignored, so the full size is answered.
  // Otherwise the loop stops before the first character that does not fit whole, so the output
  // does not end in part of a character.
  std::size_t nBytes = 0;
  for (std::size_t i = 0; i < nUnits; ++i) {
    unsigned v = units[i];
    if (v >= 0xD800 && v <= 0xDBFF && i + 1 < nUnits && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      v = 0x10000 + ((v - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (IsSurrogate(v)) {
      v = kReplacement;
    }
    const int nLen = Utf8Length(v);
    if (out) {
      if (nBytes + static_cast<std::size_t>(nLen) > nCapacity) break;
      PutUtf8(out + nBytes, v, nLen);
    }
    nBytes += static_cast<std::size_t>(nLen);
  }
  return nBytes;
}

int CMarkupSTL::UTF16To8(char* pszUTF8, const unsigned short* pwszUTF16, int nUTF8Count) {
  if (!pwszUTF16) return 0;
  std::size_t nUnits = 0;
  while (pwszUTF16[nUnits]) ++nUnits;
  // A buffer with a count of 0 or less gives a capacity of 0: nothing is written and the answer is
  // 0. To learn the size, pass a null buffer.
  const std::size_t nCapacity =
      pszUTF8 && nUTF8Count > 0 ? static_cast<std::size_t>(nUTF8Count) : 0;
  const std::size_t nBytes = markup_stl_utf::Utf16ToUtf8(pszUTF8, pwszUTF16, nUnits, nCapacity);
  // The terminator is written when there is room and is not counted in the answer. A buffer of
  // exactly the needed size is left without one.
  if (pszUTF8 && nBytes < nCapacity) pszUTF8[nBytes] = '\0';
  return nBytes > INT_MAX ? INT_MAX : static_cast<int>(nBytes);
}

// Converts at most nUTF8Count bytes, stopping at a NUL, which is written (and counted) as a 0
// unit, so that a count taken with out null is always room enough for the conversion.
int CMarkupSTL::UTF8To16(unsigned short* pwszUTF16, const char* pszUTF8, int nUTF8Count) {
  if (!pszUTF8) return 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(pszUTF8);
  int nUnits = 0;
  int n = 0;
  while (n < nUTF8Count) {
    // An encoded NUL such as C0 80 decodes to '?', so a 0 unit can come from here alone.
    if (s[n] == 0) {
      if (pwszUTF16) pwszUTF16[nUnits] = 0;
      ++nUnits;
      break;
    }
    const unsigned v = DecodeUtf8(s, nUTF8Count, &n);
    if (v > 0xFFFF) {
      if (pwszUTF16) {
        // The reverse of joining a pair: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D
        // give D83D and lower ten 0x200 give DE00. DecodeUtf8 does not answer surrogates, so
        // single units below are whole characters.
        pwszUTF16[nUnits] = static_cast<unsigned short>(0xD800 + (((v - 0x10000) >> 10) & 0x3FF));
        pwszUTF16[nUnits + 1] = static_cast<unsigned short>(0xDC00 + (v & 0x3FF));
      }
      nUnits += 2;
    } else {
      if (pwszUTF16) pwszUTF16[nUnits] = static_cast<unsigned short>(v);
      ++nUnits;
    }
  }
  return nUnits;
}

// ---------------------------------------------------------------------------------------------
// Base64

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reverse lookup built at compile time, with -1 for each byte outside the alphabet.
struct Base64Table {
  signed char value[256];
  constexpr Base64Table() : value() {
    for (int i = 0; i < 256; ++i) value[i] = -1;
    for (int i = 0; i < 64; ++i)
      value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
  }
};
constexpr Base64Table kBase64Values{};

bool IsBase64Space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// The text starts with a line break and is split after every 64 characters, which is 48 bytes of
// data. Null or empty input gives the line break alone.
std::string CMarkupSTL::EncodeBase64(const unsigned char* pData, int nLength) {
  std::string out = "\r\n";
  if (!pData || nLength <= 0) return out;
  const std::size_t nLen = static_cast<std::size_t>(nLength);
  out.reserve(2 + (nLen + 2) / 3 * 4 + (nLen / 48 + 2) * 2);
  int nLineChars = 0;
  std::size_t i = 0;
  for (; i + 3 <= nLen; i += 3) {
    const unsigned v = (pData[i] << 16) | (pData[i + 1] << 8) | pData[i + 2];
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += kBase64Alphabet[(v >> 6) & 63];
    out += kBase64Alphabet[v & 63];
    nLineChars += 4;
    if (nLineChars == 64) {
      out += "\r\n";
      nLineChars = 0;
    }
  }
  // One or two bytes are left over and padded with '='. The single byte 4D gives v = 4D0000, whose
  // first two groups are 19 and 16: "TQ==". A line break follows this group, while data that
  // divides evenly by 3 ends without one unless its last line is full.
  if (i < nLen) {
    const bool bTwo = i + 1 < nLen;
    const unsigned v = (pData[i] << 16) | (bTwo ? pData[i + 1] << 8 : 0);
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += bTwo ? kBase64Alphabet[(v >> 6) & 63] : '=';
    out += '=';
    out += "\r\n";
  }
  return out;
}

// Every white-space character is skipped; each group of four counted characters gives three
// bytes less the fill characters of that group, and a group that would not fit answers 0.
int CMarkupSTL::DecodeBase64(const std::string& strBase64, unsigned char* pBuffer, int nBufferLen) {
  // A buffer length of 0 asks for a size. The answer is an upper bound and not the exact length: 8
  // characters give 9, though they decode to 6 bytes at most.
  if (nBufferLen == 0) {
    const std::size_t nSize = strBase64.size() / 4 * 3 + 3;
    return nSize > INT_MAX ? INT_MAX : static_cast<int>(nSize);
  }
  if (!pBuffer || nBufferLen < 0) return 0;
  int nOut = 0;
  unsigned nBits = 0;
  int nChars = 0;
  int nFill = 0;
  for (const char c : strBase64) {
    if (IsBase64Space(c)) continue;
    int v = kBase64Values.value[static_cast<unsigned char>(c)];
    if (c == '=') ++nFill;
    // Fill characters and any others outside the alphabet count as a place in the group with zero
    // bits, so the groups stay aligned.
    if (v < 0) v = 0;
    nBits = (nBits << 6) | static_cast<unsigned>(v);
    if (++nChars < 4) continue;
    // For "TQ==" nFill is 2, so one byte is taken, the top one of the 24 bits: 4D.
    const int nBytes = nFill >= 3 ? 0 : 3 - nFill;
    // Earlier groups have already been written to the buffer when this answers 0.
    if (nOut + nBytes > nBufferLen) return 0;
    for (int i = 0; i < nBytes; ++i)
      pBuffer[nOut++] = static_cast<unsigned char>((nBits >> (16 - 8 * i)) & 0xFF);
    nBits = 0;
    nChars = 0;
    nFill = 0;
  }
  // An incomplete group at the end gives no bytes.
  return nOut;
}

// ---------------------------------------------------------------------------------------------
// The C library's multibyte encoding of the current locale. A character the locale cannot
// represent (or a byte that is no character in it) becomes '?', so nothing else is lost.

std::string CMarkupSTL::UTF8ToA(const char* szUTF8) {
  if (!szUTF8) return std::string();
  const std::size_t nLen = std::strlen(szUTF8);
  const int nIn = nLen > INT_MAX ? INT_MAX : static_cast<int>(nLen);
  std::vector<unsigned short> units(static_cast<std::size_t>(UTF8To16(nullptr, szUTF8, nIn)));
  UTF8To16(units.data(), szUTF8, nIn);
  const std::wstring wide = WideFromUtf16(units);
  // This fails as a whole if a single character has no form in the locale. The common case ends
  // here; the loop below then converts one character at a time to replace just those that fail.
  const std::size_t nBytes = std::wcstombs(nullptr, wide.c_str(), 0);
  if (nBytes != static_cast<std::size_t>(-1)) {
    std::vector<char> buffer(nBytes + 1);
    std::wcstombs(buffer.data(), wide.c_str(), nBytes + 1);
    return std::string(buffer.data(), nBytes);
  }
  std::string out;
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (const wchar_t wc : wide) {
    const std::size_t n = std::wcrtomb(buffer, wc, &state);
    if (n == static_cast<std::size_t>(-1)) {
      // The conversion state is unspecified after an error, so it starts afresh for the next
      // character.
      state = std::mbstate_t{};
      out += '?';
    } else {
      out.append(buffer, n);
    }
  }
  return out;
}

std::string CMarkupSTL::AToUTF8(const char* szText) {
  if (!szText) return std::string();
  std::wstring wide;
  const std::size_t nChars = std::mbstowcs(nullptr, szText, 0);
  if (nChars != static_cast<std::size_t>(-1)) {
    // One more for the terminator that mbstowcs writes, cut off again below.
    wide.resize(nChars + 1);
    std::mbstowcs(wide.data(), szText, nChars + 1);
    wide.resize(nChars);
  } else {
    std::mbstate_t state{};
    const char* p = szText;
    std::size_t nLeft = std::strlen(szText);
    while (nLeft > 0) {
      wchar_t wc = 0;
      const std::size_t n = std::mbrtowc(&wc, p, nLeft, &state);
      if (n == 0) break;
      // Both an invalid and a truncated sequence give one '?' and skip one byte, so reading
      // resumes at the next byte with a fresh state.
      if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
        state = std::mbstate_t{};
        wide += L'?';
        ++p;
        --nLeft;
        continue;
      }
      wide += wc;
      p += n;
      nLeft -= n;
    }
  }
  std::vector<unsigned short> units;
  units.reserve(wide.size() + 1);
  for (const wchar_t wc : wide) {
    unsigned v = static_cast<unsigned>(wc);
    // Values that UTF-16 cannot carry are replaced before the split into pairs below.
    if (IsSurrogate(v) || v > 0x10FFFF) v = '?';
    if (v > 0xFFFF) {
      units.push_back(static_cast<unsigned short>(0xD800 + ((v - 0x10000) >> 10)));
      units.push_back(static_cast<unsigned short>(0xDC00 + (v & 0x3FF)));
    } else {
      units.push_back(static_cast<unsigned short>(v));
    }
  }
  // UTF16To8 finds the end of its input by this 0 unit.
  units.push_back(0);
  std::string out(static_cast<std::size_t>(UTF16To8(nullptr, units.data(), 0)), '\0');
  // The string has exactly the counted size, so UTF16To8 fills it and writes no terminator into
  // it.
  UTF16To8(out.data(), units.data(), static_cast<int>(out.size()));
  return out;
}
