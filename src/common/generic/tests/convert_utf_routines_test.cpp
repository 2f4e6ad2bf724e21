/*
 * Checks the converters between UTF-8, UTF-16 and UTF-32, together with the lead-byte tables and
 * legality checks. A converter takes the addresses of its source and target pointers and advances
 * both, so the tests judge it by the result code, by how far the source moved and by what was
 * written. Most of the cases sit at boundaries: a sequence cut by the end of input, a target too
 * small for the next character, surrogates under the strict and lenient flags, and values past
 * U+10FFFF.
 */
#include "generic/unicode/ConvertUTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velto::ruk::gen;

TEST(ConvertUTFTables, LeadBytesAndMarks) {
  // The pairs sample both ends of each range of lead bytes. Continuation bytes 0x80 to 0xBF have a
  // count of 0, just like ASCII, so this table alone cannot tell a stray continuation from a
  // character.
  const std::pair<int, int> trailing[] = {{0x00, 0}, {0x7F, 0}, {0x80, 0}, {0xBF, 0}, {0xC0, 1},
                                          {0xDF, 1}, {0xE0, 2}, {0xEF, 2}, {0xF0, 3}, {0xF7, 3},
                                          {0xF8, 4}, {0xFB, 4}, {0xFC, 5}, {0xFF, 5}};
  for (auto [lead, count] : trailing) EXPECT_EQ(trailingBytesForUTF8[lead], count) << lead;
  const UTF8 marks[] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  // firstByteMark is indexed by sequence length, from 1 to 6, while the expected list starts at 0,
  // hence the minus one.
  for (int length = 1; length <= 6; ++length) EXPECT_EQ(firstByteMark[length], marks[length - 1]);
}

