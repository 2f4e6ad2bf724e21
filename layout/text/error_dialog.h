// Messages to the user through the system's standard alert.
#pragma once

#include <string>

#include "platform/system.h"

namespace velto::tolv {

// Shows a standard alert of the given type and answers the number of the item the user hit.
// Without params the alert has one default OK button. 0 when no alert could be made.
short ErrorDialog(CFStringRef error, CFStringRef explanation, AlertStdCFStringAlertParamRec* params,
                  short alertType);

// The UTF-8 text as a stop alert with one OK button and no explanation.
void ShowMessageAlert(const std::string& utf8);

}  // namespace velto::tolv
