// The dialog callback of simple two-button dialogs: the first command finishes the dialog, the
// second command or the close box cancels it.
#pragma once

#include "layout/dialog/descriptor.h"
#include "platform/events.h"

namespace velto {

// The callback parameter that a client passes to BuildDialog.
struct TwoButtonAlertParams {
  UInt32 reserved;
  UInt16 firstCommand;   // ends the dialog with result 1
  UInt16 secondCommand;  // ends the dialog with result 0, like the close box
};

unsigned long AlertTolvCallback(unsigned long what, tolv::CDescriptor& data, void* params);
// 2 for the first command, 3 for the second or the close box, 1 (pass on) for anything else.
unsigned long AlertMacEventHandler(EventRef* event, const TwoButtonAlertParams* params);

}  // namespace velto
