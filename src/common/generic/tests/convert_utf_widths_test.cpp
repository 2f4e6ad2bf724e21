// UTF-8 to UTF-16 conversion by the vector steps of every width against the careful step
// alone: the same units, the same result and the same positions, for well-formed text of
// every script mix, for every kind of ill-formed sequence at every offset, for every length
// of the source and every size of the destination.
#include "generic/unicode/ConvertUTF.h"
#include "generic/vector_isa.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace velto::ruk::gen;

using Bytes = std::vector<UTF8>;

struct Outcome {
  ConversionResult result;
  std::size_t consumed;
  std::vector<UTF16> written;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& run, std::ostream* os) {
  *os << "result " << run.result << ", consumed " << run.consumed << ", " << run.written.size()
      << " units";
}

// One call with room for room units.
Outcome Convert(const Bytes& in, std::size_t room, ConversionFlags flags) {
  std::vector<UTF16> out(room + 1, 0xEEEE);
  const UTF8* source = in.data();
  UTF16* target = out.data();
  ConversionResult r =
      ConvertUTF8toUTF16(&source, in.data() + in.size(), &target, out.data() + room, flags);
  return {r, static_cast<std::size_t>(source - in.data()), std::vector<UTF16>(out.data(), target)};
}

// The careful step alone: too little room for any block, so the destination is handed over a
// few units at a time, as a caller with a small buffer would.
Outcome Careful(const Bytes& in, ConversionFlags flags) {
  Outcome whole{conversionOK, 0, {}};
  const UTF8* source = in.data();
  const UTF8* end = in.data() + in.size();
  for (;;) {
    UTF16 buffer[6];
    UTF16* target = buffer;
    ConversionResult r = ConvertUTF8toUTF16(&source, end, &target, buffer + 6, flags);
    whole.written.insert(whole.written.end(), buffer, target);
    if (r != targetExhausted || target == buffer) {
      whole.result = r;
      break;
    }
  }
  whole.consumed = static_cast<std::size_t>(source - in.data());
  return whole;
}

// Characters of every length and script kind, from which texts are drawn.
const std::vector<Bytes> kCharacters = {
    {'a'},
    {' '},
    {'\n'},
    {0x7F},
    {0xC2, 0x80},
    {0xC3, 0xA9},
    {0xD0, 0x9F},
    {0xD1, 0x8F},
    {0xDF, 0xBF},
    {0xE0, 0xA0, 0x80},
    {0xE3, 0x81, 0xAF},
    {0xE6, 0x9D, 0xB1},
    {0xEA, 0xB0, 0x80},
    {0xED, 0x95, 0x9C},
    {0xED, 0x9F, 0xBF},
    {0xEE, 0x80, 0x80},
    {0xEF, 0xBF, 0xBF},
    {0xF0, 0x90, 0x80, 0x80},
    {0xF0, 0x9F, 0x98, 0x80},
    {0xF4, 0x8F, 0xBF, 0xBF},
};

// Mixes: which characters a text is drawn from, as the scripts a document is in.
struct Mix {
  const char* name;
  std::vector<std::size_t> characters;
};
const Mix kMixes[] = {
    {"everything", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"cyrillic words", {1, 6, 7, 6, 7, 5}},
    {"japanese", {10, 11, 10, 11, 9, 15, 16}},
    {"korean words", {12, 13, 12, 14, 1}},
    {"two and three bytes", {4, 5, 8, 9, 11, 16}},
    {"ascii with some", {0, 0, 0, 0, 0, 1, 0, 5, 11}},
    {"cyrillic letters", {4, 5, 6, 7, 8}},
};

struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

Bytes Text(const Mix& mix, std::size_t size, Random& random) {
  Bytes text;
  while (text.size() < size) {
    const Bytes& c = kCharacters[mix.characters[random.Next() % mix.characters.size()]];
    text.insert(text.end(), c.begin(), c.end());
  }
  return text;
}

