/*
 * Picks the dictionary literal for a font key, splits the override text into name and size, and
 * turns sizes and names into forms a control can take. A size of 0 is the shared sign for having
 * no usable size.
 */
#include "layout/text/font_override_keys.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "layout/text/number_text.h"
#include "layout/text/platform_gates.h"

namespace velto::tolv {

namespace {

constexpr std::size_t kLongestPascalString = 255;

}  // namespace

const char* FontOverrideLiteral(FontKey key) {
  switch (key) {
    case FontKey::kSmall:
      return gIsOSX ? "$$$/velto/tolv/mac/aqua/small_font="
                    : "$$$/velto/tolv/mac/platinum/small_font=";
    case FontKey::kSmallBold:
      return gIsOSX ? "$$$/velto/tolv/mac/aqua/small_bold_font="
                    : "$$$/velto/tolv/mac/platinum/small_bold_font=";
    case FontKey::kBig:
      // The big key leaves the switch for the return below, which also gives any other value a
      // literal.
      break;
  }
  return gIsOSX ? "$$$/velto/tolv/mac/aqua/big_font=" : "$$$/velto/tolv/mac/platinum/big_font=";
}

int32_t DefaultFontSize(FontKey key) {
  return key == FontKey::kBig ? 12 : 9;
}

// "Geneva,9" gives "Geneva" and "9". Without a comma the size "0" lies below the minimum in
// FontOverrideSize, so it ends as no size.
FontOverride SplitFontOverride(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return {text, "0"};
  return {text.substr(0, comma), text.substr(comma + 1)};
}

int32_t FontOverrideSize(const std::string& sizeText) {
  // A control's font size is a 16-bit field: anything beyond it (or not above 0) would come
  // out as some other size.
  std::optional<long> size = ParseLeadingNumber(sizeText, 1, SHRT_MAX);
  return size ? static_cast<int32_t>(*size) : 0;
}

int32_t UsableFontSize(int32_t size) {
  return size > 0 && size <= SHRT_MAX ? size : 0;
}

// The first byte holds the length and no terminator is written. A 300-byte name is cut to 255,
// which with the length byte exactly fills the 256 bytes of a Str255.
void ToPascalName(const std::string& name, Str255 out) {
  const std::size_t length = std::min(name.size(), kLongestPascalString);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, name.data(), length);
}

}  // namespace velto::tolv
