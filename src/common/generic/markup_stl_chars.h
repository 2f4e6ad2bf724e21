// Character classes and small text searches shared by the parts of the XML document class.
#pragma once

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace markup_stl_chars {

// Blanks of the markup: space, tab, line feed, carriage return.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters that end a token of a tag, each also a token of its own.
struct DelimiterTable {
  bool table[256] = {};
  constexpr DelimiterTable() {
    for (char c : {' ', '\t', '\n', '\r', '<', '>', '=', '\\', '/', '?', '!'})
      table[static_cast<unsigned char>(c)] = true;
  }
};
inline constexpr DelimiterTable kDelimiters{};
inline bool IsDelimiter(char c) {
  return kDelimiters.table[static_cast<unsigned char>(c)];
}

// Whether a token of nLen bytes names szName (nNameLen bytes): the token is the start of the name
// and the name ends there or goes on with ' ', '=', '/' or '[', so that a path step such as
// "item[2]" or "a/b" names item or a.
inline bool TokenNames(const char* token, std::size_t nLen, const char* szName,
                       std::size_t nNameLen) {
  if (nNameLen < nLen || std::memcmp(token, szName, nLen) != 0) return false;
  const char cNext = szName[nLen];
  return cNext == '\0' || cNext == ' ' || cNext == '=' || cNext == '/' || cNext == '[';
}

// Offset of the first occurrence of needle in text[from, to), or -1.
inline int FindText(const char* text, int from, int to, const char* needle) {
  const std::size_t n = std::strlen(needle);
  if (from < 0 || to <= from || static_cast<std::size_t>(to - from) < n) return -1;
  const void* hit = memmem(text + from, static_cast<std::size_t>(to - from), needle, n);
  return hit ? static_cast<int>(static_cast<const char*>(hit) - text) : -1;
}

// Offset of the first c in text[from, to), or -1.
inline int FindChar(const char* text, int from, int to, char c) {
  if (from < 0 || to <= from) return -1;
  const void* hit = std::memchr(text + from, c, static_cast<std::size_t>(to - from));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - text) : -1;
}

// FindChar for the short distances between and inside the tags of typical markup: a few bytes
// are looked at directly before the library search takes over.
inline int FindCharNear(const char* text, int from, int to, char c) {
  const int nNear = to - from > 16 ? from + 16 : to;
  for (int i = from; i < nNear; ++i)
    if (text[i] == c) return i;
  return nNear < to ? FindChar(text, nNear, to, c) : -1;
}

// The searches below read whole 16-byte blocks while a block ends before nReadable (for a
// document, its size plus the terminating NUL), and single bytes after that.
#if defined(__SSE2__)
inline int FirstInBlock(__m128i hits) {
  return __builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}
inline bool AnyInBlock(__m128i hits) {
  return _mm_movemask_epi8(hits) != 0;
}
#endif

// Offset of the first delimiter in text[from, to), or to.
inline int SkipToDelimiter(const char* text, int from, int to, int nReadable) {
#if defined(__SSE2__)
  // The delimiters: tab, line feed, carriage return, space, '!', '/', '<' to '?', backslash.
  const __m128i k3C = _mm_set1_epi8(0x3C), kFC = _mm_set1_epi8(static_cast<char>(0xFC));
  const __m128i k20 = _mm_set1_epi8(0x20), kFE = _mm_set1_epi8(static_cast<char>(0xFE));
  for (; from < to && from + 16 <= nReadable; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    __m128i hits = _mm_cmpeq_epi8(_mm_and_si128(v, kFC), k3C);
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_and_si128(v, kFE), k20));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('/')));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    if (AnyInBlock(hits)) {
      const int n = from + FirstInBlock(hits);
      return n < to ? n : to;
    }
  }
#endif
  while (from < to && !IsDelimiter(text[from])) ++from;
  return from;
}

// Offset of the first c in text[from, to), or -1.
inline int FindCharInBlocks(const char* text, int from, int to, int nReadable, char c) {
#if defined(__SSE2__)
  const __m128i kC = _mm_set1_epi8(c);
  for (; from < to && from + 16 <= nReadable; from += 16) {
    const __m128i hits =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from)), kC);
    if (AnyInBlock(hits)) {
      const int n = from + FirstInBlock(hits);
      return n < to ? n : -1;
    }
  }
#endif
  for (; from < to; ++from)
    if (text[from] == c) return from;
  return -1;
}

// FindChar for the distances between and inside the tags of typical markup, mostly short: one
// block is looked at before the library search takes over.
inline int FindCharSoon(const char* text, int from, int to, int nReadable, char c) {
  // Often the very next character, as between the tags of "<a><b>".
  if (from < to && text[from] == c) return from;
#if defined(__SSE2__)
  if (from < to && from + 16 <= nReadable) {
    const __m128i hits = _mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from)), _mm_set1_epi8(c));
    if (AnyInBlock(hits)) {
      const int n = from + FirstInBlock(hits);
      return n < to ? n : -1;
    }
    return from + 16 < to ? FindChar(text, from + 16, to, c) : -1;
  }
#endif
  return FindCharNear(text, from, to, c);
}

// Offset of the closing quote c in text[from, to), or -1; *pbAmpersand tells whether an '&' comes
// before it (before to when there is none).
inline int FindQuote(const char* text, int from, int to, int nReadable, char c, bool* pbAmpersand) {
  bool bAmpersand = false;
#if defined(__SSE2__)
  const __m128i kC = _mm_set1_epi8(c), kAmp = _mm_set1_epi8('&');
  for (; from < to && from + 16 <= nReadable; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    const unsigned nQuotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, kC)));
    const unsigned nAmps = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, kAmp)));
    const int nRoom = to - from < 16 ? to - from : 16;
    const unsigned nInside = nRoom == 16 ? 0xFFFFu : (1u << nRoom) - 1;
    if (nQuotes & nInside) {
      const int n = __builtin_ctz(nQuotes & nInside);
      *pbAmpersand = bAmpersand || (nAmps & ((1u << n) - 1)) != 0;
      return from + n;
    }
    bAmpersand = bAmpersand || (nAmps & nInside) != 0;
    if (nRoom < 16) {
      *pbAmpersand = bAmpersand;
      return -1;
    }
  }
#endif
  for (; from < to; ++from) {
    if (text[from] == c) {
      *pbAmpersand = bAmpersand;
      return from;
    }
    bAmpersand = bAmpersand || text[from] == '&';
  }
  *pbAmpersand = bAmpersand;
  return -1;
}

// Scans one node of markup at text[n] (Node types of CMarkupSTL); 0 at the end, at an end tag
// or for an unfinished node. *pnNext is set after the node (left at n for elements).
int ParseNode(const char* text, int nLength, int n, int* pnNext);

}  // namespace markup_stl_chars