// The sequences that must stop a strict conversion, and in lenient mode all but surrogates.
struct Bad {
  const char* name;
  Bytes bytes;
  std::size_t stop = 0;  // where in the bytes the conversion stops
};
const Bad kBad[] = {
    {"overlong C0", {0xC0, 0x80}},
    {"overlong C1", {0xC1, 0xBF}},
    {"overlong three", {0xE0, 0x80, 0x80}},
    {"overlong three high", {0xE0, 0x9F, 0xBF}},
    {"overlong four", {0xF0, 0x8F, 0xBF, 0xBF}},
    {"surrogate low end", {0xED, 0xA0, 0x80}},
    {"surrogate high end", {0xED, 0xBF, 0xBF}},
    {"beyond Unicode", {0xF4, 0x90, 0x80, 0x80}},
    {"lead F5", {0xF5, 0x80, 0x80, 0x80}},
    {"lead F8", {0xF8, 0x88, 0x80, 0x80, 0x80}},
    {"lead FF", {0xFF}},
    {"stray continuation", {0x80}},
    {"stray continuation high", {0xBF}},
    {"two continuations", {0xC3, 0xA9, 0xA9}, 2},
    {"two cut by ASCII", {0xC3, 'x'}},
    {"three cut by ASCII", {0xE2, 0x82, 'x'}},
    {"three cut after lead", {0xE2, 'x'}},
    {"four cut by ASCII", {0xF0, 0x9F, 0x98, 'x'}},
    {"lead after lead", {0xC3, 0xC3, 0xA9}},
    {"three cut by a lead", {0xE6, 0x9D, 0xE6, 0x9D, 0xB1}},
};

class ConvertUTFWidths : public testing::TestWithParam<VectorISA> {
 protected:
  void SetUp() override { LimitVectorISAForTesting(GetParam()); }
  void TearDown() override { LimitVectorISAForTesting(VectorISA::avx2); }
};

TEST_P(ConvertUTFWidths, WellFormedTextOfEveryMixAndLength) {
  Random random{12345};
  for (const Mix& mix : kMixes) {
    for (std::size_t size = 0; size < 400; size += 1 + size / 16) {
      const Bytes text = Text(mix, size, random);
      SCOPED_TRACE(std::string(mix.name) + ", " + std::to_string(text.size()) + " bytes");
      for (ConversionFlags flags : {strictConversion, lenientConversion}) {
        const Outcome expected = Careful(text, flags);
        ASSERT_EQ(expected.result, conversionOK);
        ASSERT_EQ(Convert(text, text.size() + 16, flags), expected);
      }
    }
  }
}

TEST_P(ConvertUTFWidths, IllFormedSequenceAtEveryOffset) {
  Random random{777};
  for (const Mix& mix : kMixes) {
    const Bytes text = Text(mix, 200, random);
    for (const Bad& bad : kBad) {
      for (std::size_t at = 0; at <= text.size(); ++at) {
        // Only between characters: inside one, the text is broken in another way.
        if (at < text.size() && (text[at] & 0xC0) == 0x80) continue;
        Bytes broken(text.begin(), text.begin() + static_cast<long>(at));
        broken.insert(broken.end(), bad.bytes.begin(), bad.bytes.end());
        broken.insert(broken.end(), text.begin() + static_cast<long>(at), text.end());
        for (ConversionFlags flags : {strictConversion, lenientConversion}) {
          SCOPED_TRACE(std::string(mix.name) + ", " + bad.name + " at " + std::to_string(at) +
                       (flags == strictConversion ? ", strict" : ", lenient"));
          const Outcome expected = Careful(broken, flags);
          if (flags == strictConversion) {
            ASSERT_NE(expected.result, conversionOK);
            ASSERT_EQ(expected.consumed, at + bad.stop);  // stopped exactly at the bad sequence
          }
          ASSERT_EQ(Convert(broken, broken.size() + 16, flags), expected);
        }
      }
    }
  }
}

