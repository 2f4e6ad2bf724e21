/*
 * Finds the insertion point in a text control that lies nearest to a pointer position. PlacementOf
 * describes the control's text as a string, a font and an origin; OffsetInControl makes the point
 * relative to that origin, and OffsetAtPoint breaks the lines and walks along the one that was
 * hit. Offsets count UTF-16 units. A placement points into the control's own text model, so it
 * must not outlive the control or be kept across a handler call.
 */
#include "input/text_hit.h"

#include "input/input_internal.h"
#include "paint/painter.h"
#include "platform/fonts.h"
#include "platform/text_view.h"
#include "text_view/txn_object.h"
#include "windows/window_internal.h"

#include <algorithm>

namespace velto::platform::input {
namespace {

// The edit field's text starts this far inside its frame.
constexpr SInt32 kFieldTextInset = 4;
constexpr SInt32 kTextViewPoints = 11;

// The two halves of a surrogate pair are measured as one character, so the insertion point never
// falls between them.
bool IsHigh(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool IsBreak(char16_t unit) {
  return unit == u'\r' || unit == u'\n';
}

// The field's font as the painter draws it.
FontMetrics FontOf(ControlRef control) {
  return FontMetrics{Long2Fix(long(paint::FontSize(control))), paint::Bold(control)};
}

}  // namespace

size_t OffsetAtPoint(const std::u16string& text, const FontMetrics& font, SInt32 wrapWidth,
                     SInt32 x, SInt32 y) {
  const std::vector<TextLine> lines = BreakLines(text, 0, text.size(), font, wrapWidth);
  if (lines.empty()) return 0;
  const SInt32 lineHeight = std::max<SInt32>(1, LineHeight(font));
  // A point above the text takes the first line and one below it the last. The sign is tested
  // first because a negative y would become a huge size_t.
  const size_t row = y < 0 ? 0 : std::min<size_t>(lines.size() - 1, size_t(y / lineHeight));
  const TextLine& line = lines[row];
  size_t end = line.end;
  // The line break belongs to its line but the insertion point goes before it.
  while (end > line.start && IsBreak(text[end - 1])) --end;
  // A wrapped line's last position is the next line's first: stay before its trailing space.
  if (row + 1 < lines.size() && end == line.end && end > line.start && text[end - 1] == u' ') {
    --end;
  }
  // The left edge of the character at offset. For a first character 7 wide, x up to 3 stays before
  // it and x from 4 goes after it.
  SInt32 at = 0;
  size_t offset = line.start;
  while (offset < end) {
    size_t next = offset + 1;
    SInt32 width = Advance(text[offset], font);
    if (IsHigh(text[offset]) && next < end && IsLow(text[next])) {
      width += Advance(text[next], font);
      ++next;
    }
    // Past the middle of a character the insertion point goes after it.
    if (x < at + width / 2 + width % 2) return offset;
    at += width;
    offset = next;
  }
  return end;
}

std::optional<TextPlacement> PlacementOf(ControlRef control) {
  const Rect r = ContentRect(control);
  if (control->kind.kind == kControlKindEditUnicodeText && control->text) {
    TextPlacement placement;
    placement.model = &*control->text;
    placement.shown = control->text->Text();
    // One bullet for each UTF-16 unit keeps the length the same, so an offset found in the bullets
    // is valid in the real text.
    if (control->password) placement.shown.assign(placement.shown.size(), u'\u2022');
    placement.font = FontOf(control);
    placement.left = r.left + kFieldTextInset;
    placement.top = r.top;
    placement.singleLine = true;
    return placement;
  }
  if (control->kind.kind == kControlKindHITextView && IsLiveTXNObject(control->textObject)) {
    TextPlacement placement;
    placement.model = &control->textObject->text;
    placement.shown = placement.model->Text();
    placement.font = FontMetrics{Long2Fix(kTextViewPoints), false};
    placement.left = r.left + kTextViewInset;
    // Scrolling down raises boundsOrigin.y, which moves the start of the text up, possibly above
    // the frame.
    placement.top = r.top + kTextViewInset - SInt32(control->boundsOrigin.y);
    // A frame narrower than its two insets still gets a positive wrap width.
    placement.wrapWidth = std::max<SInt32>(1, r.right - r.left - 2 * kTextViewInset);
    return placement;
  }
  return std::nullopt;
}

// A single-line field ignores the height of the click, so a press anywhere in its frame lands on
// the first line.
size_t OffsetInControl(const TextPlacement& placement, Point where) {
  const SInt32 y = placement.singleLine ? 0 : where.v - placement.top;
  return OffsetAtPoint(placement.shown, placement.font,
                       placement.singleLine ? 0 : placement.wrapWidth, where.h - placement.left, y);
}

}  // namespace velto::platform::input
