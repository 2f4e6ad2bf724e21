// ATSUI styles and text layouts on the text metric model. A layout keeps its own copy of the
// text and of its run's style, so neither has to outlive the call that made it.
#include "fonts/font_catalogue.h"
#include "platform/testing/display_list.h"
#include "platform/testing/fonts_testing.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

// Implements styles and text layouts as heap objects whose handles are plain pointers, recorded in
// registries that the entry points check before using one. Creating a layout copies the style, so
// later changes to the style do not reach it. Text positions count from the start of the caller's
// buffer, and Range turns them into a half-open range before any work is done. Breaking lines
// stores offsets in the layout; measuring reads them back, while drawing does not.
struct OpaqueATSUStyle {
  ATSUFontID font = 0;
  // Any id can be stored, 0 included, so this flag and not the id tells ATSUGetAttribute whether a
  // font was ever set.
  bool fontSet = false;
  Fixed size = Long2Fix(12);
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool condensed = false;
  bool extended = false;
  // Set through ATSUSetFontFeatures, not through an attribute tag. It appears in the measurement
  // record but does not change the metrics.
  bool allFeaturesOn = false;
  RGBColor color{0, 0, 0};
  ATSUVerticalCharacterType vertical = kATSUStronglyHorizontal;
};

struct OpaqueATSUTextLayout {
  std::u16string buffer;  // the caller's buffer up to the end of the text
  UniCharArrayOffset offset = 0;
  UniCharCount length = 0;
  OpaqueATSUStyle style;
  // Used by ATSUBatchBreakLines when its caller passes no width above zero.
  Fixed lineWidth = 0;
  std::vector<UniCharArrayOffset> breaks;  // last unit of each broken line, ascending
  ATSLineLayoutOptions options = 0;
  CGContextRef context = nullptr;  // not retained: the caller keeps it while it draws
};

