/*
 * Measures text on one of two paths. MeasureText uses the theme's own measuring when there is no
 * font override and the size is unset or the default; otherwise it finds a font by name, and a
 * MeasuredLayout builds a style and a layout, splits the text into lines and adds up their
 * heights. TextDimension uses the theme path alone and picks the font from a finished record; the
 * TextWidth and TextHeight functions forward to it. In MeasuredLayout, Make has to succeed before
 * LineStarts and Measure are called.
 */
#include "layout/text/text_metrics.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "generic/unicode/utf_conversion.h"
#include "layout/text/font_override_keys.h"
#include "layout/text/top_scope.h"
#include "layout/text/uutilities.h"
#include "layout/view/scope_helpers.h"
#include "platform/fonts.h"

namespace velto::tolv {

namespace {

constexpr SInt16 kSmallBoldSystemFont = -3;
constexpr SInt16 kSmallSystemFont = -2;

struct MeasureChoice {
  FontKey key;
  ThemeFontID themeFont;
};

// Pairs the override key with the theme font that is measured when no override exists. Alignment
// does not matter here, so left and right variants share a case, and ids without a case count as
// big.
MeasureChoice ChooseMeasureFont(int32_t font) {
  switch (font) {
    case kFontSmallBold:
    case kFontSmallBoldRight:
      return {FontKey::kSmallBold, kThemeSmallEmphasizedSystemFont};
    case kFontSmall:
    case kFontSmallRight:
      return {FontKey::kSmall, kThemeSmallSystemFont};
    default:
      return {FontKey::kBig, kThemeSystemFont};
  }
}

// Needed on the layout path because the key loses this for big fonts: kFontBigBold maps to kBig
// just as kFontBig does.
bool IsBoldFont(int32_t font) {
  return font == kFontSmallBold || font == kFontSmallBoldRight || font == kFontBigBold ||
         font == kFontBigBoldRight;
}

// Limits instead of cutting bits off: 40000 becomes 32767, where a plain cast would give -25536.
SInt16 ClampToShort(long value) {
  return static_cast<SInt16>(std::clamp<long>(value, SHRT_MIN, SHRT_MAX));
}

// Returns null when the bytes are not valid UTF-8. The caller owns the string and has to release
// it.
CFStringRef MakeString(const std::string& text) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

// The result is 0 when no font has that family name, since the status is not passed on.
ATSUFontID FindFontByFamilyName(const std::string& name) {
  ATSUFontID font = 0;
  ATSUFindFontFromName(name.data(), name.size(), kFontFamilyName, kFontNoPlatformCode,
                       kFontNoScriptCode, kFontNoLanguageCode, &font);
  return font;
}

// Owns the style and the layout of one measurement.
class MeasuredLayout {
 public:
  MeasuredLayout() = default;
  MeasuredLayout(const MeasuredLayout&) = delete;
  MeasuredLayout& operator=(const MeasuredLayout&) = delete;
  // The layout refers to the style, so it goes first. The null checks cover a Make that failed
  // halfway or was not called.
  ~MeasuredLayout() {
    if (fLayout != nullptr) ATSUDisposeTextLayout(fLayout);
    if (fStyle != nullptr) ATSUDisposeStyle(fStyle);
  }

