/*
 * Copies, joins, compares and formats strings against a fixed buffer size. The 8-bit copy and
 * append measure the source before writing and move bytes with memmove, so source and destination
 * may overlap. Their result is the untruncated length, which lets a caller detect a cut. The
 * 16-bit pair goes unit by unit and reports nothing.
 */
#include "generic/safe_string.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

std::size_t safe_strcpy(char* dst, const char* src, std::size_t size) {
  std::size_t length = src != nullptr ? std::strlen(src) : 0;
  if (dst == nullptr || size == 0) return length;
  // With size 4 and "abcdef", count is 3: dst becomes "abc" and the result is 6.
  std::size_t count = length < size ? length : size - 1;
  if (count > 0) std::memmove(dst, src, count);
  dst[count] = '\0';
  return length;
}

std::size_t safe_strcat(char* dst, const char* src, std::size_t size) {
  std::size_t added = src != nullptr ? std::strlen(src) : 0;
  if (dst == nullptr) return added;
  std::size_t present = strnlen(dst, size);
  if (present == size) return size + added;  // no terminator: no room to append
  // Size 0 has already returned above, since present is then 0 too, so this subtraction cannot
  // wrap.
  std::size_t room = size - present - 1;
  std::size_t count = added < room ? added : room;
  if (count > 0) std::memmove(dst + present, src, count);
  dst[present + count] = '\0';
  return present + added;
}

short safe_strcmp(const char* a, const char* b, std::size_t n) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  // Only the sign: a byte difference narrowed to 16 bits could otherwise read as 0.
  int result = std::strncmp(a, b, n);
  return static_cast<short>(result < 0 ? -1 : result > 0 ? 1 : 0);
}

int safe_sprintf(char* dst, std::size_t size, const char* format, ...) {
  if (format == nullptr) {
    if (dst != nullptr && size > 0) dst[0] = '\0';
    return 0;
  }
  if (dst == nullptr) size = 0;
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(dst, size, format, arguments);
  va_end(arguments);
  // A negative length means formatting failed, so the buffer is emptied rather than left with
  // partial text.
  if (length < 0 && size > 0) dst[0] = '\0';
  return length;
}

void safe_u16strcpy(UInt16* dst, const UInt16* src, UInt16 size) {
  if (dst == nullptr || size == 0) return;
  if (src == nullptr) {
    dst[0] = 0;
    return;
  }
  for (UInt16 i = 0; i < size; ++i) {
    dst[i] = src[i];
    if (src[i] == 0) return;
  }
  // Reached only when size units were copied without meeting a zero; the last one gives way to the
  // terminator.
  dst[size - 1] = 0;
}

void safe_u16strcat(UInt16* dst, const UInt16* src, UInt16 size) {
  if (dst == nullptr || src == nullptr) return;
  UInt16 end = 0;
  while (end < size && dst[end] != 0) ++end;
  if (end == size) return;
  for (UInt16 i = end; i < size; ++i) {
    dst[i] = src[i - end];
    if (dst[i] == 0) return;
  }
  dst[size - 1] = 0;
}
