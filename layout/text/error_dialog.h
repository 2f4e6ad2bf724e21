// Messages to the user through the system's standard alert.
#pragma once

#include "platform/system.h"

namespace velto::tolv {

// Shows a standard alert of the given type and answers the number of the item the user hit.
// Without params the alert has one default OK button. 0 when no alert could be made.
short ErrorDialog(CFStringRef error, CFStringRef explanation, AlertStdCFStringAlertParamRec* params,
                  short alertType);

}  // namespace velto::tolv
