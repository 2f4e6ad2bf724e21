// The predefined variables of the layout language: metrics, icons, slider directions, fonts,
// font styles and number format names.
#pragma once

#include <cstdint>

#include "layout/expression/expression_scope.h"

namespace velto::tolv {

// Font ids of the layout variables "font_small" to "font_big_bold_right".
enum : int32_t {
  kFontSmall = 32000,
  kFontSmallBold = 32001,
  kFontSmallRight = 32002,
  kFontSmallBoldRight = 32003,
  kFontBig = 32004,
  kFontBigBold = 32005,
  kFontBigRight = 32006,
  kFontBigBoldRight = 32007,
};

// The metric, icon and slider variables; their values depend on gIsOSX.
void SpecificInitializeTopScope(CExpressionScope* scope);
// SpecificInitializeTopScope, then the platform, mode, font and number format variables.
void InitializeTopScope(CExpressionScope* scope);

}  // namespace velto::tolv
