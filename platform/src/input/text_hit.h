// Where each character of a control's text stands, on the platform's text metric model, so a
// click can put the insertion point at the character under it.
#pragma once

#include "controls/text_model.h"
#include "fonts/text_metrics.h"
#include "platform/controls.h"

#include <optional>
#include <string>

namespace velto::platform::input {

// The offset (a boundary between UTF-16 units, never inside a surrogate pair) nearest to the
// point, for text laid out from (0, 0): lines broken as the metric model breaks them at
// wrapWidth (0: one line per line break), each one line height below the last.
size_t OffsetAtPoint(const std::u16string& text, const FontMetrics& font, SInt32 wrapWidth,
                     SInt32 x, SInt32 y);

// The text view's text starts this far inside its frame, and its image ends this far below it.
constexpr SInt32 kTextViewInset = 2;

// An editable text as shown in a control: its model, and where its first line starts in
// content coordinates.
struct TextPlacement {
  TextModel* model = nullptr;
  std::u16string shown;  // what is drawn (bullets for a password)
  FontMetrics font{};
  SInt32 left = 0;
  SInt32 top = 0;
  SInt32 wrapWidth = 0;
  bool singleLine = false;  // vertical position does not matter
};
// The edit field's and the text view's text; nullopt for other controls.
std::optional<TextPlacement> PlacementOf(ControlRef control);
// The offset in the control's text under a content point.
size_t OffsetInControl(const TextPlacement& placement, Point where);

}  // namespace velto::platform::input
