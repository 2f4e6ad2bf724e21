// Character classes and small text searches shared by the parts of the XML document class.
#pragma once

#include <cstring>
#include <string>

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

// Scans one node of markup at text[n] (Node types of CMarkupSTL); 0 at the end, at an end tag
// or for an unfinished node. *pnNext is set after the node (left at n for elements).
int ParseNode(const char* text, int nLength, int n, int* pnNext);

}  // namespace markup_stl_chars
