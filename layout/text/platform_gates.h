// What the layout engine learns of the system once per process: which generation of the
// desktop it runs on, the three theme fonts, and the eight control font styles that the layout
// variables "font_small" to "font_big_bold_right" select.
#pragma once

#include "platform/controls.h"
#include "platform/types.h"

namespace velto::tolv {

// All false until SpecificInitializeVro.
extern bool gIsOSX;                   // system version above 0x0FFF
extern bool gUsingHIViewCompositing;  // above 0x101F
extern bool gUsingHITextView;         // above 0x102F

struct ThemeFontInfo {
  Str255 name;  // length-prefixed
  SInt16 size;
  SInt16 fontNumber;
  UInt8 style;
};

enum : int { kThemeFontInfoSystem = 0, kThemeFontInfoSmall = 1, kThemeFontInfoSmallEmphasized = 2 };
extern ThemeFontInfo gThemeFontInfo[3];

extern ControlFontStyleRec gSmallNormalFont;
extern ControlFontStyleRec gSmallBoldFont;
extern ControlFontStyleRec gSmallRightFont;
extern ControlFontStyleRec gSmallBoldRightFont;
extern ControlFontStyleRec gBigNormalFont;
extern ControlFontStyleRec gBigBoldFont;
extern ControlFontStyleRec gBigRightFont;
extern ControlFontStyleRec gBigBoldRightFont;

// Sets the gates and the font records from the system; calling it again recomputes them.
void SpecificInitializeVro();

}  // namespace velto::tolv