namespace velto::platform {
namespace {

// Owns the live styles: ATSUCreateStyle adds to it, and ATSUDisposeStyle and ResetFontCatalogue
// delete what it holds. Layouts below follows the same rule.
std::unordered_set<ATSUStyle>& Styles() {
  static std::unordered_set<ATSUStyle> styles;
  return styles;
}
std::unordered_set<ATSUTextLayout>& Layouts() {
  static std::unordered_set<ATSUTextLayout> layouts;
  return layouts;
}
// Grows by one entry for each accepted ATSUMeasureTextImage call until ResetFontCatalogue empties
// it.
std::vector<testing::MeasuredStyle>& Measured() {
  static std::vector<testing::MeasuredStyle> measured;
  return measured;
}

// Looks the pointer up without dereferencing it, so a null, foreign or disposed handle becomes an
// error code instead of a bad read.
bool IsStyle(ATSUStyle style) {
  return style && Styles().count(style);
}
bool IsLayout(ATSUTextLayout layout) {
  return layout && Layouts().count(layout);
}

// Only size and weight feed the metric model: changing the font id, italic, condensed or extended
// leaves measured widths and line breaks as they were.
FontMetrics MetricsOf(const OpaqueATSUStyle& style) {
  return FontMetrics{style.size, style.bold};
}

// Resolves the special offsets to a range inside the layout's text; false when outside.
bool Range(ATSUTextLayout layout, UniCharArrayOffset start, UniCharCount length, size_t* from,
           size_t* to) {
  // Both ends are in buffer offsets, not relative to the layout's text. With offset 10 and length
  // 20 the text is 10 to 30, so a start of 5 is refused and a start of 30 gives an empty range.
  const size_t textStart = layout->offset;
  const size_t textEnd = layout->offset + layout->length;
  *from = start == kATSUFromTextBeginning ? textStart : start;
  if (*from < textStart || *from > textEnd) return false;
  *to = length == kATSUToTextEnd ? textEnd : *from + std::min<size_t>(length, textEnd - *from);
  // The end was already clamped to the text, so the length is tested again here: in a text ending
  // at 30, start 15 with length 15 passes, while length 16 fails although the end was set to 30.
  return length == kATSUToTextEnd || *from + length <= textEnd;
}

// The size must match the type exactly. On a mismatch or a null value the output is untouched;
// memcpy is used because the caller's untyped pointer need not be aligned for T.
template <typename T>
bool ReadValue(ByteCount size, const void* value, T* out) {
  if (size != sizeof(T) || !value) return false;
  std::memcpy(out, value, sizeof(T));
  return true;
}

// Applies one attribute. Valued tags read straight into their field and return; on-off tags only
// choose a target, and the shared read after the switch fills it, with any nonzero Boolean
// counting as true.
OSStatus SetAttribute(OpaqueATSUStyle& style, ATSUAttributeTag tag, ByteCount size,
                      const void* value) {
  Boolean flag = 0;
  bool* target = nullptr;
  switch (tag) {
    case kATSUFontTag:
      if (!ReadValue(size, value, &style.font)) return kATSUInvalidAttributeSizeErr;
      style.fontSet = true;
      return noErr;
    case kATSUSizeTag: {
      Fixed fontSize = 0;
      if (!ReadValue(size, value, &fontSize)) return kATSUInvalidAttributeSizeErr;
      // The value is read into a local first so that a zero or negative size is rejected before it
      // reaches the style.
      if (fontSize <= 0) return kATSUInvalidAttributeValueErr;
      style.size = fontSize;
      return noErr;
    }
    case kATSUColorTag:
      if (!ReadValue(size, value, &style.color)) return kATSUInvalidAttributeSizeErr;
      return noErr;
    case kATSUVerticalCharacterTag:
      if (!ReadValue(size, value, &style.vertical)) return kATSUInvalidAttributeSizeErr;
      return noErr;
    case kATSUQDBoldfaceTag:
      target = &style.bold;
      break;
    case kATSUQDItalicTag:
      target = &style.italic;
      break;
    case kATSUQDUnderlineTag:
      target = &style.underline;
      break;
    case kATSUQDCondensedTag:
      target = &style.condensed;
      break;
    case kATSUQDExtendedTag:
      target = &style.extended;
      break;
    default:
      return kATSUInvalidAttributeTagErr;
  }
  if (!ReadValue(size, value, &flag)) return kATSUInvalidAttributeSizeErr;
  *target = flag != 0;
  return noErr;
}

}  // namespace

namespace testing {

const std::vector<MeasuredStyle>& MeasuredStyles() {
  return Measured();
}

// Deletes every style and layout, including those callers still hold, so handles kept across a
// reset must not be used again. ResetFonts calls this too.
void ResetFontCatalogue() {
  Measured().clear();
  for (ATSUStyle style : Styles()) delete style;
  Styles().clear();
  for (ATSUTextLayout layout : Layouts()) delete layout;
  Layouts().clear();
}

}  // namespace testing
}  // namespace velto::platform

using velto::platform::IsLayout;
using velto::platform::IsStyle;

// Matches the name exactly and ignores the platform, script and language codes. The signed family
// number passes through UInt16 before widening, so -5 becomes id 65531 rather than a sign-extended
// value; ATSUFindFontName reverses this.
OSStatus ATSUFindFontFromName(const void* iName, ByteCount iNameLength, FontNameCode,
                              FontPlatformCode, FontScriptCode, FontLanguageCode,
                              ATSUFontID* oFontID) {
  if (!oFontID || (iNameLength > 0 && !iName)) return paramErr;
  const std::string name(static_cast<const char*>(iName), iNameLength);
  SInt16 number = 0;
  if (!velto::platform::FindFamily(name, &number)) return kATSUInvalidFontErr;
  *oFontID = static_cast<ATSUFontID>(static_cast<UInt16>(number));
  return noErr;
}

OSStatus ATSUCreateStyle(ATSUStyle* oStyle) {
  if (!oStyle) return paramErr;
  *oStyle = new OpaqueATSUStyle;
  velto::platform::Styles().insert(*oStyle);
  return noErr;
}