TEST_P(ConvertUTFWidths, EveryLengthOfTheSourceAndEverySizeOfTheDestination) {
  Random random{99};
  for (const Mix& mix : kMixes) {
    const Bytes text = Text(mix, 300, random);
    SCOPED_TRACE(mix.name);
    // Cut anywhere, a character included: the cut one is left unconverted.
    for (std::size_t length = 0; length <= text.size(); ++length) {
      const Bytes cut(text.begin(), text.begin() + static_cast<long>(length));
      const Outcome expected = Careful(cut, strictConversion);
      ASSERT_EQ(Convert(cut, cut.size() + 16, strictConversion), expected) << length;
    }
    // A destination too small: the conversion stops after the last whole character that fits.
    const Outcome whole = Careful(text, strictConversion);
    for (std::size_t room = 1; room <= whole.written.size() + 1; ++room) {
      const Outcome run = Convert(text, room, strictConversion);
      ASSERT_EQ(run.result, room >= whole.written.size() ? conversionOK : targetExhausted) << room;
      ASSERT_LE(run.written.size(), room);
      ASSERT_GE(run.written.size() + 1, std::min(room, whole.written.size())) << room;
      ASSERT_EQ(run.written,
                std::vector<UTF16>(whole.written.begin(),
                                   whole.written.begin() + static_cast<long>(run.written.size())))
          << room;
      // And the source stops after exactly the characters written.
      const Bytes prefix(text.begin(), text.begin() + static_cast<long>(run.consumed));
      ASSERT_EQ(Careful(prefix, strictConversion).written, run.written) << room;
    }
  }
}

// Long runs of one length are converted without looking where each character ends: a run of
// two-byte characters that turns into one of three-byte characters (or back, or into ASCII)
// at every offset, and a run cut short by a bad sequence at every offset.
TEST_P(ConvertUTFWidths, RunsOfOneLengthSwitchingAtEveryOffset) {
  const Bytes two = {0xD0, 0x9F};
  const Bytes three = {0xE6, 0x9D, 0xB1};
  const Bytes kinds[][2] = {{two, three}, {three, two}, {two, {'a'}}, {three, {'a'}}};
  for (const auto& kind : kinds) {
    for (std::size_t count = 0; count < 90; ++count) {
      Bytes text;
      for (std::size_t i = 0; i < count; ++i)
        text.insert(text.end(), kind[0].begin(), kind[0].end());
      const std::size_t before = text.size();
      for (std::size_t after = 0; after < 48; ++after) {
        text.insert(text.end(), kind[1].begin(), kind[1].end());
      }
      while (text.size() < 400) text.insert(text.end(), kind[0].begin(), kind[0].end());
      SCOPED_TRACE(std::to_string(kind[0].size()) + " then " + std::to_string(kind[1].size()) +
                   " bytes from " + std::to_string(before));
      ASSERT_EQ(Convert(text, text.size() + 16, strictConversion), Careful(text, strictConversion));
      for (const Bad& bad : kBad) {
        Bytes broken(text.begin(), text.begin() + static_cast<long>(before));
        broken.insert(broken.end(), bad.bytes.begin(), bad.bytes.end());
        broken.insert(broken.end(), text.begin() + static_cast<long>(before), text.end());
        const Outcome expected = Careful(broken, strictConversion);
        ASSERT_EQ(expected.consumed, before + bad.stop) << bad.name;
        ASSERT_EQ(Convert(broken, broken.size() + 16, strictConversion), expected) << bad.name;
      }
    }
  }
}

TEST_P(ConvertUTFWidths, RandomBytes) {
  Random random{4242};
  for (int round = 0; round < 3000; ++round) {
    // Mostly well-formed text with a few bytes changed, so that conversions get far.
    Bytes text = Text(kMixes[round % std::size(kMixes)], 64 + random.Next() % 200, random);
    const int changes = static_cast<int>(random.Next() % 3);
    for (int i = 0; i < changes; ++i) {
      text[random.Next() % text.size()] = static_cast<UTF8>(random.Next() >> 24);
    }
    for (ConversionFlags flags : {strictConversion, lenientConversion}) {
      ASSERT_EQ(Convert(text, text.size() + 16, flags), Careful(text, flags)) << round;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, ConvertUTFWidths,
                         testing::Values(VectorISA::scalar, VectorISA::ssse3, VectorISA::avx2),
                         [](const testing::TestParamInfo<VectorISA>& width) {
                           switch (width.param) {
                             case VectorISA::avx2:
                               return "AVX2";
                             case VectorISA::ssse3:
                               return "SSSE3";
                             default:
                               return "SSE2";
                           }
                         });

}  // namespace
