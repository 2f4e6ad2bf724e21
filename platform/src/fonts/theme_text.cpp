// Theme text: measuring and drawing in a theme font, wrapped or not.
#include "controls/cf_text.h"
#include "fonts/font_catalogue.h"
#include "platform/testing/display_list.h"

#include <algorithm>

namespace velto::platform {
namespace {

// Only the upper end is clamped, which is enough because MeasureLines returns no negative size. A
// height of 40000 becomes 32767, where a plain cast would wrap to -25536.
SInt16 Clip16(SInt32 value) {
  return static_cast<SInt16>(std::min<SInt32>(value, 32767));
}

// Both measuring calls come through here. The type check must precede the cast, since
// HIThemeGetTextDimensions passes on an untyped CFTypeRef. An empty string still yields one line,
// so it measures one line height and no width.
bool Lines(CFTypeRef string, ThemeFontID fontID, SInt32 wrapWidth, FontMetrics* font,
           std::vector<TextLine>* lines, std::u16string* text) {
  if (!string || CFGetTypeID(string) != CFStringGetTypeID()) return false;
  if (!ThemeFontMetrics(fontID, font)) return false;
  *text = ToUTF16(static_cast<CFStringRef>(string));
  *lines = BreakLines(*text, 0, text->size(), *font, wrapWidth);
  return true;
}

// The text is stored unwrapped, with the font id in values[0] and the justification in values[1]
// exactly as the caller gave it. Code that reads a Text op depends on these two slots.
void RecordText(CGContextRef context, CGRect box, std::u16string text, ThemeFontID fontID,
                SInt32 just) {
  DrawOp op{DrawOp::Kind::Text, box, {0, 0, 0, 0}, std::move(text)};
  op.values[0] = fontID;
  op.values[1] = just;
  RecordDrawOp(context, std::move(op));
}

}  // namespace
}  // namespace velto::platform

using velto::platform::FontMetrics;
using velto::platform::TextLine;

OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState,
                                Boolean inWrapToWidth, Point* ioBounds, SInt16* outBaseline) {
  if (!ioBounds) return paramErr;
  FontMetrics font{};
  std::vector<TextLine> lines;
  std::u16string text;
  // The h field is the wrap width going in and the measured width coming out. It is raised to at
  // least 1 because BreakLines takes 0 or less as no wrapping. In a plain 10-point font, "abc" at
  // width 0 is cut into three lines, each 6 wide and 11 high, giving h = 6 and v = 33.
  const SInt32 wrap = inWrapToWidth ? std::max<SInt32>(ioBounds->h, 1) : 0;
  if (!velto::platform::Lines(inString, inFontID, wrap, &font, &lines, &text)) return paramErr;
  const auto size = velto::platform::MeasureLines(lines, font);
  ioBounds->v = velto::platform::Clip16(size.height);
  ioBounds->h = velto::platform::Clip16(size.width);
  // The baseline is counted up from the bottom of the text, hence the minus sign: a 10-point font
  // has a descent of ceil(2.5) = 3, so -3, however many lines there are.
  if (outBaseline) *outBaseline = static_cast<SInt16>(-velto::platform::Descent(font));
  return noErr;
}

OSStatus HIThemeGetTextDimensions(CFTypeRef inString, float inWidth, HIThemeTextInfo* inTextInfo,
                                  float* outWidth, float* outHeight, float* outBaseline) {
  if (!inTextInfo) return paramErr;
  FontMetrics font{};
  std::vector<TextLine> lines;
  std::u16string text;
  // The fraction is dropped, so 100.9 wraps at 100. A width of 0.5 would become 0 and switch
  // wrapping off, so it is raised to 1.
  const SInt32 wrap = inWidth > 0 ? std::max<SInt32>(static_cast<SInt32>(inWidth), 1) : 0;
  if (!velto::platform::Lines(inString, inTextInfo->fontID, wrap, &font, &lines, &text)) {
    return paramErr;
  }
  const auto size = velto::platform::MeasureLines(lines, font);
  if (outWidth) *outWidth = static_cast<float>(size.width);
  if (outHeight) *outHeight = static_cast<float>(size.height);
  if (outBaseline) *outBaseline = static_cast<float>(-velto::platform::Descent(font));
  inTextInfo->truncationHappened = false;
  return noErr;
}

OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState, Boolean,
                          const Rect* inBoundingBox, SInt16 inJust, CGContextRef inContext) {
  if (!inBoundingBox || !inString) return paramErr;
  FontMetrics font{};
  // The metrics are looked up only to reject an unknown font id; the recorded op carries the id,
  // not the size.
  if (!velto::platform::ThemeFontMetrics(inFontID, &font)) return paramErr;
  const Rect& r = *inBoundingBox;
  velto::platform::RecordText(inContext,
                              CGRectMake(r.left, r.top, r.right - r.left, r.bottom - r.top),
                              velto::platform::ToUTF16(inString), inFontID, inJust);
  return noErr;
}

OSStatus HIThemeDrawTextBox(CFTypeRef inString, const HIRect* inBounds, HIThemeTextInfo* inTextInfo,
                            CGContextRef inContext, HIThemeOrientation) {
  if (!inBounds || !inTextInfo || !inString || CFGetTypeID(inString) != CFStringGetTypeID()) {
    return paramErr;
  }
  FontMetrics font{};
  if (!velto::platform::ThemeFontMetrics(inTextInfo->fontID, &font)) return paramErr;
  velto::platform::RecordText(
      inContext, *inBounds, velto::platform::ToUTF16(static_cast<CFStringRef>(inString)),
      inTextInfo->fontID, static_cast<SInt32>(inTextInfo->horizontalFlushness));
  return noErr;
}

OSStatus HIThemeDrawFocusRect(const HIRect* inRect, Boolean inHasFocus, CGContextRef inContext,
                              HIThemeOrientation) {
  if (!inRect) return paramErr;
  // Without the focus nothing is recorded and the call still succeeds.
  if (inHasFocus) {
    velto::platform::RecordDrawOp(inContext,
                                  {velto::platform::DrawOp::Kind::FocusRing, *inRect, {}, {}});
  }
  return noErr;
}

OSStatus DrawThemeFocusRect(const Rect* inRect, Boolean inHasFocus) {
  if (!inRect) return paramErr;
  if (inHasFocus) {
    const Rect& r = *inRect;
    // This call has no context parameter, so the ring goes to the context of the current drawing.
    velto::platform::RecordDrawOp(velto::platform::CurrentDrawing::Context(),
                                  {velto::platform::DrawOp::Kind::FocusRing,
                                   CGRectMake(r.left, r.top, r.right - r.left, r.bottom - r.top),
                                   {},
                                   {}});
  }
  return noErr;
}

OSStatus GetThemeTextColor(ThemeTextColor inColor, SInt16, Boolean, RGBColor* outColor) {
  if (!outColor) return paramErr;
  // Only these two ids give mid grey; every other id, known or not, gives black.
  const bool inactive =
      inColor == kThemeTextColorDialogInactive || inColor == kThemeTextColorPushButtonInactive;
  *outColor = inactive ? RGBColor{0x7FFF, 0x7FFF, 0x7FFF} : RGBColor{0, 0, 0};
  return noErr;
}
