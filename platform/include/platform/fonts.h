// Text and fonts: theme fonts, the font catalogue, theme text measuring and drawing, and the
// ATSUI styles and layouts, all on one text metric model:
//   a unit of text in a font of s points advances ceil(0.3 s) for space and "iljtfr.,:;'!|",
//   ceil(0.9 s) for "mwMW@", ceil(0.6 s) otherwise, one pixel more in bold; ascent ceil(0.8 s),
//   descent ceil(0.25 s), a line their sum. Wrapping is greedy at spaces; a word wider than the
//   line breaks after its last unit that fits. Carriage returns and line feeds always break.
#pragma once

#include "platform/cf_string.h"
#include "platform/drawing.h"
#include "platform/text_encoding.h"

using ThemeFontID = UInt16;
using ThemeDrawState = UInt32;
using ThemeTextColor = SInt16;
using Style = unsigned char;
using FMFontFamily = SInt16;

enum : ThemeFontID {
  kThemeSystemFont = 0,
  kThemeSmallSystemFont = 1,
  kThemeSmallEmphasizedSystemFont = 2,
  kThemeViewsFont = 3,
  kThemeEmphasizedSystemFont = 4,
  kThemeApplicationFont = 5,
  kThemeLabelFont = 6,
  kThemeCurrentPortFont = 200,
};

enum : ThemeDrawState {
  kThemeStateInactive = 0,
  kThemeStateActive = 1,
  kThemeStatePressed = 2,
};

enum : ThemeTextColor {
  kThemeTextColorDialogActive = 1,
  kThemeTextColorDialogInactive = 2,
  kThemeTextColorPushButtonActive = 5,
  kThemeTextColorPushButtonInactive = 6,
};

enum : Style {
  normal = 0,
  bold = 1,
  italic = 2,
  underline = 4,
  outline = 8,
  shadow = 16,
  condense = 32,
  extend = 64,
};

// Theme fonts: system "Lucida Grande" 13, small system 11, small emphasized 11 bold.
OSStatus GetThemeFont(ThemeFontID inFontID, ScriptCode inScript, StringPtr outFontName,
                      SInt16* outFontSize, Style* outStyle);
SInt16 GetSysFont();
SInt16 GetAppFont();
ScriptCode FontToScript(SInt16 fontNumber);
// The family number of a font named by a length-prefixed string; 0 for an unknown name.
void GetFNum(ConstStr255Param name, SInt16* familyID);
void GetFontName(SInt16 familyID, Str255 name);
// Family numbers of a few names, for callers that pass plain C strings.
FMFontFamily FMGetFontFamilyFromName(ConstStr255Param name);

// Theme text. With inWrapToWidth, ioBounds->h is the width to wrap at; on return ioBounds holds
// the text's height (v) and width (h), and outBaseline minus the descent.
OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                                Boolean inWrapToWidth, Point* ioBounds, SInt16* outBaseline);
OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                          Boolean inWrapToWidth, const Rect* inBoundingBox, SInt16 inJust,
                          CGContextRef inContext);
// Draws into the context of the view being drawn (nothing outside a draw).
OSStatus DrawThemeFocusRect(const Rect* inRect, Boolean inHasFocus);
OSStatus GetThemeTextColor(ThemeTextColor inColor, SInt16 inDepth, Boolean inColorDev,
                           RGBColor* outColor);

using HIThemeOrientation = UInt32;
enum : HIThemeOrientation { kHIThemeOrientationNormal = 0, kHIThemeOrientationInverted = 1 };
enum : UInt32 {
  kHIThemeTextHorizontalFlushLeft = 0,
  kHIThemeTextHorizontalFlushCenter = 1,
  kHIThemeTextHorizontalFlushRight = 2,
  kHIThemeTextVerticalFlushTop = 0,
  kHIThemeTextBoxOptionNone = 0,
  kHIThemeTextTruncationNone = 0,
};

struct HIThemeTextInfo {
  UInt32 version;
  ThemeDrawState state;
  ThemeFontID fontID;
  UInt32 horizontalFlushness;
  UInt32 verticalFlushness;
  UInt32 options;
  UInt32 truncationPosition;
  UInt32 truncationMaxLines;
  Boolean truncationHappened;
};

// inWidth 0: no wrapping.
OSStatus HIThemeGetTextDimensions(CFTypeRef inString, float inWidth, HIThemeTextInfo* inTextInfo,
                                  float* outWidth, float* outHeight, float* outBaseline);
