// The catalogue and theme fonts, for the measuring and drawing paths.
#pragma once

#include "fonts/text_metrics.h"
#include "platform/fonts.h"

#include <string>
#include <vector>

namespace velto::platform {

bool FindFamily(const std::string& name, SInt16* number);
// The catalogue in its order, for the font list; the name is false for an unknown number or
// a withdrawn name.
std::vector<SInt16> FamilyNumbers();
bool FamilyName(SInt16 number, std::string* name);
// The size and weight of a theme font; false for an unknown id.
bool ThemeFontMetrics(ThemeFontID id, FontMetrics* metrics);
void ResetFonts();

}  // namespace velto::platform
