// The catalogue and theme fonts, for the measuring and drawing paths.
#pragma once

#include "fonts/text_metrics.h"
#include "platform/fonts.h"

#include <string>

namespace velto::platform {

bool FindFamily(const std::string& name, SInt16* number);
// The size and weight of a theme font; false for an unknown id.
bool ThemeFontMetrics(ThemeFontID id, FontMetrics* metrics);
void ResetFonts();

}  // namespace velto::platform
