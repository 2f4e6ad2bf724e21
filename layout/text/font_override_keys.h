// The dictionary keys under which a platform may override the layout fonts ("name,size"), and
// how a font id of the layout language picks its key, theme font and default size.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fonts.h"

namespace velto::tolv {

enum class FontKey { kSmall, kSmallBold, kBig };

// The override literal of a key for the running system (aqua or platinum).
const char* FontOverrideLiteral(FontKey key);
// 9 points for the small keys, 12 for the big one.
int32_t DefaultFontSize(FontKey key);

// An override text split at its first comma; without a comma the size text is "0".
struct FontOverride {
  std::string name;
  std::string sizeText;
};
FontOverride SplitFontOverride(const std::string& text);
// The size text's number, or 0 when it is no number or no usable point size.
int32_t FontOverrideSize(const std::string& sizeText);

// A "font_size" parameter as a point size: 0 (none) for values a control's 16-bit size field
// cannot hold or that are no size at all, so measuring and drawing agree on them.
int32_t UsableFontSize(int32_t size);

// A font name as a length-prefixed string, cut to 255 characters.
void ToPascalName(const std::string& name, Str255 out);

}  // namespace velto::tolv