OSStatus HIThemeDrawTextBox(CFTypeRef inString, const HIRect* inBounds, HIThemeTextInfo* inTextInfo,
                            CGContextRef inContext, HIThemeOrientation inOrientation);
OSStatus HIThemeDrawFocusRect(const HIRect* inRect, Boolean inHasFocus, CGContextRef inContext,
                              HIThemeOrientation inOrientation);

// ATSUI.
using ATSUStyle = struct OpaqueATSUStyle*;
using ATSUTextLayout = struct OpaqueATSUTextLayout*;
using ATSUFontID = UInt32;
using ATSUAttributeTag = UInt32;
using ATSUAttributeValuePtr = void*;
using ConstATSUAttributeValuePtr = const void*;
using ATSUTextMeasurement = Fixed;
using ATSUFontFeatureType = UInt16;
using ATSUFontFeatureSelector = UInt16;
using UniCharArrayOffset = unsigned long;
using ConstUniCharArrayPtr = const UniChar*;
using FontNameCode = UInt32;
using FontPlatformCode = UInt32;
using FontScriptCode = UInt32;
using FontLanguageCode = UInt32;

inline constexpr Fixed Long2Fix(long value) {
  return static_cast<Fixed>(value * 65536L);
}
inline constexpr long Fix2Long(Fixed value) {
  return value / 65536L;
}
inline constexpr Fixed IntToFixed(long value) {
  return Long2Fix(value);
}
inline constexpr long FixedToInt(Fixed value) {
  return Fix2Long(value);
}
inline constexpr double Fix2X(Fixed value) {
  return value / 65536.0;
}
inline constexpr Fixed X2Fix(double value) {
  return static_cast<Fixed>(value * 65536.0);
}

enum : ATSUAttributeTag {
  kATSULineWidthTag = 1,
  kATSUQDBoldfaceTag = 256,
  kATSUQDItalicTag = 257,
  kATSUQDUnderlineTag = 258,
  kATSUQDCondensedTag = 259,
  kATSUQDExtendedTag = 260,
  kATSUFontTag = 261,
  kATSUSizeTag = 262,
  kATSUColorTag = 263,
  kATSUVerticalCharacterTag = 265,
  // Layout controls.
  kATSULineLayoutOptionsTag = 7,
  kATSUCGContextTag = 32767,
};

using ATSUVerticalCharacterType = UInt16;
enum : ATSUVerticalCharacterType { kATSUStronglyHorizontal = 0, kATSUStronglyVertical = 1 };
using ATSLineLayoutOptions = UInt32;

enum : FontNameCode { kFontFamilyName = 1, kFontFullName = 4 };
enum : FontPlatformCode { kFontUnicodePlatform = 0, kFontMacintoshPlatform = 1 };
enum : FontScriptCode { kFontRomanScript = 0 };
enum : FontLanguageCode { kFontEnglishLanguage = 0 };
enum : UInt32 {
  kFontNoPlatformCode = 0xFFFFFFFFu,
  kFontNoScriptCode = 0xFFFFFFFFu,
  kFontNoLanguageCode = 0xFFFFFFFFu,
};
enum : ATSUFontFeatureType { kAllTypographicFeaturesType = 0 };
enum : ATSUFontFeatureSelector { kAllTypeFeaturesOnSelector = 0 };
enum : UniCharCount { kATSUToTextEnd = static_cast<UniCharCount>(-1) };
enum : UniCharArrayOffset { kATSUFromTextBeginning = static_cast<UniCharArrayOffset>(-1) };

inline constexpr OSStatus kATSUInvalidTextLayoutErr = -8790;
inline constexpr OSStatus kATSUInvalidStyleErr = -8791;
inline constexpr OSStatus kATSUInvalidTextRangeErr = -8792;
inline constexpr OSStatus kATSUFontsMatched = -8793;
inline constexpr OSStatus kATSUNotSetErr = -8794;
inline constexpr OSStatus kATSUInvalidAttributeValueErr = -8795;
inline constexpr OSStatus kATSUInvalidFontErr = -8796;
inline constexpr OSStatus kATSUInvalidAttributeSizeErr = -8797;
inline constexpr OSStatus kATSUInvalidAttributeTagErr = -8798;
inline constexpr OSStatus kATSUNoFontNameErr = -8808;

