/*
 * Checks bounded copy, append, compare and format functions for char and 16-bit strings, and the
 * decimal text of an int. For the char functions that write, size covers the terminator too, and
 * the result is the length the uncut text would have, so a result of size or more tells the caller
 * that text was lost. The 16-bit functions are judged by the buffer alone. Most buffers are filled
 * with a marker first, so that a write beyond the permitted size shows.
 */
#include "generic/safe_string.h"
#include "generic/integer_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(SafeStrcpy, CutsAndReportsTheSourceLength) {
  struct Case {
    const char* src;
    std::size_t size;
    std::string expected;
    // The length of src, not of the copy: "abcd" into 4 bytes leaves "abc" and gives 4, while
    // "abc" fits and gives 3.
    std::size_t result;
  };
  const Case cases[] = {
      {"abcdef", 4, "abc", 6}, {"abc", 4, "abc", 3}, {"abcd", 4, "abc", 4},
      {"", 4, "", 0},          {"abc", 1, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.src) + "/" + std::to_string(c.size));
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(safe_strcpy(buffer, c.src, c.size), c.result);
    EXPECT_EQ(std::string(buffer), c.expected);
    EXPECT_EQ(buffer[c.size], '#');  // nothing beyond the buffer
  }
  char untouched = '#';
  // With size 0 there is no room even for a terminator, so nothing is written, yet the source
  // length still comes back.
  EXPECT_EQ(safe_strcpy(&untouched, "abc", 0), 3u);
  EXPECT_EQ(untouched, '#');
}

TEST(SafeStrcat, AppendsWithinTheBuffer) {
  struct Case {
    const char* initial;
    const char* src;
    std::size_t size;
    std::string expected;
    // Length of initial plus length of src: "abcde" and "fghij" give 10, although 8 bytes leave
    // room for just "fg" and the terminator.
    std::size_t result;
  };
  const Case cases[] = {
      {"abcde", "fghij", 8, "abcdefg", 10},
      {"ab", "cd", 8, "abcd", 4},
      {"abcdefg", "xyz", 8, "abcdefg", 10},
      {"", "xyz", 2, "x", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.initial);
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    std::strcpy(buffer, c.initial);
    EXPECT_EQ(safe_strcat(buffer, c.src, c.size), c.result);
    EXPECT_EQ(std::string(buffer), c.expected);
  }
  // No terminator in the buffer: nothing is appended and nothing is written.
  char full[4] = {'a', 'b', 'c', 'd'};
  // Without a terminator the whole size counts as the existing length: 4 + 2 gives 6.
  EXPECT_EQ(safe_strcat(full, "xy", sizeof(full)), 6u);
  EXPECT_EQ(std::string(full, 4), "abcd");
}

TEST(SafeStrcmp, GivesOnlyTheSign) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t n;
    short result;
  };
  // The result is the sign alone, whatever magnitude the C library's comparison gives.
  const Case cases[] = {
      {"abc", "abd", 3, -1}, {"abd", "abc", 3, 1},   {"abc", "abd", 2, 0}, {"abc", "abc", 9, 0},
      {"", "a", 1, -1},      {"\xff", "\x01", 1, 1}, {"a", "", 1, 1},      {"abc", "xyz", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    // Bytes compare as unsigned, so 0xFF is above 0x01 even where char is signed. A count of 0
    // makes any two strings equal, and a count beyond the terminator stops there.
    EXPECT_EQ(safe_strcmp(c.a, c.b, c.n), c.result);
  }
}

TEST(SafeSprintf, CutsButReportsTheWholeLength) {
  char buffer[6];
  EXPECT_EQ(safe_sprintf(buffer, sizeof(buffer), "%s-%d", "abc", 1234), 8);
  EXPECT_STREQ(buffer, "abc-1");
  EXPECT_EQ(safe_sprintf(buffer, sizeof(buffer), "%d", 7), 1);
  EXPECT_STREQ(buffer, "7");
  // A null buffer with size 0 is the way to measure a text before allocating for it.
  EXPECT_EQ(safe_sprintf(nullptr, 0, "%d", 12345), 5);
}

TEST(SafeU16Strings, CopyWithinSize) {
  const UInt16 src[] = {'a', 'b', 'c', 0};
  struct Case {
    // Counted in 16-bit units, not bytes, and including the terminator: 3 leaves room for two
    // characters.
    UInt16 size;
    std::vector<UInt16> expected;  // the buffer afterwards, 0xEEEE where untouched
  };
  const Case cases[] = {
      {0, {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE}},
      {1, {0, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE}},
      {3, {'a', 'b', 0, 0xEEEE, 0xEEEE}},
      {4, {'a', 'b', 'c', 0, 0xEEEE}},
      {5, {'a', 'b', 'c', 0, 0xEEEE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<UInt16> buffer(5, 0xEEEE);
    safe_u16strcpy(buffer.data(), src, c.size);
    EXPECT_EQ(buffer, c.expected);
  }
}

TEST(SafeU16Strings, AppendWithinSize) {
  struct Case {
    const char* name;
    std::vector<UInt16> initial;
    // The search for the end of the initial text stops here. In the last case the zero stands at
    // index 4, outside a size of 4, so the buffer must stay as it was.
    UInt16 size;
    std::vector<UInt16> expected;
  };
  const Case cases[] = {
      {"fits", {'a', 0, 9, 9, 9, 9}, 6, {'a', 'x', 'y', 0, 9, 9}},
      {"cut", {'a', 'b', 0, 9, 9, 9}, 4, {'a', 'b', 'x', 0, 9, 9}},
      {"only room for the terminator", {'a', 'b', 'c', 0, 9, 9}, 4, {'a', 'b', 'c', 0, 9, 9}},
      {"no terminator within size", {'a', 'b', 'c', 'd', 0, 9}, 4, {'a', 'b', 'c', 'd', 0, 9}},
  };
  const UInt16 src[] = {'x', 'y', 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UInt16> buffer = c.initial;
    safe_u16strcat(buffer.data(), src, c.size);
    EXPECT_EQ(buffer, c.expected);
  }
}

TEST(GetStringFromInteger, DecimalText) {
  using velto::jep::jep_pri::GetStringFromInteger;
  EXPECT_EQ(GetStringFromInteger(0), "0");
  EXPECT_EQ(GetStringFromInteger(-42), "-42");
  EXPECT_EQ(GetStringFromInteger(INT_MAX), "2147483647");
  // The magnitude of INT_MIN does not fit in an int, so a conversion that simply negates its
  // argument would overflow here.
  EXPECT_EQ(GetStringFromInteger(INT_MIN), "-2147483648");
  EXPECT_EQ(GetStringFromInteger(INT_MIN).size(), 11u);
}

}  // namespace
