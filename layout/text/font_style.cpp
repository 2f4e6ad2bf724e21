/*
 * Builds a view's font record in layers, later ones winning. ChooseFont turns the scope's font id
 * into one of the eight base records and an override key, and the base is copied into the static
 * sFontStyle. An override text found under that key replaces font and size, then the scope's own
 * size and style are applied on top. The base records are filled by SpecificInitializeVro, so that
 * has to run first.
 */
#include "layout/text/font_style.h"

#include "layout/text/font_override_keys.h"
#include "layout/text/platform_gates.h"
#include "layout/text/top_scope.h"
#include "layout/text/uutilities.h"
#include "layout/view/scope_helpers.h"
#include "platform/fonts.h"

namespace velto::tolv {

namespace {

ControlFontStyleRec sFontStyle = {};

constexpr SInt16 kOverrideFlags =
    kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask | kControlUseJustMask;

struct FontChoice {
  const ControlFontStyleRec* base;
  FontKey key;
};

// Right-aligned ids share the override key of their left-aligned twins, and the big ones all share
// kBig. An id without a case, including the 0 of an unset "font", selects the big normal font.
FontChoice ChooseFont(int32_t font) {
  switch (font) {
    case kFontSmall:
      return {&gSmallNormalFont, FontKey::kSmall};
    case kFontSmallBold:
      return {&gSmallBoldFont, FontKey::kSmallBold};
    case kFontSmallRight:
      return {&gSmallRightFont, FontKey::kSmall};
    case kFontSmallBoldRight:
      return {&gSmallBoldRightFont, FontKey::kSmallBold};
    case kFontBigBold:
      return {&gBigBoldFont, FontKey::kBig};
    case kFontBigRight:
      return {&gBigRightFont, FontKey::kBig};
    case kFontBigBoldRight:
      return {&gBigBoldRightFont, FontKey::kBig};
    default:
      return {&gBigNormalFont, FontKey::kBig};
  }
}

}  // namespace

ControlFontStyleRec* GetFontStyle(const CExpressionScope* scope) {
  const int32_t font = ScopeInt(scope, "font", 0);
  const int32_t size = UsableFontSize(ScopeInt(scope, "font_size", 0));
  const int32_t style = ScopeInt(scope, "font_style", 0);
  const FontChoice choice = ChooseFont(font);
  // Working on a copy keeps the shared base record unchanged for later calls.
  sFontStyle = *choice.base;

  const std::string override = UUtilities::ZStringLookup(FontOverrideLiteral(choice.key));
  if (!override.empty()) {
    const FontOverride parts = SplitFontOverride(override);
    // The flags are a bit set: adding them would carry into other bits already set.
    sFontStyle.flags = static_cast<SInt16>(sFontStyle.flags | kOverrideFlags);
    const int32_t overrideSize = FontOverrideSize(parts.sizeText);
    // An override size of 0 falls back to the key's default size.
    sFontStyle.size =
        static_cast<SInt16>(overrideSize != 0 ? overrideSize : DefaultFontSize(choice.key));
    Str255 name;
    ToPascalName(parts.name, name);
    GetFNum(name, &sFontStyle.font);
  }
  // 0 means unset. With an override size of 12, a font_size of 10 gives 10.
  if (size != 0 && size != sFontStyle.size) {
    sFontStyle.size = static_cast<SInt16>(size);
    sFontStyle.flags = static_cast<SInt16>(sFontStyle.flags | kControlUseSizeMask);
  }
  if (style != 0 && style != sFontStyle.style) {
    // Style bits are added to the base: bold (1) in the base and italic (2) from the scope give 3,
    // so a view cannot remove a bit the base has.
    sFontStyle.style = static_cast<SInt16>(sFontStyle.style | style);
    sFontStyle.flags = static_cast<SInt16>(sFontStyle.flags | kControlUseFaceMask);
  }
  return &sFontStyle;
}

}  // namespace velto::tolv