OSStatus ATSUDisposeStyle(ATSUStyle iStyle) {
  if (!IsStyle(iStyle)) return kATSUInvalidStyleErr;
  // Leaves the registry before it is freed, so the set never holds a dangling pointer.
  velto::platform::Styles().erase(iStyle);
  delete iStyle;
  return noErr;
}

OSStatus ATSUSetAttributes(ATSUStyle iStyle, ItemCount iAttributeCount,
                           const ATSUAttributeTag iTag[], const ByteCount iValueSize[],
                           const ATSUAttributeValuePtr iValue[]) {
  if (!IsStyle(iStyle)) return kATSUInvalidStyleErr;
  if (iAttributeCount > 0 && (!iTag || !iValueSize || !iValue)) return paramErr;
  // All or nothing: a bad attribute leaves the style as it was.
  OpaqueATSUStyle updated = *iStyle;
  for (ItemCount i = 0; i < iAttributeCount; ++i) {
    OSStatus status = velto::platform::SetAttribute(updated, iTag[i], iValueSize[i], iValue[i]);
    if (status != noErr) return status;
  }
  *iStyle = updated;
  return noErr;
}

OSStatus ATSUGetAttribute(ATSUStyle iStyle, ATSUAttributeTag iTag, ByteCount iExpectedValueSize,
                          ATSUAttributeValuePtr oValue, ByteCount* oActualValueSize) {
  if (!IsStyle(iStyle)) return kATSUInvalidStyleErr;
  // Reports the real size before anything can fail. A null oValue is thus a size query that
  // succeeds, and a caller with the wrong buffer size still learns the right one.
  auto write = [&](const void* value, ByteCount size) -> OSStatus {
    if (oActualValueSize) *oActualValueSize = size;
    if (!oValue) return noErr;
    if (iExpectedValueSize != size) return kATSUInvalidAttributeSizeErr;
    std::memcpy(oValue, value, size);
    return noErr;
  };
  Boolean flag = 0;
  switch (iTag) {
    case kATSUFontTag:
      // Returns before the lambda runs, so neither the value nor the size is written for an unset
      // font.
      if (!iStyle->fontSet) return kATSUNotSetErr;
      return write(&iStyle->font, sizeof(iStyle->font));
    case kATSUSizeTag:
      return write(&iStyle->size, sizeof(iStyle->size));
    case kATSUColorTag:
      return write(&iStyle->color, sizeof(iStyle->color));
    case kATSUVerticalCharacterTag:
      return write(&iStyle->vertical, sizeof(iStyle->vertical));
    case kATSUQDBoldfaceTag:
      flag = iStyle->bold;
      break;
    case kATSUQDItalicTag:
      flag = iStyle->italic;
      break;
    case kATSUQDUnderlineTag:
      flag = iStyle->underline;
      break;
    case kATSUQDCondensedTag:
      flag = iStyle->condensed;
      break;
    case kATSUQDExtendedTag:
      flag = iStyle->extended;
      break;
    default:
      return kATSUInvalidAttributeTagErr;
  }
  return write(&flag, sizeof(flag));
}

OSStatus ATSUSetFontFeatures(ATSUStyle iStyle, ItemCount iFeatureCount,
                             const ATSUFontFeatureType iType[],
                             const ATSUFontFeatureSelector iSelector[]) {
  if (!IsStyle(iStyle)) return kATSUInvalidStyleErr;
  if (iFeatureCount > 0 && (!iType || !iSelector)) return paramErr;
  for (ItemCount i = 0; i < iFeatureCount; ++i) {
    // Other feature types are accepted and ignored. For this type any selector but "on" clears the
    // flag, and when the type is listed more than once the last entry wins.
    if (iType[i] == kAllTypographicFeaturesType) {
      iStyle->allFeaturesOn = iSelector[i] == kAllTypeFeaturesOnSelector;
    }
  }
  return noErr;
}

