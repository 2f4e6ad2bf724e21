// The one text metric model every measuring path uses.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace velto::platform {

struct FontMetrics {
  Fixed size;  // points, 16.16
  bool bold = false;
};

SInt32 Advance(char16_t unit, const FontMetrics& font);
SInt32 Ascent(const FontMetrics& font);
SInt32 Descent(const FontMetrics& font);
SInt32 LineHeight(const FontMetrics& font);
// The width of text[from, to) without the spaces that end it.
SInt32 TextWidth(const std::u16string& text, size_t from, size_t to, const FontMetrics& font);

struct TextLine {
  size_t start;
  size_t end;  // exclusive; the line's trailing spaces and its line break belong to it
  SInt32 width;
};

// Lines of text[from, to): greedy at spaces within wrapWidth (0 or less: no wrapping), a word
// wider than the line cut after its last unit that fits (at least one unit per line), and a
// break after every carriage return or line feed (a CR LF pair is one break). An empty range is
// one empty line.
std::vector<TextLine> BreakLines(const std::u16string& text, size_t from, size_t to,
                                 const FontMetrics& font, SInt32 wrapWidth);

struct TextSize {
  SInt32 width;
  SInt32 height;
};
TextSize MeasureLines(const std::vector<TextLine>& lines, const FontMetrics& font);

}  // namespace velto::platform
