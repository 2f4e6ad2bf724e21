// The font list of ATSUI: the catalogue's fonts by id and their names.
#include "fonts/font_catalogue.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Answers font queries from the family catalogue, where an ATSUI font id is the family number seen
// as an unsigned 16-bit value. The list is fetched afresh on each call, so a count or id obtained
// earlier can go stale once the catalogue changes.
bool KnownNameCode(FontNameCode code) {
  return code == kFontFullName || code == kFontFamilyName;
}

// Names exist in Roman/English only; the "no code" wildcards match them too.
bool RomanEnglish(FontPlatformCode platform, FontScriptCode script, FontLanguageCode language) {
  return (platform == kFontMacintoshPlatform || platform == kFontNoPlatformCode) &&
         (script == kFontRomanScript || script == kFontNoScriptCode) &&
         (language == kFontEnglishLanguage || language == kFontNoLanguageCode);
}

}  // namespace

// Gives 16.16 fixed point, truncated toward zero: 1 over 3 is 21845. A zero denominator yields the
// largest or smallest Fixed by the numerator's sign, with 0 over 0 counted as positive.
Fixed FixRatio(SInt16 numer, SInt16 denom) {
  if (denom == 0) {
    return numer < 0 ? std::numeric_limits<Fixed>::min() : std::numeric_limits<Fixed>::max();
  }
  return static_cast<Fixed>((SInt64{numer} * 65536) / denom);
}

OSStatus ATSUFontCount(ItemCount* oFontCount) {
  if (!oFontCount) return paramErr;
  *oFontCount = velto::platform::FamilyNumbers().size();
  return noErr;
}

OSStatus ATSUGetFontIDs(ATSUFontID oFontIDs[], ItemCount iArraySize, ItemCount* oFontCount) {
  if (!oFontIDs && iArraySize > 0) return paramErr;
  const auto numbers = velto::platform::FamilyNumbers();
  // Copies no more than fits but reports the full total below, so a caller can detect a short
  // array or pass size 0 just to count.
  const ItemCount count = std::min<ItemCount>(iArraySize, numbers.size());
  for (ItemCount i = 0; i < count; ++i) {
    oFontIDs[i] = static_cast<ATSUFontID>(static_cast<UInt16>(numbers[i]));
  }
  if (oFontCount) *oFontCount = numbers.size();
  return noErr;
}

OSStatus ATSUFindFontName(ATSUFontID iFont, FontNameCode iFontNameCode,
                          FontPlatformCode iFontNamePlatform, FontScriptCode iFontNameScript,
                          FontLanguageCode iFontNameLanguage, ByteCount iMaximumNameLength,
                          Ptr oName, ByteCount* oActualNameLength, ItemCount* oFontNameIndex) {
  if (!oName && iMaximumNameLength > 0) return paramErr;
  if (iFont > 0xFFFF) return kATSUInvalidFontErr;
  std::string name;
  bool known = false;
  for (SInt16 number : velto::platform::FamilyNumbers()) {
    if (static_cast<UInt16>(number) == iFont) known = true;
  }
  // Tested apart from the name lookup so that an unknown font and a known font whose name was
  // withdrawn give different errors.
  if (!known) return kATSUInvalidFontErr;
  if (!KnownNameCode(iFontNameCode) ||
      !RomanEnglish(iFontNamePlatform, iFontNameScript, iFontNameLanguage) ||
      !velto::platform::FamilyName(static_cast<SInt16>(iFont), &name)) {
    return kATSUNoFontNameErr;
  }
  // The name may be cut short and gets no terminator; the length reported next is the full one,
  // which tells the caller about truncation.
  if (oName) std::memcpy(oName, name.data(), std::min<ByteCount>(name.size(), iMaximumNameLength));
  if (oActualNameLength) *oActualNameLength = name.size();
  if (oFontNameIndex) *oFontNameIndex = 0;
  return noErr;
}
