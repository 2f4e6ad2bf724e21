// Key and validation filters that hold an edit field to a character limit and tell the pane of
// every change with the command 3611 posted to its dialog.
#pragma once

#include "layout/dialog/tolv_dialog.h"
#include "platform/controls.h"

namespace velto {

inline constexpr unsigned long kFilterNotificationCommand = 3611;

class ControlFilterFunction {
 public:
  ControlFilterFunction() = delete;

  static void SetCharLimit(long limit);
  // A key filter: blocks a character that would take the text beyond the limit.
  static ControlKeyFilterResult CharCountFilter(ControlRef control, SInt16* keyCode,
                                                SInt16* charCode, EventModifiers* modifiers);
  // A validation procedure: cuts a text that a paste took beyond the limit.
  static void SimplePasteFilter(ControlRef control);

  // The dialog to notify; the pane that installs a filter sets it to its own dialog.
  static tolv::_opaque_tolv_ref* _dlgRef;

 private:
  static long sCharLimit;
};

}  // namespace velto