// Both checks must agree on each sequence, one being given its length and the other its end.
// Several cases have well-formed bits but a forbidden value: E0 9F 80 would decode to 0x7C0, which
// fits in two bytes, and F4 90 80 80 to 0x110000, one past the last code point.
TEST(ConvertUTFLegality, Sequences) {
  struct Case {
    std::vector<UTF8> bytes;
    bool legal;
  };
  const Case cases[] = {
      {{0x41}, true},
      {{0x80}, false},
      {{0xC1}, false},
      {{0xF5}, false},
      {{0xC2, 0x80}, true},
      {{0xC2, 0xC0}, false},
      {{0xC2, 0x7F}, false},
      {{0xE0, 0x9F, 0x80}, false},
      {{0xE0, 0xA0, 0x80}, true},
      {{0xED, 0xA0, 0x80}, true},  // surrogates are judged by the converters, not here
      {{0xE1, 0x80, 0x7F}, false},
      {{0xF0, 0x8F, 0x80, 0x80}, false},
      {{0xF0, 0x90, 0x80, 0x80}, true},
      {{0xF4, 0x8F, 0xBF, 0xBF}, true},
      {{0xF4, 0x90, 0x80, 0x80}, false},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
      {{0xF4, 0x17, 0xB9, 0xB4}, false},  // an ASCII byte is no continuation after F4 either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(isLegalUTF8(c.bytes.data(), static_cast<int>(c.bytes.size())), c.legal);
    EXPECT_EQ(isLegalUTF8Sequence(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.legal);
  }
  // The lead E2 calls for three bytes and only two lie before the end, so the answer has to be
  // false without a third byte being read.
  const UTF8 cut[] = {0xE2, 0x82};
  EXPECT_FALSE(isLegalUTF8Sequence(cut, cut + 2));
}

// One conversion's outcome: consumed counts source bytes and written holds just the units up to
// the final target position.
struct Run16 {
  ConversionResult result;
  std::size_t consumed;
  std::vector<UTF16> written;
};

// Runs one conversion with space for room units. The buffer has one unit more than the limit given
// to the converter, so it is not empty even when room is 0. Both counts come from the pointers the
// converter moved.
Run16 From8(const std::vector<UTF8>& in, std::size_t room, ConversionFlags flags) {
  std::vector<UTF16> out(room + 1, 0xEEEE);
  const UTF8* source = in.data();
  UTF16* target = out.data();
  ConversionResult r =
      ConvertUTF8toUTF16(&source, in.data() + in.size(), &target, out.data() + room, flags);
  return {r, static_cast<std::size_t>(source - in.data()), std::vector<UTF16>(out.data(), target)};
}

// A stop must leave the source on the first byte of the character that was not converted, so that
// a caller can resume there. In "full before a pair", 'a' takes one of two units and U+1F600 needs
// two more, so one byte is consumed and no half pair is written.
TEST(ConvertUTF8toUTF16, ResultsAndPositions) {
  struct Case {
    const char* name;
    std::vector<UTF8> in;
    std::size_t room;
    ConversionFlags flags;
    ConversionResult result;
    std::size_t consumed;
    std::vector<UTF16> written;
  };
  const Case cases[] = {
      {"complete", {'a', 0xC3, 0xA9}, 4, strictConversion, conversionOK, 3, {'a', 0xE9}},
      {"cut sequence", {'a', 0xE2, 0x82}, 4, strictConversion, sourceExhausted, 1, {'a'}},
      {"full before a pair",
       {'a', 0xF0, 0x9F, 0x98, 0x80},
       2,
       strictConversion,
       targetExhausted,
       1,
       {'a'}},
      {"full", {'a', 'b'}, 1, strictConversion, targetExhausted, 1, {'a'}},
      {"illegal stops at it", {'a', 0xC0, 0xAF}, 4, lenientConversion, sourceIllegal, 1, {'a'}},
      {"strict surrogate", {'a', 0xED, 0xA0, 0x80}, 4, strictConversion, sourceIllegal, 1, {'a'}},
      {"lenient surrogate", {0xED, 0xA0, 0x80}, 4, lenientConversion, conversionOK, 3, {0xD800}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run16 run = From8(c.in, c.room, c.flags);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.consumed, c.consumed);
    EXPECT_EQ(run.written, c.written);
  }
}

TEST(ConvertUTF8toUTF16, LongASCIIRunsAroundOtherCharacters) {
  // Runs longer and shorter than the widening steps, with other characters at every offset.
  for (std::size_t at = 0; at < 40; ++at) {
    std::vector<UTF8> in(40, 'k');
    // The two inserted bytes become one unit, so 42 bytes give 41 units. Only ASCII precedes them,
    // which makes the byte offset and the unit index the same.
    in.insert(in.begin() + static_cast<long>(at), {0xC3, 0xA9});
    Run16 run = From8(in, 64, strictConversion);
    ASSERT_EQ(run.result, conversionOK);
    ASSERT_EQ(run.written.size(), 41u);
    EXPECT_EQ(run.written[at], 0xE9);
  }
}

TEST(ConvertUTF8toUTF16, SequencesAtEveryOffsetOfLongText) {
  // Text of one-, two- and three-byte characters, long enough for the wide steps, with a
  // sequence placed before every character: the well-formed ones convert in place, the others
  // stop the conversion exactly there.
  const std::vector<std::vector<UTF8>> pieces = {{'a'},
                                                 {0xC3, 0xA9},
                                                 {0xE4, 0xB8, 0xAD},
                                                 {'b'},
                                                 {0xCE, 0xB1},
                                                 {0xE6, 0x96, 0x87},
                                                 {'c'},
                                                 {'d'},
                                                 {'e'},
                                                 {'f'},
                                                 {0xD0, 0xA0},
                                                 {0xD0, 0xB0},
                                                 {0xE5, 0xAD, 0x97},
                                                 {'g'},
                                                 {'h'},
                                                 {'i'},
                                                 {0xEF, 0xBF, 0xBF},
                                                 {0xED, 0x9F, 0xBF},
                                                 {'j'},
                                                 {'k'},
                                                 {0xC2, 0x80},
                                                 {0xDF, 0xBF},
                                                 {0xE0, 0xA0, 0x80},
                                                 {'l'}};
  // Entry i is the UTF-16 form of pieces[i]. The loops below cut both lists at the same index, so
  // they must keep equal length and order.
  const std::vector<UTF16> units = {'a',    0xE9,   0x4E2D, 'b',   0x3B1,  0x6587, 'c',   'd',
                                    'e',    'f',    0x420,  0x430, 0x5B57, 'g',    'h',   'i',
                                    0xFFFF, 0xD7FF, 'j',    'k',   0x80,   0x7FF,  0x800, 'l'};
  struct Case {
    const char* name;
    std::vector<UTF8> bytes;
    ConversionFlags flags;
    ConversionResult result;     // of the whole text
    std::vector<UTF16> written;  // for the sequence, when it converts
  };
  const Case cases[] = {
      {"pair", {0xF0, 0x9F, 0x98, 0x80}, strictConversion, conversionOK, {0xD83D, 0xDE00}},
      {"highest", {0xF4, 0x8F, 0xBF, 0xBF}, strictConversion, conversionOK, {0xDBFF, 0xDFFF}},
      {"lenient surrogate", {0xED, 0xA0, 0x80}, lenientConversion, conversionOK, {0xD800}},
      {"overlong two", {0xC0, 0xAF}, strictConversion, sourceIllegal, {}},
      {"overlong three", {0xE0, 0x80, 0x80}, strictConversion, sourceIllegal, {}},
      {"overlong four", {0xF0, 0x8F, 0xBF, 0xBF}, strictConversion, sourceIllegal, {}},
      {"strict surrogate", {0xED, 0xA0, 0x80}, strictConversion, sourceIllegal, {}},
      {"beyond Unicode", {0xF4, 0x90, 0x80, 0x80}, strictConversion, sourceIllegal, {}},
      {"lead F5", {0xF5, 0x80, 0x80, 0x80}, lenientConversion, sourceIllegal, {}},
      {"lone continuation", {0x80}, lenientConversion, sourceIllegal, {}},
      {"two cut short", {0xC3}, strictConversion, sourceIllegal, {}},
      {"three cut short", {0xE2, 0x82}, strictConversion, sourceIllegal, {}},
      {"four cut short", {0xF0, 0x9F, 0x98}, strictConversion, sourceIllegal, {}},
  };
  for (const auto& c : cases) {
    // The bound is inclusive, so the last round puts the sequence after all the pieces, at the end
    // of the text.
    for (std::size_t at = 0; at <= pieces.size(); ++at) {
      SCOPED_TRACE(std::string(c.name) + " before piece " + std::to_string(at));
      std::vector<UTF8> in;
      std::vector<UTF16> before(units.begin(), units.begin() + static_cast<long>(at));
      for (std::size_t i = 0; i < at; ++i) in.insert(in.end(), pieces[i].begin(), pieces[i].end());
      // The offset counts bytes while before counts units: with at equal to 3, the pieces take 1 +
      // 2 + 3 = 6 bytes but 3 units.
      const std::size_t offset = in.size();
      in.insert(in.end(), c.bytes.begin(), c.bytes.end());
      for (std::size_t i = at; i < pieces.size(); ++i) {
        in.insert(in.end(), pieces[i].begin(), pieces[i].end());
      }
      Run16 run = From8(in, 128, c.flags);
      // A sequence cut short at the very end of the text is only unfinished.
      const bool atEnd = at == pieces.size();
      // The case is recognised by its name, so a renamed or new truncated case must keep "cut
      // short" in it. Elsewhere in the text the next piece starts with an ASCII or lead byte where
      // a continuation is due, which makes the sequence illegal instead of unfinished.
      const bool cut = std::string(c.name).find("cut short") != std::string::npos;
      ASSERT_EQ(run.result, cut && atEnd ? sourceExhausted : c.result);
      if (c.result == conversionOK) {
        std::vector<UTF16> expected = before;
        expected.insert(expected.end(), c.written.begin(), c.written.end());
        expected.insert(expected.end(), units.begin() + static_cast<long>(at), units.end());
        EXPECT_EQ(run.consumed, in.size());
        EXPECT_EQ(run.written, expected);
      } else {
        // The source must rest on the first byte of the bad sequence, with everything before it
        // already written and nothing after it.
        EXPECT_EQ(run.consumed, offset);
        EXPECT_EQ(run.written, before);
      }
    }
  }
}

// An unpaired high surrogate is judged by what follows it. Before 'b' it is illegal in strict
// mode, but as the last unit it converts to three bytes even there. In "no room for the pair", 'a'
// leaves three of four bytes, too few for the four that the pair needs, so the source stays on the
// high surrogate.
TEST(ConvertUTF16toUTF8, ResultsAndPositions) {
  struct Case {
    const char* name;
    std::vector<UTF16> in;
    std::size_t room;
    ConversionFlags flags;
    ConversionResult result;
    std::size_t consumed;
    std::string written;
  };
  const Case cases[] = {
      {"pair", {0xD83D, 0xDE00}, 8, strictConversion, conversionOK, 2, "\xF0\x9F\x98\x80"},
      {"no room for the pair", {'a', 0xD83D, 0xDE00}, 4, strictConversion, targetExhausted, 1, "a"},
      {"unpaired high strict", {'a', 0xD800, 'b'}, 8, strictConversion, sourceIllegal, 1, "a"},
      {"unpaired high lenient",
       {0xD800, 'b'},
       8,
       lenientConversion,
       conversionOK,
       2,
       "\xED\xA0\x80"
       "b"},
      {"high last strict", {0xD800}, 8, strictConversion, conversionOK, 1, "\xED\xA0\x80"},
      {"two and three bytes",
       {0x7FF, 0x800},
       8,
       strictConversion,
       conversionOK,
       2,
       "\xDF\xBF\xE0\xA0\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out(c.room, '\0');
    const UTF16* source = c.in.data();
    auto* start = reinterpret_cast<UTF8*>(out.data());
    UTF8* target = start;
    EXPECT_EQ(
        ConvertUTF16toUTF8(&source, c.in.data() + c.in.size(), &target, start + c.room, c.flags),
        c.result);
    EXPECT_EQ(static_cast<std::size_t>(source - c.in.data()), c.consumed);
    // Only the bytes up to the final target position are compared, because the rest of the string
    // is still its zero filling.
    EXPECT_EQ(out.substr(0, static_cast<std::size_t>(target - start)), c.written);
  }
}

TEST(ConvertUTF32Routines, SurrogatesAndValuesBeyondUnicode) {
  {  // UTF-32 to UTF-16: a value above U+10FFFF is noted in strict mode, replaced in lenient
    const UTF32 in[] = {0x41, 0x110000, 0x1F600};
    for (ConversionFlags flags : {strictConversion, lenientConversion}) {
      UTF16 out[8];
      const UTF32* source = in;
      UTF16* target = out;
      ConversionResult r = ConvertUTF32toUTF16(&source, in + 3, &target, out + 8, flags);
      std::vector<UTF16> written(out, target);
      // In strict mode the oversized value writes nothing, yet the conversion goes on to U+1F600
      // and the source reaches the end, although the result is sourceIllegal. The surrogate case
      // further down differs: there the source stops on the offending value.
      if (flags == strictConversion) {
        EXPECT_EQ(r, sourceIllegal);
        EXPECT_EQ(written, (std::vector<UTF16>{0x41, 0xD83D, 0xDE00}));
      } else {
        EXPECT_EQ(r, conversionOK);
        EXPECT_EQ(written, (std::vector<UTF16>{0x41, 0xFFFD, 0xD83D, 0xDE00}));
      }
      EXPECT_EQ(source, in + 3);
    }
    const UTF32 surrogate[] = {0x41, 0xDC00};
    UTF16 out[4];
    const UTF32* source = surrogate;
    UTF16* target = out;
    EXPECT_EQ(ConvertUTF32toUTF16(&source, surrogate + 2, &target, out + 4, strictConversion),
              sourceIllegal);
    EXPECT_EQ(source, surrogate + 1);
  }
  {  // UTF-16 to UTF-32
    // A valid pair, then a lone low surrogate, then a high one with nothing after it. Lenient mode
    // passes the last two through unchanged, while strict mode stops at index 2, just after the
    // pair.
    const UTF16 in[] = {0xD83D, 0xDE00, 0xDC00, 0xD800};
    UTF32 out[4];
    const UTF16* source = in;
    UTF32* target = out;
    EXPECT_EQ(ConvertUTF16toUTF32(&source, in + 4, &target, out + 4, lenientConversion),
              conversionOK);
    EXPECT_EQ(std::vector<UTF32>(out, target), (std::vector<UTF32>{0x1F600, 0xDC00, 0xD800}));
    source = in;
    target = out;
    EXPECT_EQ(ConvertUTF16toUTF32(&source, in + 4, &target, out + 4, strictConversion),
              sourceIllegal);
    EXPECT_EQ(source, in + 2);
  }
  {  // UTF-32 to UTF-8: four bytes up to 0x1FFFFF, U+FFFD beyond
    // 0x1FFFFF is the largest value that four bytes can hold, 21 bits, and comes out as F7 BF BF
    // BF even in strict mode. The next value becomes EF BF BD, and the result is still
    // conversionOK.
    const UTF32 in[] = {0x1FFFFF, 0x200000};
    UTF8 out[16];
    const UTF32* source = in;
    UTF8* target = out;
    EXPECT_EQ(ConvertUTF32toUTF8(&source, in + 2, &target, out + 16, strictConversion),
              conversionOK);
    EXPECT_EQ(std::string(out, target), "\xF7\xBF\xBF\xBF\xEF\xBF\xBD");
    const UTF32 surrogate[] = {0xD800};
    source = surrogate;
    target = out;
    EXPECT_EQ(ConvertUTF32toUTF8(&source, surrogate + 1, &target, out + 16, strictConversion),
              sourceIllegal);
    // Neither pointer is reset after the strict call, so this one succeeds only if that failure
    // left the source on the surrogate. The three bytes compared next also show that it had
    // written nothing.
    EXPECT_EQ(ConvertUTF32toUTF8(&source, surrogate + 1, &target, out + 16, lenientConversion),
              conversionOK);
    EXPECT_EQ(std::string(out, target), "\xED\xA0\x80");
  }
  {  // UTF-8 to UTF-32 writes surrogate code points whatever the flag
    // The final C3 lacks its continuation, so the source stops at index 7 after two complete
    // characters of three and four bytes.
    const UTF8 in[] = {0xED, 0xA0, 0x80, 0xF4, 0x8F, 0xBF, 0xBF, 0xC3};
    UTF32 out[4];
    const UTF8* source = in;
    UTF32* target = out;
    EXPECT_EQ(ConvertUTF8toUTF32(&source, in + 8, &target, out + 4, strictConversion),
              sourceExhausted);
    EXPECT_EQ(std::vector<UTF32>(out, target), (std::vector<UTF32>{0xD800, 0x10FFFF}));
    EXPECT_EQ(source, in + 7);
  }
}

}  // namespace
