// The font catalogue (family names and numbers) and the three theme fonts.
#include "fonts/font_catalogue.h"
#include "platform/testing/fonts_testing.h"
#include "text_encoding/text_encoding_state.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velto::platform {
namespace {

// Keeps the process-wide list of font families and answers lookups by name and by number, along
// with the fixed sizes and styles of the theme fonts. Families starts from the standard list on
// first use; the testing functions edit it and ResetFonts restores it. Searches run in list order,
// so the first match wins when two families share a number.
constexpr SInt16 kSystemFamily = 0;  // the system font's number
const char* const kThemeFamily = "Lucida Grande";

struct Family {
  std::string name;
  SInt16 number;
  // When false, FamilyName refuses to give the name, though the family stays in the list and
  // FindFamily still matches it.
  bool named = true;
};

std::vector<Family> StandardFamilies() {
  return {
      {"Lucida Grande", 1024}, {"Geneva", 3}, {"Times", 20}, {"Helvetica", 21}, {"Courier", 22}};
}

std::vector<Family>& Families() {
  static std::vector<Family> families = StandardFamilies();
  return families;
}

struct ThemeFont {
  SInt16 size;
  Style style;
};

}  // namespace

// The comparison is exact, including case. On failure the number is left alone, and GetFNum relies
// on that to keep its 0.
bool FindFamily(const std::string& name, SInt16* number) {
  for (const auto& family : Families()) {
    if (family.name != name) continue;
    if (number) *number = family.number;
    return true;
  }
  return false;
}

std::vector<SInt16> FamilyNumbers() {
  std::vector<SInt16> numbers;
  numbers.reserve(Families().size());
  for (const auto& family : Families()) numbers.push_back(family.number);
  return numbers;
}

bool FamilyName(SInt16 number, std::string* name) {
  for (const auto& family : Families()) {
    if (family.number != number) continue;
    if (!family.named) return false;
    if (name) *name = family.name;
    return true;
  }
  return false;
}

// An unknown id returns false with the metrics untouched. Sizes are stored as Fixed, so 13 points
// becomes 851968, and bold is the only style that survives into the metrics.
bool ThemeFontMetrics(ThemeFontID id, FontMetrics* metrics) {
  ThemeFont font{13, normal};
  switch (id) {
    case kThemeSystemFont:
    case kThemeEmphasizedSystemFont:
    case kThemeCurrentPortFont:
      font = {13, static_cast<Style>(id == kThemeEmphasizedSystemFont ? bold : normal)};
      break;
    case kThemeSmallSystemFont:
    case kThemeLabelFont:
      font = {11, normal};
      break;
    case kThemeSmallEmphasizedSystemFont:
      font = {11, bold};
      break;
    case kThemeViewsFont:
    case kThemeApplicationFont:
      font = {12, normal};
      break;
    default:
      return false;
  }
  if (metrics) *metrics = FontMetrics{Long2Fix(font.size), (font.style & bold) != 0};
  return true;
}

// Also destroys all ATSUI styles and layouts, so handles obtained before the call must be dropped.
void ResetFonts() {
  Families() = StandardFamilies();
  testing::ResetFontCatalogue();
}

namespace testing {

// An existing name is renumbered in place and made nameable again instead of being added twice.
// Numbers are not checked: a new family numbered 3 leaves FamilyName(3) answering Geneva while
// that stands earlier.
void AddFontFamily(const std::string& name, SInt16 number) {
  for (auto& family : Families()) {
    if (family.name == name) {
      family.number = number;
      family.named = true;
      return;
    }
  }
  Families().push_back({name, number, true});
}

void RemoveFontFamily(const std::string& name) {
  auto& families = Families();
  families.erase(std::remove_if(families.begin(), families.end(),
                                [&](const Family& family) { return family.name == name; }),
                 families.end());
}

void WithdrawFontName(const std::string& name) {
  for (auto& family : Families()) {
    if (family.name == name) family.named = false;
  }
}

}  // namespace testing
}  // namespace velto::platform

OSStatus GetThemeFont(ThemeFontID inFontID, ScriptCode, StringPtr outFontName, SInt16* outFontSize,
                      Style* outStyle) {
  velto::platform::FontMetrics metrics{};
  if (!velto::platform::ThemeFontMetrics(inFontID, &metrics)) return paramErr;
  if (outFontName) {
    const size_t length = std::strlen(velto::platform::kThemeFamily);
    // Pascal string: a length byte, here 13, then the characters without a terminator. The buffer
    // must hold 14 bytes.
    outFontName[0] = static_cast<unsigned char>(length);
    std::memcpy(outFontName + 1, velto::platform::kThemeFamily, length);
  }
  if (outFontSize) *outFontSize = static_cast<SInt16>(Fix2Long(metrics.size));
  if (outStyle) *outStyle = metrics.bold ? bold : normal;
  return noErr;
}

SInt16 GetSysFont() {
  return velto::platform::kSystemFamily;
}
SInt16 GetAppFont() {
  return 1;
}
// Every font of the catalogue is written in the system's script: that of the application's
// text encoding.
ScriptCode FontToScript(SInt16) {
  return velto::platform::ApplicationScript();
}

// An unknown name gives 0, which is also the system font's number, so callers cannot tell the two
// apart from the result.
void GetFNum(ConstStr255Param name, SInt16* familyID) {
  if (!familyID) return;
  *familyID = 0;
  if (!name) return;
  const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  velto::platform::FindFamily(text, familyID);
}

FMFontFamily FMGetFontFamilyFromName(ConstStr255Param name) {
  SInt16 number = 0;
  GetFNum(name, &number);
  return number;
}

// Leaves an empty string for an unknown number. Unlike FamilyName it ignores the named flag, so a
// withdrawn name is still returned.
void GetFontName(SInt16 familyID, Str255 name) {
  if (!name) return;
  name[0] = 0;
  for (const auto& family : velto::platform::Families()) {
    if (family.number != familyID) continue;
    // The length byte can count only to 255, so a longer name is cut there to fit a Str255.
    const size_t length = std::min<size_t>(family.name.size(), 255);
    name[0] = static_cast<unsigned char>(length);
    std::memcpy(name + 1, family.name.data(), length);
    return;
  }
}
