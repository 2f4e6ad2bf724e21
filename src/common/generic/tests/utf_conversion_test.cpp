/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, in two forms. The whole-string
 * form returns the converted text, or throws when the input is ill-formed. The range form converts
 * as much as source and destination allow and returns the two positions reached, so that a caller
 * can go on from there. The last argument chooses lenient mode, which lets lone surrogates through
 * as three-byte UTF-8 sequences; other ill-formed UTF-8, such as overlong or cut sequences, is
 * refused in both modes.
 */
#include "generic/unicode/utf_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velto::ruk::gen::convert_utf;
using velto::ruk::gen::illegal_utf_sequence;
using U16 = std::basic_string<unsigned short>;

// The message of the exception a call throws, or "" when it throws none.
template <class F>
std::string Thrown(F&& f) {
  // Just this one exception type is turned into text; any other escapes and fails the test.
  try {
    f();
  } catch (const illegal_utf_sequence& e) {
    return e.what();
  }
  return "";
}

TEST(ConvertUTFWhole, RoundTrips) {
  struct Case {
    const char* name;
    std::string utf8;
    // Above U+FFFF a character takes two units. For U+1F600, subtracting 0x10000 leaves 0xF600;
    // its upper ten bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    U16 utf16;
  };
  const Case cases[] = {
      {"empty", "", U16{}},
      {"h\xC3\xA9llo", "h\xC3\xA9llo", U16{'h', 0xE9, 'l', 'l', 'o'}},
      {"U+1F600", "\xF0\x9F\x98\x80", U16{0xD83D, 0xDE00}},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", U16{0xDBFF, 0xDFFF}},
      {"U+0800 and U+FFFF", "\xE0\xA0\x80\xEF\xBF\xBF", U16{0x0800, 0xFFFF}},
      {"NUL inside", std::string("a\0b", 3), U16{'a', 0, 'b'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Well-formed text has to come out the same whichever mode is chosen.
    for (bool lenient : {false, true}) {
      EXPECT_EQ(convert_utf(c.utf8, lenient), c.utf16);
      EXPECT_EQ(convert_utf(c.utf16, lenient), c.utf8);
    }
  }
}

TEST(ConvertUTFWhole, IllFormedUTF8Throws) {
  struct Case {
    const char* name;
    std::string utf8;
    bool strict;
    // The modes part company in one case of the table, the encoded surrogate ED A0 80.
    bool lenient;  // whether each mode throws
  };
  const Case cases[] = {
      {"overlong slash C0 AF", "\xC0\xAF", true, true},
      {"overlong E0 80 80", "\xE0\x80\x80", true, true},
      {"surrogate ED A0 80", "\xED\xA0\x80", true, false},
      {"above U+10FFFF F4 90 80 80", "\xF4\x90\x80\x80", true, true},
      {"lone continuation 80", "a\x80z", true, true},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", true, true},
      {"truncated final two-byte", "ab\xC3", true, true},
      {"truncated final four-byte", "ab\xF0\x9F\x98", true, true},
      {"lead FF near the end", "a\xFF", true, true},
      {"bad continuation", "\xE2\x28\xA1", true, true},
      {"ASCII after lead F4", "o\xF4\x17\xB9\xB4", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Thrown([&] { convert_utf(c.utf8, false); }), c.strict ? "Bad UTF-8 sequence." : "");
    EXPECT_EQ(Thrown([&] { convert_utf(c.utf8, true); }), c.lenient ? "Bad UTF-8 sequence." : "");
  }
}

TEST(ConvertUTFWhole, SurrogatesInLenientMode) {
  // ED A0 80 carries the bits 1101, 100000 and 000000, which make 0xD800.
  EXPECT_EQ(convert_utf(std::string("\xED\xA0\x80"), true), U16{0xD800});
  struct Case {
    const char* name;
    U16 utf16;
    std::string lenient;  // the UTF-8 of lenient mode
    // False for a high surrogate that ends the text: strict mode converts it to three bytes as
    // lenient mode does, and throws only when the unit after it is no low surrogate.
    bool strictThrows;
  };
  const Case cases[] = {
      {"high then ASCII", U16{0xD800, 0x41},
       "\xED\xA0\x80"
       "A",
       true},
      {"lone low", U16{'a', 0xDC00}, "a\xED\xB0\x80", true},
      {"high at the end", U16{'a', 0xD800}, "a\xED\xA0\x80", false},
      {"two highs", U16{0xD800, 0xD83D, 0xDE00}, "\xED\xA0\x80\xF0\x9F\x98\x80", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With two highs in a row, the first is written alone in three bytes and the second still
    // joins the low one after it in four.
    EXPECT_EQ(convert_utf(c.utf16, true), c.lenient);
    if (c.strictThrows) {
      EXPECT_EQ(Thrown([&] { convert_utf(c.utf16, false); }), "Bad UTF-16 sequence.");
    } else {
      EXPECT_EQ(convert_utf(c.utf16, false), c.lenient);
    }
  }
}

TEST(ConvertUTFWhole, TextLongerThanOneChunk) {
  std::string ascii(300, 'q');
  U16 units = convert_utf(ascii, false);
  EXPECT_EQ(units, U16(300, 'q'));
  EXPECT_EQ(convert_utf(units, false), ascii);

  // Characters that do not fit at the end of a chunk go whole into the next one.
  for (std::size_t prefix : {253u, 254u, 255u, 256u}) {
    SCOPED_TRACE(prefix);
    // The four-byte character starts at offsets 253 to 256, so it lies across offset 256 in three
    // of the runs and right behind it in the last.
    std::string text = std::string(prefix, 'a') + "\xF0\x9F\x98\x80" + "\xE2\x82\xAC" +
                       std::string(prefix, 'b') + "\xC3\xA9";
    U16 converted = convert_utf(text, false);
    // Each prefix letter is one unit; the pair adds two, and the three-byte and two-byte
    // characters add one each.
    EXPECT_EQ(converted.size(), 2 * prefix + 4);
    EXPECT_EQ(convert_utf(converted, false), text);
  }
}

TEST(ConvertUTFWhole, SurrogatesAtEveryPositionOfLongText) {
  // Runs of ASCII, two- and three-byte characters, with a pair or a lone surrogate placed at
  // every offset, so that wide and unit-by-unit steps all meet them.
  const U16 base = {'a',   0xE9,  0x4E2D, 'b', 0x3B1, 0x6587, 'c', 'd', 'e', 'f', 'g', 'h',
                    0x420, 0x430, 0x5B57, 'i', 'j',   'k',    'l', 'm', 'n', 'o', 'p', 'q'};
  // The end of the text counts as a position too, hence <=.
  for (std::size_t at = 0; at <= base.size(); ++at) {
    SCOPED_TRACE(at);
    U16 paired = base;
    paired.insert(at, U16{0xD83D, 0xDE00});
    std::string utf8 = convert_utf(paired, false);
    EXPECT_EQ(convert_utf(utf8, false), paired);
    // base has no four-byte characters, so the first match is the inserted pair, and it must start
    // where the UTF-8 of the units before it ends. For offset 2, 'a' and 0xE9 take 1 + 2 bytes, so
    // it starts at 3.
    EXPECT_EQ(utf8.find("\xF0\x9F\x98\x80"), convert_utf(paired.substr(0, at), false).size());

    U16 lone = base;
    // A low surrogate is used because it is an error at every offset here; a high one at the very
    // end would pass strict mode.
    lone.insert(at, 1, 0xDC00);
    EXPECT_EQ(Thrown([&] { convert_utf(lone, false); }), "Bad UTF-16 sequence.");
    std::string lenient = convert_utf(lone, true);
    EXPECT_EQ(convert_utf(lenient, true), lone);
  }
}

TEST(ConvertUTFRange, EmptyRangesAndPartialConversion) {
  unsigned short target[4];
  const char* text = "a\xC3\xA9";
  // The target range is empty as well, so this also shows that an empty source is checked before a
  // lack of room.
  auto done = convert_utf(text, text, target, target, false);  // empty source: returns at once
  EXPECT_EQ(done.first, text);
  EXPECT_EQ(done.second, target);
  // Returning without progress would let a caller that loops until the source is used up run
  // forever, so no room at all is an error.
  EXPECT_EQ(Thrown([&] { convert_utf(text, text + 3, target, target, false); }),
            "Empty target buffer.");
  const unsigned short units[] = {'a', 0xE9};
  char bytes[4];
  EXPECT_EQ(Thrown([&] { convert_utf(units, units + 2, bytes, bytes, false); }),
            "Empty target buffer.");

  // The destination fills: the positions reached come back, the caller goes on.
  done = convert_utf(text, text + 3, target, target + 1, false);
  // One unit of room takes the 'a', and the two-byte character after it stays unread.
  EXPECT_EQ(done.first, text + 1);
  EXPECT_EQ(done.second, target + 1);
  auto back = convert_utf(units, units + 2, bytes, bytes + 2, false);
  EXPECT_EQ(back.first, units + 1);  // é needs two bytes, only one is left
  EXPECT_EQ(back.second, bytes + 1);

  // A sequence cut by the end of the range is left for the caller, not thrown.
  done = convert_utf(text, text + 2, target, target + 4, false);
  // C3 opens a two-byte character whose second byte lies outside the range. A caller reading in
  // pieces keeps it and puts the next bytes behind it, whereas the whole-string form throws for
  // such an ending.
  EXPECT_EQ(done.first, text + 1);
  const char* bad = "x\xC0\xAF";
  // A sequence that no further bytes could make valid throws, even though the 'x' before it was
  // fine and lenient mode is on.
  EXPECT_EQ(Thrown([&] { convert_utf(bad, bad + 3, target, target + 4, true); }),
            "Bad UTF-8 sequence.");
}

}  // namespace
