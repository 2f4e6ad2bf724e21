// Colours written in layout descriptions as three numbers in braces: "{65535,0,0}".
#pragma once

#include <string>

namespace velto::tolv {

// True with the three 16-bit components when the text is a colour; false and black (0, 0, 0)
// when it has the wrong shape or a component lies outside 0 to 65535.
bool Get16BitRGBColor(const std::string& text, unsigned short& red, unsigned short& green,
                      unsigned short& blue);

}  // namespace velto::tolv
