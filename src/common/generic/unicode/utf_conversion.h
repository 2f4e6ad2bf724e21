// UTF-8 <-> UTF-16 conversion of ranges and whole strings that reports ill-formed input by
// throwing illegal_utf_sequence. The flag lenient lets surrogate code points and unpaired
// surrogates through instead of failing.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace velto::ruk::gen {

class illegal_utf_sequence : public std::runtime_error {
 public:
  explicit illegal_utf_sequence(const char* message) : std::runtime_error(message) {}
};

// Converts as much of the source range as fits into the destination range and returns the
// positions reached; the caller goes on from there. An empty source returns at once; an
// empty destination throws "Empty target buffer.".
std::pair<char const*, unsigned short*> convert_utf(char const* sourceBegin, char const* sourceEnd,
                                                    unsigned short* targetBegin,
                                                    unsigned short* targetEnd, bool lenient);
std::pair<unsigned short const*, char*> convert_utf(unsigned short const* sourceBegin,
                                                    unsigned short const* sourceEnd,
                                                    char* targetBegin, char* targetEnd,
                                                    bool lenient);

// Whole strings. A UTF-8 string that ends inside a sequence throws "Bad UTF-8 sequence.".
std::string convert_utf(const std::basic_string<unsigned short>& utf16, bool lenient);
std::basic_string<unsigned short> convert_utf(const std::string& utf8, bool lenient);

}  // namespace velto::ruk::gen