// A 16.16 fixed-point ratio; a zero denominator gives the largest value of the numerator's sign.
Fixed FixRatio(SInt16 numer, SInt16 denom);

OSStatus ATSUFindFontFromName(const void* iName, ByteCount iNameLength, FontNameCode iFontNameCode,
                              FontPlatformCode iFontNamePlatform, FontScriptCode iFontNameScript,
                              FontLanguageCode iFontNameLanguage, ATSUFontID* oFontID);
// The fonts of the catalogue, in catalogue order. ATSUGetFontIDs fills at most iArraySize ids
// and reports how many fonts there are.
OSStatus ATSUFontCount(ItemCount* oFontCount);
OSStatus ATSUGetFontIDs(ATSUFontID oFontIDs[], ItemCount iArraySize, ItemCount* oFontCount);
// A font's name: at most iMaximumNameLength bytes are copied (no terminator is added) and the
// whole length is reported. Only full and family names in Roman/English (or any language)
// are known; a font whose name was withdrawn answers kATSUNoFontNameErr.
OSStatus ATSUFindFontName(ATSUFontID iFont, FontNameCode iFontNameCode,
                          FontPlatformCode iFontNamePlatform, FontScriptCode iFontNameScript,
                          FontLanguageCode iFontNameLanguage, ByteCount iMaximumNameLength,
                          Ptr oName, ByteCount* oActualNameLength, ItemCount* oFontNameIndex);
OSStatus ATSUCreateStyle(ATSUStyle* oStyle);
OSStatus ATSUDisposeStyle(ATSUStyle iStyle);
// Each value's size must be the attribute's own (sizeof its type); unknown tags are refused.
OSStatus ATSUSetAttributes(ATSUStyle iStyle, ItemCount iAttributeCount,
                           const ATSUAttributeTag iTag[], const ByteCount iValueSize[],
                           const ATSUAttributeValuePtr iValue[]);
OSStatus ATSUGetAttribute(ATSUStyle iStyle, ATSUAttributeTag iTag, ByteCount iExpectedValueSize,
                          ATSUAttributeValuePtr oValue, ByteCount* oActualValueSize);
OSStatus ATSUSetFontFeatures(ATSUStyle iStyle, ItemCount iFeatureCount,
                             const ATSUFontFeatureType iType[],
                             const ATSUFontFeatureSelector iSelector[]);
// The text is copied. One run per style; the run lengths must cover the text.
OSStatus ATSUCreateTextLayoutWithTextPtr(ConstUniCharArrayPtr iText, UniCharArrayOffset iTextOffset,
                                         UniCharCount iTextLength, UniCharCount iTextTotalLength,
                                         ItemCount iNumberOfRuns, const UniCharCount iRunLengths[],
                                         ATSUStyle iStyles[], ATSUTextLayout* oTextLayout);
OSStatus ATSUDisposeTextLayout(ATSUTextLayout iTextLayout);
// Draws a range of the layout with its origin (the baseline's left end) at the point, into
// the layout's context (kATSUCGContextTag) or else into the view being drawn.
OSStatus ATSUDrawText(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineOffset,
                      UniCharCount iLineLength, ATSUTextMeasurement iLocationX,
                      ATSUTextMeasurement iLocationY);
OSStatus ATSUSetLayoutControls(ATSUTextLayout iTextLayout, ItemCount iAttributeCount,
                               const ATSUAttributeTag iTag[], const ByteCount iValueSize[],
                               const ATSUAttributeValuePtr iValue[]);
// Breaks the range into lines of the width (0: the layout's line width) and remembers the
// breaks. A soft break is reported as the offset of the last unit of the line it ends, so the
// next line starts one unit after it.
OSStatus ATSUBatchBreakLines(ATSUTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
                             UniCharCount iRangeLength, ATSUTextMeasurement iLineWidth,
                             ItemCount* oBreakCount);
OSStatus ATSUGetSoftLineBreaks(ATSUTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
                               UniCharCount iRangeLength, ItemCount iMaximumBreaks,
                               UniCharArrayOffset oBreaks[], ItemCount* oBreakCount);
// The image of a range as laid out: its lines (split at the breaks remembered) stacked, as wide
// as the widest; top is minus the ascent from the origin.
OSStatus ATSUMeasureTextImage(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineOffset,
                              UniCharCount iLineLength, ATSUTextMeasurement iLocationX,
                              ATSUTextMeasurement iLocationY, Rect* oTextImageRect);
