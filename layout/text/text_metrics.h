// Measuring text the way the widgets draw it, for sizing them.
#pragma once

#include <string>

#include "layout/expression/expression_scope.h"
#include "platform/controls.h"
#include "platform/types.h"

namespace velto::tolv {

// The size (height in v, width in h) of UTF-8 text in the scope's font, wrapped at wrap when it
// is not 0; written into size and returned. Text that is not UTF-8 measures (-1, -1). With an
// override font or size the text is laid out line by line, and a wrapped text is never
// narrower than the wrap width.
Point& MeasureText(const std::string& text, const CExpressionScope* scope, Point& size, short wrap);

// The unwrapped width (width true) or height of text in the record's theme font; 0 for text
// that is not UTF-8.
short TextDimension(const std::string& text, const ControlFontStyleRec& style, bool width);
short TextDimension(char c, const ControlFontStyleRec& style, bool width);
short TextWidth(const std::string& text, const ControlFontStyleRec& style);
short TextWidth(char c, const ControlFontStyleRec& style);
short TextHeight(const std::string& text, const ControlFontStyleRec& style);
short TextHeight(char c, const ControlFontStyleRec& style);

}  // namespace velto::tolv
