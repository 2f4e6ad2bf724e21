// A view's text parameters ("name", "items") are dictionary literals; any other text finds no
// entry and no default, and shows as an empty text without a word unless it is reported.
#pragma once

namespace velto::tolv {

// Writes one log record naming the text when it is neither empty nor a dictionary literal
// ("$$$/key=text") and resolves to nothing.
void ReportTextThatIsNoLiteral(const char* parameter, const char* text);

}  // namespace velto::tolv
