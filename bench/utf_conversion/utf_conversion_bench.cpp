// Whole-string UTF-8 to UTF-16 conversion and back, by velto and by ICU, on the same texts:
// a string in, a new string out.
#include "common/peer_ratio_reporter.h"
#include "generic/unicode/utf_conversion.h"

#include <unicode/ustring.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using U16 = std::basic_string<unsigned short>;

constexpr std::size_t kTextSize = 64 * 1024;

std::string Repeat(const std::string& piece) {
  std::string text;
  while (text.size() < kTextSize) text += piece;
  return text;
}

// Words of several scripts, as a multilingual document mixes them.
const char* const kWords[] = {
    "the",
    "data",
    "window",
    "Gr\xC3\xBC\xC3\x9F"
    "e",
    "K\xC3\xB6ln",
    "na\xC3\xAFve",
    "caf\xC3\xA9",
    "\xE2\x80\x94",
    "\xE6\x9D\xB1\xE4\xBA\xAC",
    "\xE3\x81\xAF",
    "\xE6\x99\xB4\xE3\x82\x8C",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
    "\xD0\xBC\xD0\xB8\xD1\x80",
    "\xF0\x9F\x98\x80",
    "ok",
    "2026",
    "\xCE\xB1\xCE\xB2\xCE\xB3",
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
    "setup",
    "wizard",
};

std::string Text(int kind) {
  switch (kind) {
    case 0:
      return Repeat("The quick brown fox jumps over the lazy dog, again and again. 0123456789\n");
    case 1: {
      // Words drawn at random (a fixed sequence), so no line repeats.
      std::string text;
      std::uint32_t x = 2463534242u;
      while (text.size() < kTextSize) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        text += kWords[x % (sizeof(kWords) / sizeof(kWords[0]))];
        text += (x >> 8) % 11 == 0 ? "\n" : " ";
      }
      return text;
    }
    case 2:
      return Repeat(
          "Gr\xC3\xBC\xC3\x9F"
          "e aus K\xC3\xB6ln \xE2\x80\x94 na\xC3\xAFve caf\xC3\xA9; "
          "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAF\xE6\x99\xB4\xE3\x82\x8C; "
          "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80; "
          "emoji \xF0\x9F\x98\x80 ok.\n");
    default:
      return Repeat(
          "Le c\xC5\x93ur a ses raisons que la raison ne conna\xC3\xAEt point. "
          "On l'\xC3\xA9prouve en mille choses.\n");
  }
}

const char* KindName(int kind) {
  static const char* names[] = {"ascii", "mixed", "mixed, one line repeated", "latin"};
  return names[kind];
}

U16 VeltoTo16(const std::string& text) {
  return velto::ruk::gen::convert_utf(text, false);
}

U16 IcuTo16(const std::string& text) {
  U16 out(text.size(), 0);
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                text.data(), static_cast<int32_t>(text.size()), &error);
  out.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
  return out;
}

std::string VeltoTo8(const U16& units) {
  return velto::ruk::gen::convert_utf(units, false);
}

std::string IcuTo8(const U16& units) {
  std::string out(units.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length,
              reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()),
              &error);
  out.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
  return out;
}

template <U16 (*Convert)(const std::string&)>
void BM_To16(benchmark::State& state) {
  const std::string text = Text(static_cast<int>(state.range(0)));
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
  if (Convert(text) != VeltoTo16(text) || Convert(text).empty()) {
    state.SkipWithError("the conversions disagree");
  }
  for (auto _ : state) benchmark::DoNotOptimize(Convert(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <std::string (*Convert)(const U16&)>
void BM_To8(benchmark::State& state) {
  const std::string text = Text(static_cast<int>(state.range(0)));
  const U16 units = VeltoTo16(text);
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
  if (Convert(units) != text) state.SkipWithError("the conversion does not give the text back");
  for (auto _ : state) benchmark::DoNotOptimize(Convert(units));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Each text is measured for velto and the peer one right after the other, so that the load of
// the machine changes as little as possible between the two. Texts: 0 ASCII, 1 words of mixed
// scripts, 2 one mixed line repeated, 3 Latin text with accents.
void RegisterBenchmarks() {
  for (int kind = 0; kind < 4; ++kind) {
    benchmark::RegisterBenchmark("utf8_to_utf16/velto", BM_To16<VeltoTo16>)->Arg(kind);
    benchmark::RegisterBenchmark("utf8_to_utf16/icu", BM_To16<IcuTo16>)->Arg(kind);
  }
  for (int kind = 0; kind < 4; ++kind) {
    benchmark::RegisterBenchmark("utf16_to_utf8/velto", BM_To8<VeltoTo8>)->Arg(kind);
    benchmark::RegisterBenchmark("utf16_to_utf8/icu", BM_To8<IcuTo8>)->Arg(kind);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterBenchmarks();
  return velto::bench::RunWithPeerRatios(argc, argv,
                                         {{"utf8_to_utf16", 1.0}, {"utf16_to_utf8", 1.0}});
}
