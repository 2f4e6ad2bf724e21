// Bounded copies, appends, comparisons and formatting of 8-bit and 16-bit strings. Each
// takes the whole size of the destination buffer and cuts the text to fit, always leaving it
// terminated when the size is not 0.
#pragma once

#include "platform/types.h"

#include <cstddef>

// Copies at most size - 1 bytes of src; returns the length of src (>= size means cut).
std::size_t safe_strcpy(char* dst, const char* src, std::size_t size);
// Appends src so that dst holds at most size - 1 bytes; returns the length it tried to make:
// the initial length of dst (at most size) plus the length of src.
std::size_t safe_strcat(char* dst, const char* src, std::size_t size);
// Compares at most n bytes like strncmp; -1, 0 or 1.
short safe_strcmp(const char* a, const char* b, std::size_t n);
// printf-style formatting cut to size - 1 bytes; returns the length of the whole text.
int safe_sprintf(char* dst, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The same for zero-terminated 16-bit strings; size counts units.
void safe_u16strcpy(UInt16* dst, const UInt16* src, UInt16 size);
// Appends nothing when dst has no terminator among its first size units.
void safe_u16strcat(UInt16* dst, const UInt16* src, UInt16 size);
