// The pointer's shape follows what lies under it: text that can be edited, a link, or neither.
#include "input/input_internal.h"
#include "platform/hiobject.h"
#include "platform/text_view.h"
#include "text_view/txn_object.h"
#include "windows/window_internal.h"

namespace velto::platform::input {
namespace {

bool Usable(ControlRef control) {
  return EffectivelyActive(control) && IsControlEnabled(control);
}

bool EditableText(ControlRef control) {
  switch (control->kind.kind) {
    case kControlKindEditUnicodeText:
      return true;
    case kControlKindHITextView:
      return IsLiveTXNObject(control->textObject) && !control->textObject->ReadOnly();
    case kControlKindUserPane:
      // A pane that takes typed keys and the focus is a text field of its own making.
      return control->paneProcs.count(kControlUserPaneKeyDownProcTag) &&
             (control->features & kControlSupportsFocus);
    default:
      return false;
  }
}

}  // namespace

Cursor CursorAt(WindowRef window, Point where) {
  ControlRef control = FindControlAt(window, where);
  if (!control || !Usable(control)) return Cursor::kArrow;
  if (EditableText(control)) return Cursor::kIBeam;
  // A view of its own class that reacts to clicks where the pointer is, without being a field
  // that takes the focus, is a link.
  if (control->kind.signature == kControlKindSignatureHIObject &&
      !(control->features & kControlSupportsFocus) && PartAt(control, where) != kControlNoPart) {
    return Cursor::kPointingHand;
  }
  return Cursor::kArrow;
}

}  // namespace velto::platform::input
