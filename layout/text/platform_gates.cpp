/*
 * Holds the process-wide system gates and font records and fills them in one pass.
 * SpecificInitializeVro reads the system version, derives the three gates from it, asks the theme
 * for its three fonts, and combines their numbers, sizes and styles into the eight control font
 * records. The gates must be set before the font loop, because gIsOSX decides which font name is
 * looked up. Until it has run, the gates are false and the records are zero.
 */
#include "layout/text/platform_gates.h"

#include "layout/text/font_override_keys.h"
#include "platform/fonts.h"
#include "platform/system.h"

namespace velto::tolv {

bool gIsOSX = false;
bool gUsingHIViewCompositing = false;
bool gUsingHITextView = false;

ThemeFontInfo gThemeFontInfo[3] = {};

ControlFontStyleRec gSmallNormalFont = {};
ControlFontStyleRec gSmallBoldFont = {};
ControlFontStyleRec gSmallRightFont = {};
ControlFontStyleRec gSmallBoldRightFont = {};
ControlFontStyleRec gBigNormalFont = {};
ControlFontStyleRec gBigBoldFont = {};
ControlFontStyleRec gBigRightFont = {};
ControlFontStyleRec gBigBoldRightFont = {};

namespace {

// The gates compare with "greater than" against the last version that lacks a feature. For
// example, 0x1025 is above 0x0FFF and 0x101F but not above 0x102F, so the first two gates are true
// and the text view gate is false.
constexpr SInt32 kLastClassicVersion = 0x0FFF;
constexpr SInt32 kLastVersionWithoutCompositing = 0x101F;
constexpr SInt32 kLastVersionWithoutTextView = 0x102F;

constexpr SInt16 kSmallBoldSystemFont = -3;
constexpr SInt16 kFlushRight = -1;
constexpr SInt16 kFontStyleFlags =
    kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask | kControlUseJustMask;
constexpr char kAquaFontName[] = "Lucida Grande";

// The order must match the kThemeFontInfo constants, because the loop below stores the result for
// kThemeFonts[i] in gThemeFontInfo[i].
constexpr ThemeFontID kThemeFonts[3] = {kThemeSystemFont, kThemeSmallSystemFont,
                                        kThemeSmallEmphasizedSystemFont};

// The flags mark font, face, size and justification as valid; fields not set here stay zero.
ControlFontStyleRec MakeRecord(SInt16 font, SInt16 size, SInt16 style, SInt16 just) {
  ControlFontStyleRec record{};
  record.flags = kFontStyleFlags;
  record.font = font;
  record.size = size;
  record.style = style;
  record.just = just;
  return record;
}

}  // namespace

void SpecificInitializeVro() {
  SInt32 version = 0;
  // A failed query counts as version 0, which leaves all three gates false.
  if (Gestalt(gestaltSystemVersion, &version) != noErr) version = 0;
  gIsOSX = version > kLastClassicVersion;
  gUsingHIViewCompositing = version > kLastVersionWithoutCompositing;
  gUsingHITextView = version > kLastVersionWithoutTextView;

  const ScriptCode script = FontToScript(GetSysFont());
  Str255 aquaName;
  ToPascalName(kAquaFontName, aquaName);
  for (int i = 0; i < 3; ++i) {
    ThemeFontInfo& info = gThemeFontInfo[i];
    info = ThemeFontInfo{};
    Style style = normal;
    GetThemeFont(kThemeFonts[i], script, info.name, &info.size, &style);
    info.style = style;
    // With gIsOSX set, all three entries get the number of the same named font, while size and
    // style still come from the theme. Otherwise the theme's own font name is looked up.
    GetFNum(gIsOSX ? aquaName : info.name, &info.fontNumber);
  }

  const ThemeFontInfo& big = gThemeFontInfo[kThemeFontInfoSystem];
  const ThemeFontInfo& small = gThemeFontInfo[kThemeFontInfoSmall];
  const ThemeFontInfo& emphasized = gThemeFontInfo[kThemeFontInfoSmallEmphasized];
  // Bold is a bit of the style: or-ing it in keeps every other bit the style already has.
  const SInt16 smallStyle = small.style;
  // A normal style (0) becomes 1, the bold bit.
  const SInt16 smallBoldStyle = static_cast<SInt16>(small.style | bold);

  gSmallNormalFont = MakeRecord(small.fontNumber, small.size, smallStyle, 0);
  gSmallBoldFont = MakeRecord(kSmallBoldSystemFont, small.size, smallBoldStyle, 0);
  gSmallRightFont = MakeRecord(small.fontNumber, small.size, smallStyle, kFlushRight);
  gSmallBoldRightFont = MakeRecord(emphasized.fontNumber, small.size, smallBoldStyle, kFlushRight);
  gBigNormalFont = MakeRecord(big.fontNumber, big.size, smallStyle, 0);
  gBigBoldFont = MakeRecord(big.fontNumber, big.size, smallBoldStyle, 0);
  gBigRightFont = MakeRecord(big.fontNumber, big.size, smallStyle, kFlushRight);
  gBigBoldRightFont = MakeRecord(big.fontNumber, big.size, smallBoldStyle, kFlushRight);
}

}  // namespace velto::tolv
