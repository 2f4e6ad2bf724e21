// The control font style of a view, from its "font", "font_size" and "font_style" parameters
// and the platform's font overrides in the global dictionary.
#pragma once

#include "layout/expression/expression_scope.h"
#include "platform/controls.h"

namespace velto::tolv {

// One process-wide record, overwritten by every call: use it before the next one.
ControlFontStyleRec* GetFontStyle(const CExpressionScope* scope);

}  // namespace velto::tolv
