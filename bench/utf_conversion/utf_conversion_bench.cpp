// Whole-string UTF-8 to UTF-16 conversion and back, by velto and by ICU, on the same texts:
// a string in, a new string out. Besides generated texts, Russian, Japanese and Korean text
// from the manual pages the system has installed in those languages.
#include "common/peer_ratio_reporter.h"
#include "generic/unicode/utf_conversion.h"

#include <unicode/ustring.h>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// Words of one language drawn at random (a fixed sequence), so that no line repeats, each
// followed by a space or now and then a line break; Japanese is written without spaces.
std::string Words(const std::vector<const char*>& words, bool spaces) {
  std::string text;
  std::uint32_t x = 2463534242u;
  while (text.size() < kTextSize) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    text += words[x % words.size()];
    if ((x >> 8) % 17 == 0) {
      text += "\n";
    } else if (spaces) {
      text += " ";
    }
  }
  return text;
}

const std::vector<const char*> kRussian = {
    "мастер", "установки", "программы", "окно",      "диалог",   "выберите",     "папку",
    "для",    "файлов",    "нажмите",   "кнопку",    "«Далее»,", "чтобы",        "продолжить.",
    "и",      "в",         "на",        "настройки", "сети",     "пользователя", "пароль",
    "сервер", "прокси",    "1024",      "—",         "готово."};
const std::vector<const char*> kJapanese = {
    "設定", "ウィザード",   "を",     "開始",       "します",       "。",       "ファイル", "の",
    "保存", "先",           "選んで", "ください",   "、",           "「次へ」", "ボタン",   "押す",
    "と",   "インストール", "が",     "始まります", "ネットワーク", "プロキシ", "利用者",   "名前"};
const std::vector<const char*> kKorean = {
    "설정",     "마법사를", "시작합니다.", "파일을", "저장할",     "폴더를", "선택하십시오.",
    "다음",     "단추를",   "누르면",      "설치가", "시작됩니다", "사용자", "계정",
    "네트워크", "프록시",   "및",          "창을",   "닫습니다.",  "(선택)", "암호"};

// The manual pages of a language as one text: each page decompressed and appended (those that
// are not well-formed UTF-8 left out) until there is enough, then cut at a character. Empty
// when the system has none.
constexpr std::size_t kPagesSize = 256 * 1024;

std::string ReadGzip(const std::filesystem::path& path) {
  std::string text;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char buffer[1 << 16];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof(buffer))) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  gzclose(file);
  return text;
}

bool WellFormed(const std::string& text) {
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &error);
  return error == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(error);
}

std::string ManualPages(const char* language) {
  namespace fs = std::filesystem;
  std::vector<fs::path> pages;
  std::error_code error;
  const fs::path root = fs::path("/usr/share/man") / language;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file() && !it->is_symlink() && it->path().extension() == ".gz") {
      pages.push_back(it->path());
    }
  }
  std::sort(pages.begin(), pages.end());
  std::string text;
  for (const fs::path& page : pages) {
    std::string piece = ReadGzip(page);
    if (WellFormed(piece)) text += piece;
    if (text.size() >= kPagesSize) break;
  }
  if (text.size() > kPagesSize) {
    std::size_t cut = kPagesSize;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

struct LanguageText {
  const char* name;   // of the benchmark
  std::string label;  // where the text comes from
  std::string text;
};

std::vector<LanguageText>& LanguageTexts() {
  static std::vector<LanguageText> texts;
  return texts;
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

template <U16 (*Convert)(const std::string&)>
void BM_LanguageTo16(benchmark::State& state) {
  const LanguageText& language = LanguageTexts()[static_cast<std::size_t>(state.range(0))];
  const std::string& text = language.text;
  state.SetLabel(language.label);
  if (Convert(text) != VeltoTo16(text) || Convert(text).empty()) {
    state.SkipWithError("the conversions disagree");
  }
  for (auto _ : state) benchmark::DoNotOptimize(Convert(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Generated words and the installed manual pages of each language; pages that are not
// installed are left out with a note.
void RegisterLanguageBenchmarks() {
  struct Language {
    const char* name;
    const char* code;
    const std::vector<const char*>* words;
    bool spaces;
    const char* package;
  };
  const Language languages[] = {{"ru_utf8_to_utf16", "ru", &kRussian, true, "manpages-ru"},
                                {"ja_utf8_to_utf16", "ja", &kJapanese, false, "manpages-ja"},
                                {"ko_utf8_to_utf16", "ko", &kKorean, true, "man-db, xz-utils"}};
  auto& texts = LanguageTexts();
  for (const Language& language : languages) {
    texts.push_back({language.name, "generated words", Words(*language.words, language.spaces)});
    std::string pages = ManualPages(language.code);
    if (pages.empty()) {
      std::printf("No manual pages in /usr/share/man/%s (%s): only generated %s text.\n",
                  language.code, language.package, language.code);
      continue;
    }
    const std::size_t size = pages.size();
    texts.push_back(
        {language.name, "manual pages, " + std::to_string(size / 1024) + " KiB", std::move(pages)});
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto arg = static_cast<std::int64_t>(i);
    benchmark::RegisterBenchmark((std::string(texts[i].name) + "/velto").c_str(),
                                 BM_LanguageTo16<VeltoTo16>)
        ->Arg(arg);
    benchmark::RegisterBenchmark((std::string(texts[i].name) + "/icu").c_str(),
                                 BM_LanguageTo16<IcuTo16>)
        ->Arg(arg);
  }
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
  RegisterLanguageBenchmarks();
}

}  // namespace

int main(int argc, char** argv) {
  RegisterBenchmarks();
  return velto::bench::RunWithPeerRatios(argc, argv,
                                         {{"utf8_to_utf16", 1.0},
                                          {"utf16_to_utf8", 1.0},
                                          {"ru_utf8_to_utf16", 4.0},
                                          {"ja_utf8_to_utf16", 4.0},
                                          {"ko_utf8_to_utf16", 4.0}});
}