  bool Make(const std::basic_string<unsigned short>& units, ATSUFontID font, int32_t pointSize,
            bool bold, int32_t fontStyle) {
    if (ATSUCreateStyle(&fStyle) != noErr) return false;
    Fixed size = Long2Fix(pointSize);
    // Each attribute takes one bit of fontStyle, using the values of the "font_style_" variables:
    // 3 sets bold and italic. Bold can also come from the font id alone.
    Boolean isBold = bold || (fontStyle & 1) != 0;
    Boolean isItalic = (fontStyle & 2) != 0;
    Boolean isUnderline = (fontStyle & 4) != 0;
    Boolean isCondensed = (fontStyle & 32) != 0;
    Boolean isExtended = (fontStyle & 64) != 0;
    // The tags, sizes and values arrays are read in parallel, so an attribute has to stand at the
    // same index in all three.
    const ATSUAttributeTag tags[] = {kATSUFontTag,      kATSUSizeTag,        kATSUQDBoldfaceTag,
                                     kATSUQDItalicTag,  kATSUQDUnderlineTag, kATSUQDCondensedTag,
                                     kATSUQDExtendedTag};
    const ByteCount sizes[] = {sizeof(font),      sizeof(size),        sizeof(isBold),
                               sizeof(isItalic),  sizeof(isUnderline), sizeof(isCondensed),
                               sizeof(isExtended)};
    const ATSUAttributeValuePtr values[] = {&font,        &size,        &isBold,    &isItalic,
                                            &isUnderline, &isCondensed, &isExtended};
    ATSUSetAttributes(fStyle, sizeof(tags) / sizeof(tags[0]), tags, sizes, values);
    const ATSUFontFeatureType featureTypes[] = {kAllTypographicFeaturesType};
    const ATSUFontFeatureSelector featureSelectors[] = {kAllTypeFeaturesOnSelector};
    ATSUSetFontFeatures(fStyle, 1, featureTypes, featureSelectors);

    fLength = units.size();
    // The whole text is a single run in a single style, so one run length covers it.
    const UniCharCount runLengths[] = {fLength};
    ATSUStyle styles[] = {fStyle};
    return ATSUCreateTextLayoutWithTextPtr(units.data(), 0, fLength, fLength, 1, runLengths, styles,
                                           &fLayout) == noErr;
  }

  // The start of every line: the text's start and one unit after each soft break.
  std::vector<UniCharArrayOffset> LineStarts(short wrap) {
    std::vector<UniCharArrayOffset> starts{0};
    // Without a wrap width the whole text is one line that starts at 0.
    if (wrap == 0) return starts;
    // ATSUI takes widths as 16.16 fixed-point numbers: 100 is passed as 6553600.
    ATSUTextMeasurement width = Long2Fix(wrap);
    const ATSUAttributeTag tags[] = {kATSULineWidthTag};
    const ByteCount sizes[] = {sizeof(width)};
    const ATSUAttributeValuePtr values[] = {&width};
    ATSUSetLayoutControls(fLayout, 1, tags, sizes, values);
    ItemCount count = 0;
    // If breaking fails or finds no break, the text is treated as one line.
    if (ATSUBatchBreakLines(fLayout, kATSUFromTextBeginning, kATSUToTextEnd, width, &count) !=
            noErr ||
        count == 0)
      return starts;
    std::vector<UniCharArrayOffset> breaks(count);
    ItemCount got = 0;
    ATSUGetSoftLineBreaks(fLayout, kATSUFromTextBeginning, kATSUToTextEnd, count, breaks.data(),
                          &got);
    // Both bounds are needed: got says how many breaks were reported, count how many the buffer
    // can hold.
    for (ItemCount i = 0; i < got && i < count; ++i) {
      // A start at the end of the text would only add an empty line.
      if (breaks[i] + 1 < fLength) starts.push_back(breaks[i] + 1);
    }
    return starts;
  }

  // Each line is measured over its own units, so the heights add up to the text as drawn.
  Point Measure(const std::vector<UniCharArrayOffset>& starts, short wrap) {
    long height = 0;
    long width = wrap;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      // A line ends where the next one starts. With starts 0 and 12 and 20 units in all, the lines
      // have 12 and 8 units.
      const UniCharArrayOffset end = i + 1 < starts.size() ? starts[i + 1] : fLength;
      Rect image{};
      // A line that cannot be measured adds nothing to either dimension.
      if (ATSUMeasureTextImage(fLayout, starts[i], end - starts[i], 0, 0, &image) != noErr)
        continue;
      height += image.bottom - image.top;
      width = std::max<long>(width, image.right - image.left);
    }
    // Point holds the vertical value first, hence height before width.
    return Point{ClampToShort(height), ClampToShort(width)};
  }

 private:
  ATSUStyle fStyle = nullptr;
  ATSUTextLayout fLayout = nullptr;
  UniCharCount fLength = 0;
};

}  // namespace

