// Text in and out of the platform's edit and static text controls as UTF-8, clipping text to
// a number of UTF-16 units, and finding a control by its id number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/windows.h"

namespace velto::tolv {

struct _opaque_tolv_ref;

// A text that cannot be made into a string is not set; the control keeps its text.
void SetTextWidgetValue(ControlRef control, uint32_t length, const char* utf8);
void SetTextWidgetValue(ControlRef control, const std::string& utf8);
void SetTextWidgetValue(ControlRef control, const std::u16string& utf16);

// A null control leaves the text as it is; a control without readable text gives "".
void GetTextWidgetValue(ControlRef control, std::string& utf8);
void GetTextWidgetValue(ControlRef control, std::u16string& utf16);

// Keeps the first n UTF-16 units, one fewer when the cut would split a surrogate pair.
void ClipTextToMaxChars(std::u16string& text, uint32_t n);
void ClipTextToMaxChars(std::string& utf8, uint32_t n);

// Depth-first, sub-controls in index order: the first control whose id number is id (the
// signature is not compared); null when none.
ControlRef FindDialogSubItem(ControlRef control, uint32_t id);
ControlRef FindDialogSubItem(WindowRef window, uint32_t id);
ControlRef FindDialogSubItem(_opaque_tolv_ref* dialog, uint32_t id);

}  // namespace velto::tolv
