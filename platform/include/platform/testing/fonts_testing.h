// Test control of the font catalogue and inspection of ATSUI measuring.
#pragma once

#include "platform/fonts.h"

#include <string>
#include <vector>

namespace velto::platform::testing {

// Adds (or renumbers) a family in the catalogue; GetFNum and ATSUFindFontFromName find it.
void AddFontFamily(const std::string& name, SInt16 number);
void RemoveFontFamily(const std::string& name);
// The family keeps its number but has no name any more that ATSUFindFontName could find.
void WithdrawFontName(const std::string& name);

// The style of a layout as ATSUMeasureTextImage saw it, one record per call.
struct MeasuredStyle {
  ATSUFontID font = 0;
  Fixed size = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool condensed = false;
  bool extended = false;
  bool allFeaturesOn = false;
  UniCharArrayOffset offset = 0;
  UniCharCount length = 0;
};
const std::vector<MeasuredStyle>& MeasuredStyles();

// Back to the standard catalogue.
void ResetFontCatalogue();

}  // namespace velto::platform::testing