OSStatus ATSUCreateTextLayoutWithTextPtr(ConstUniCharArrayPtr iText, UniCharArrayOffset iTextOffset,
                                         UniCharCount iTextLength, UniCharCount iTextTotalLength,
                                         ItemCount iNumberOfRuns, const UniCharCount iRunLengths[],
                                         ATSUStyle iStyles[], ATSUTextLayout* oTextLayout) {
  if (!oTextLayout) return paramErr;
  // Subtracting after the first test avoids an unsigned overflow that adding offset and length
  // could cause. With a total of 10 and offset 5, length 5 passes and length 6 fails.
  if (iTextOffset > iTextTotalLength || iTextLength > iTextTotalLength - iTextOffset) {
    return kATSUInvalidTextRangeErr;
  }
  if (iTextTotalLength > 0 && !iText) return paramErr;
  // One style for the whole text: the only layout the framework makes.
  if (iNumberOfRuns != 1 || !iRunLengths || !iStyles) return paramErr;
  if (!IsStyle(iStyles[0])) return kATSUInvalidStyleErr;
  // The single run must cover the whole text, either by the special length or by the exact count;
  // a shorter run would leave units without a style.
  if (iRunLengths[0] != kATSUToTextEnd && iRunLengths[0] != iTextLength) {
    return kATSUInvalidTextRangeErr;
  }
  auto* layout = new OpaqueATSUTextLayout;
  // Copied from unit 0, not from the offset, so that the caller's offsets index the buffer
  // directly. Offset 4 and length 6 keep 10 units; whatever follows the text is dropped.
  layout->buffer.assign(reinterpret_cast<const char16_t*>(iText), iTextOffset + iTextLength);
  layout->offset = iTextOffset;
  layout->length = iTextLength;
  layout->style = *iStyles[0];
  velto::platform::Layouts().insert(layout);
  *oTextLayout = layout;
  return noErr;
}

OSStatus ATSUDisposeTextLayout(ATSUTextLayout iTextLayout) {
  if (!IsLayout(iTextLayout)) return kATSUInvalidTextLayoutErr;
  velto::platform::Layouts().erase(iTextLayout);
  delete iTextLayout;
  return noErr;
}

OSStatus ATSUSetLayoutControls(ATSUTextLayout iTextLayout, ItemCount iAttributeCount,
                               const ATSUAttributeTag iTag[], const ByteCount iValueSize[],
                               const ATSUAttributeValuePtr iValue[]) {
  if (!IsLayout(iTextLayout)) return kATSUInvalidTextLayoutErr;
  if (iAttributeCount > 0 && (!iTag || !iValueSize || !iValue)) return paramErr;
  // All or nothing, like the style attributes.
  Fixed lineWidth = iTextLayout->lineWidth;
  ATSLineLayoutOptions options = iTextLayout->options;
  CGContextRef context = iTextLayout->context;
  for (ItemCount i = 0; i < iAttributeCount; ++i) {
    bool read = false;
    switch (iTag[i]) {
      case kATSULineWidthTag:
        read = velto::platform::ReadValue(iValueSize[i], iValue[i], &lineWidth);
        // Zero is allowed and is also the initial value; only a negative width is refused.
        if (read && lineWidth < 0) return kATSUInvalidAttributeValueErr;
        break;
      case kATSULineLayoutOptionsTag:
        read = velto::platform::ReadValue(iValueSize[i], iValue[i], &options);
        break;
      case kATSUCGContextTag:
        read = velto::platform::ReadValue(iValueSize[i], iValue[i], &context);
        break;
      default:
        return kATSUInvalidAttributeTagErr;
    }
    // One check serves the three cases above: a false read means a wrong size or a null value.
    // Returning here leaves the layout alone, since only the locals have changed.
    if (!read) return kATSUInvalidAttributeSizeErr;
  }
  iTextLayout->lineWidth = lineWidth;
  iTextLayout->options = options;
  iTextLayout->context = context;
  return noErr;
}