Point& MeasureText(const std::string& text, const CExpressionScope* scope, Point& size,
                   short wrap) {
  // Set up front so that the early returns below report (-1, -1).
  size = Point{-1, -1};
  const int32_t font = ScopeInt(scope, "font", 0);
  const MeasureChoice choice = ChooseMeasureFont(font);
  const int32_t defaultSize = DefaultFontSize(choice.key);
  const int32_t fontSize = UsableFontSize(ScopeInt(scope, "font_size", 0));
  const int32_t fontStyle = ScopeInt(scope, "font_style", 0);
  const std::string override = UUtilities::ZStringLookup(FontOverrideLiteral(choice.key));

  // The theme can only measure its own font at its own size, so an override or a different size
  // needs the layout path.
  if (override.empty() && (fontSize == 0 || fontSize == defaultSize)) {
    CFStringRef string = MakeString(text);
    if (string == nullptr) return size;
    // On input the theme call reads the wrap width from the horizontal field; on return the field
    // holds the measured width.
    size.h = wrap;
    SInt16 baseline = 0;
    GetThemeTextDimensions(string, choice.themeFont, kThemeStateActive, wrap != 0, &size,
                           &baseline);
    CFRelease(string);
    return size;
  }

  ATSUFontID fontID = 0;
  // Without an override this is not 0 here, because an unset size has already taken the theme
  // path.
  int32_t pointSize = fontSize;
  if (!override.empty()) {
    const FontOverride parts = SplitFontOverride(override);
    fontID = FindFontByFamilyName(parts.name);
    const int32_t overrideSize = FontOverrideSize(parts.sizeText);
    // The view's own size wins, then the override's, then the default: font_size 0 with an
    // override size of 12 gives 12.
    pointSize = fontSize != 0 ? fontSize : overrideSize != 0 ? overrideSize : defaultSize;
  } else {
    Str255 name{};
    SInt16 themeSize = 0;
    Style themeStyle = normal;
    GetThemeFont(choice.themeFont, smSystemScript, name, &themeSize, &themeStyle);
    // A Pascal string keeps its length in byte 0 and its characters from byte 1 on.
    fontID = FindFontByFamilyName(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
  }

  // Declared before layout and so destroyed after it: ATSUI keeps a pointer to this text, not a
  // copy.
  std::basic_string<unsigned short> units;
  try {
    units = ruk::gen::convert_utf(text, true);
  } catch (const ruk::gen::illegal_utf_sequence&) {
    return size;  // measured like text the theme path cannot make a string of
  }
  MeasuredLayout layout;
  if (!layout.Make(units, fontID, pointSize, IsBoldFont(font), fontStyle)) return size;
  size = layout.Measure(layout.LineStarts(wrap), wrap);
  return size;
}

short TextDimension(const std::string& text, const ControlFontStyleRec& style, bool width) {
  CFStringRef string = MakeString(text);
  if (string == nullptr) return 0;
  // Only the record's font number decides: -3 and -2 select the two small theme fonts, and other
  // numbers select the system font.
  const ThemeFontID themeFont = style.font == kSmallBoldSystemFont ? kThemeSmallEmphasizedSystemFont
                                : style.font == kSmallSystemFont   ? kThemeSmallSystemFont
                                                                   : kThemeSystemFont;
  Point bounds{0, 0};
  SInt16 baseline = 0;
  GetThemeTextDimensions(string, themeFont, kThemeStateActive, false, &bounds, &baseline);
  CFRelease(string);
  return width ? bounds.h : bounds.v;
}

short TextDimension(char c, const ControlFontStyleRec& style, bool width) {
  // A lone byte above 0x7F is not valid UTF-8, so such a character measures 0.
  return TextDimension(std::string(1, c), style, width);
}
short TextWidth(const std::string& text, const ControlFontStyleRec& style) {
  return TextDimension(text, style, true);
}
short TextWidth(char c, const ControlFontStyleRec& style) {
  return TextDimension(c, style, true);
}
short TextHeight(const std::string& text, const ControlFontStyleRec& style) {
  return TextDimension(text, style, false);
}
short TextHeight(char c, const ControlFontStyleRec& style) {
  return TextDimension(c, style, false);
}

}  // namespace velto::tolv
