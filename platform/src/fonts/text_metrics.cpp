// Metrics are computed on the 16.16 size in integers, so that ceil(0.3 x 10) is 3, not 4.
#include "fonts/text_metrics.h"

#include <algorithm>
#include <string_view>

namespace velto::platform {
namespace {

constexpr std::u16string_view kNarrow = u" iljtfr.,:;'!|";
constexpr std::u16string_view kWide = u"mwMW@";

// ceil(size x numerator / denominator) for a 16.16 size.
SInt32 Scaled(Fixed size, SInt64 numerator, SInt64 denominator) {
  const SInt64 scaled = SInt64{std::max<Fixed>(size, 0)} * numerator;
  const SInt64 divisor = denominator * 65536;
  return static_cast<SInt32>((scaled + divisor - 1) / divisor);
}

bool IsSpace(char16_t unit) {
  return unit == u' ';
}
bool IsBreak(char16_t unit) {
  return unit == u'\r' || unit == u'\n';
}

}  // namespace

SInt32 Advance(char16_t unit, const FontMetrics& font) {
  if (IsBreak(unit)) return 0;
  SInt32 advance = Scaled(font.size, 6, 10);
  if (kNarrow.find(unit) != std::u16string_view::npos) advance = Scaled(font.size, 3, 10);
  if (kWide.find(unit) != std::u16string_view::npos) advance = Scaled(font.size, 9, 10);
  return advance + (font.bold ? 1 : 0);
}

SInt32 Ascent(const FontMetrics& font) {
  return Scaled(font.size, 8, 10);
}
SInt32 Descent(const FontMetrics& font) {
  return Scaled(font.size, 1, 4);
}
SInt32 LineHeight(const FontMetrics& font) {
  return Ascent(font) + Descent(font);
}

SInt32 TextWidth(const std::u16string& text, size_t from, size_t to, const FontMetrics& font) {
  to = std::min(to, text.size());
  while (to > from && (IsSpace(text[to - 1]) || IsBreak(text[to - 1]))) --to;
  SInt64 width = 0;
  for (size_t i = from; i < to; ++i) width += Advance(text[i], font);
  return static_cast<SInt32>(std::min<SInt64>(width, 0x7FFFFFFF));
}

std::vector<TextLine> BreakLines(const std::u16string& text, size_t from, size_t to,
                                 const FontMetrics& font, SInt32 wrapWidth) {
  to = std::min(to, text.size());
  from = std::min(from, to);
  std::vector<TextLine> lines;
  auto finish = [&](size_t start, size_t end) {
    lines.push_back({start, end, TextWidth(text, start, end, font)});
  };
  size_t lineStart = from;
  size_t i = from;
  while (i < to) {
    if (IsBreak(text[i])) {
      size_t end = i + 1;
      if (text[i] == u'\r' && end < to && text[end] == u'\n') ++end;
      finish(lineStart, end);
      lineStart = i = end;
      continue;
    }
    if (wrapWidth <= 0 || IsSpace(text[i])) {
      ++i;
      continue;
    }
    // A word: where it ends, and whether the line still holds it.
    size_t wordEnd = i;
    while (wordEnd < to && !IsSpace(text[wordEnd]) && !IsBreak(text[wordEnd])) ++wordEnd;
    if (TextWidth(text, lineStart, wordEnd, font) <= wrapWidth) {
      i = wordEnd;
      continue;
    }
    if (i > lineStart) {
      // The word goes to the next line; the spaces before it stay on this one.
      finish(lineStart, i);
      lineStart = i;
      continue;
    }
    // The word alone is wider than the line: cut it after its last unit that fits.
    size_t cut = i + 1;
    SInt64 width = Advance(text[i], font);
    while (cut < wordEnd && width + Advance(text[cut], font) <= wrapWidth) {
      width += Advance(text[cut], font);
      ++cut;
    }
    finish(lineStart, cut);
    lineStart = i = cut;
  }
  if (lineStart < to || lines.empty()) finish(lineStart, to);
  return lines;
}

TextSize MeasureLines(const std::vector<TextLine>& lines, const FontMetrics& font) {
  TextSize size{0, 0};
  for (const auto& line : lines) size.width = std::max(size.width, line.width);
  const SInt64 height = SInt64{LineHeight(font)} * static_cast<SInt64>(lines.size());
  size.height = static_cast<SInt32>(std::min<SInt64>(height, 0x7FFFFFFF));
  return size;
}

}  // namespace velto::platform