OSStatus ATSUBatchBreakLines(ATSUTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
                             UniCharCount iRangeLength, ATSUTextMeasurement iLineWidth,
                             ItemCount* oBreakCount) {
  if (!IsLayout(iTextLayout)) return kATSUInvalidTextLayoutErr;
  size_t from = 0;
  size_t to = 0;
  if (!velto::platform::Range(iTextLayout, iRangeStart, iRangeLength, &from, &to)) {
    return kATSUInvalidTextRangeErr;
  }
  // A width given with the call wins over the one stored by ATSUSetLayoutControls, and it is not
  // stored itself.
  const Fixed width = iLineWidth > 0 ? iLineWidth : iTextLayout->lineWidth;
  const auto lines = velto::platform::BreakLines(iTextLayout->buffer, from, to,
                                                 velto::platform::MetricsOf(iTextLayout->style),
                                                 static_cast<SInt32>(Fix2Long(width)));
  auto& breaks = iTextLayout->breaks;
  // Old breaks inside the range are replaced, so breaking the same range twice does not pile them
  // up; breaks outside it survive.
  breaks.erase(std::remove_if(breaks.begin(), breaks.end(),
                              [&](UniCharArrayOffset b) { return b >= from && b < to; }),
               breaks.end());
  ItemCount count = 0;
  // The last line ends with the range and gets no break. Lines ending at 12, 25 and 30 store 11
  // and 24, and the count is 2.
  for (size_t i = 0; i + 1 < lines.size(); ++i, ++count) breaks.push_back(lines[i].end - 1);
  // New breaks were appended after any kept from later ranges; the measuring loop needs them in
  // ascending order.
  std::sort(breaks.begin(), breaks.end());
  if (oBreakCount) *oBreakCount = count;
  return noErr;
}

// With a null oBreaks it counts all breaks in the range and ignores the maximum, so a caller can
// size its array first. With an array it reports how many were written: of breaks 11, 24 and 40, a
// maximum of 2 gives 2.
OSStatus ATSUGetSoftLineBreaks(ATSUTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
                               UniCharCount iRangeLength, ItemCount iMaximumBreaks,
                               UniCharArrayOffset oBreaks[], ItemCount* oBreakCount) {
  if (!IsLayout(iTextLayout)) return kATSUInvalidTextLayoutErr;
  if (!oBreakCount) return paramErr;
  size_t from = 0;
  size_t to = 0;
  if (!velto::platform::Range(iTextLayout, iRangeStart, iRangeLength, &from, &to)) {
    return kATSUInvalidTextRangeErr;
  }
  ItemCount count = 0;
  for (UniCharArrayOffset b : iTextLayout->breaks) {
    if (b < from || b >= to) continue;
    if (oBreaks) {
      if (count >= iMaximumBreaks) break;
      oBreaks[count] = b;
    }
    ++count;
  }
  *oBreakCount = count;
  return noErr;
}

OSStatus ATSUMeasureTextImage(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineOffset,
                              UniCharCount iLineLength, ATSUTextMeasurement iLocationX,
                              ATSUTextMeasurement iLocationY, Rect* oTextImageRect) {
  if (!IsLayout(iTextLayout)) return kATSUInvalidTextLayoutErr;
  if (!oTextImageRect) return paramErr;
  size_t from = 0;
  size_t to = 0;
  if (!velto::platform::Range(iTextLayout, iLineOffset, iLineLength, &from, &to)) {
    return kATSUInvalidTextRangeErr;
  }
  const auto& style = iTextLayout->style;
  // Recorded before the empty-range test, so measuring an empty range also leaves an entry.
  velto::platform::Measured().push_back({style.font, style.size, style.bold, style.italic,
                                         style.underline, style.condensed, style.extended,
                                         style.allFeaturesOn, from, to - from});
  const auto font = velto::platform::MetricsOf(style);
  const SInt32 x = static_cast<SInt32>(Fix2Long(iLocationX));
  const SInt32 y = static_cast<SInt32>(Fix2Long(iLocationY));
  // Rect holds 16-bit coordinates. Working in 64 bits and saturating turns 40000 into 32767
  // instead of letting it wrap to a negative number.
  auto clip = [](SInt64 v) {
    return static_cast<SInt16>(std::max<SInt64>(-32768, std::min<SInt64>(v, 32767)));
  };
  if (from == to) {
    *oTextImageRect = Rect{clip(y), clip(x), clip(y), clip(x)};
    return noErr;
  }
  // The range's lines: cut at the breaks remembered, and at every line break in the text.
  std::vector<velto::platform::TextLine> lines;
  size_t start = from;
  auto addSegment = [&](size_t end) {
    // The width of 0 asks for no wrapping: the remembered breaks have already done that, and only
    // line breaks in the text split a segment further.
    auto segment = velto::platform::BreakLines(iTextLayout->buffer, start, end, font, 0);
    lines.insert(lines.end(), segment.begin(), segment.end());
    start = end;
  };
  for (UniCharArrayOffset b : iTextLayout->breaks) {
    // A break at b starts the next line at b + 1. For a range 0 to 30 with breaks 11 and 24 the
    // segments are 0 to 12, 12 to 25 and, from the call after the loop, 25 to 30. A break on the
    // range's last unit is skipped, so no empty segment follows.
    if (b + 1 > from && b + 1 < to && b + 1 > start) addSegment(b + 1);
  }
  addSegment(to);
  const auto size = velto::platform::MeasureLines(lines, font);
  // The location is the baseline of the first line, so the box starts one ascent above it: y 100
  // with ascent 10 gives top 90, and a height of 26 gives bottom 116.
  const SInt64 top = SInt64{y} - velto::platform::Ascent(font);
  *oTextImageRect = Rect{clip(top), clip(x), clip(top + size.height), clip(SInt64{x} + size.width)};
  return noErr;
}

OSStatus ATSUDrawText(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineOffset,
                      UniCharCount iLineLength, ATSUTextMeasurement iLocationX,
                      ATSUTextMeasurement iLocationY) {
  if (!IsLayout(iTextLayout)) return kATSUInvalidTextLayoutErr;
  size_t from = 0;
  size_t to = 0;
  if (!velto::platform::Range(iTextLayout, iLineOffset, iLineLength, &from, &to)) {
    return kATSUInvalidTextRangeErr;
  }
  CGContextRef context =
      iTextLayout->context ? iTextLayout->context : velto::platform::CurrentDrawing::Context();
  // With neither a layout context nor a current one there is nowhere to draw; the call still
  // succeeds.
  if (!context) return noErr;
  const auto& style = iTextLayout->style;
  const auto font = velto::platform::MetricsOf(style);
  // The range is cut out as its own string, so the line breaking below starts from 0. Stored soft
  // breaks are not applied, and a caller wanting wrapped lines must draw them one by one.
  const std::u16string text = iTextLayout->buffer.substr(from, to - from);
  const auto lines = velto::platform::BreakLines(text, 0, text.size(), font, 0);
  const auto size = velto::platform::MeasureLines(lines, font);
  const CGFloat x = Fix2X(iLocationX);
  const CGFloat y = Fix2X(iLocationY);
  // Scales 16-bit components so that 65535 becomes 1.0. Nothing here restores the context's
  // earlier fill colour.
  CGContextSetRGBFillColor(context, style.color.red / 65535.0, style.color.green / 65535.0,
                           style.color.blue / 65535.0, 1.0);
  using velto::platform::DrawOp;
  DrawOp op{DrawOp::Kind::Text,
            CGRectMake(x, y - velto::platform::Ascent(font), size.width, size.height),
            {static_cast<CGFloat>(style.font), 0, Fix2X(style.size), 0},
            text};
  velto::platform::RecordDrawOp(context, std::move(op));
  return noErr;
}
