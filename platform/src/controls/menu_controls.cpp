// The pop-up button and the bevel button with a menu. A pop-up's value is the chosen item;
// the menu a button is given belongs to it and goes when it goes.
#include "controls/cf_text.h"
#include "menus/menu_internal.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

#include <cstring>

namespace velto::platform {
namespace {

// The menu ID with which a caller asks for a button without a menu; the create calls compare
// against it.
constexpr SInt16 kNoMenuID = -12345;

// The life test comes first, so the kind is never read from a control that is gone.
bool ShowsMenu(ControlRef control) {
  return IsLiveControl(control) && (control->kind.kind == kControlKindPopupButton ||
                                    control->kind.kind == kControlKindBevelButton);
}

// Checks the window before the pointers, so a bad window is the error reported when both are
// wrong. The new control is embedded in the window's content control, which therefore has to
// exist.
OSStatus MakeButton(WindowRef window, const Rect* frame, CFStringRef title, OSType kind,
                    ControlRef* out) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  if (!frame || !out) return paramErr;
  if (!window->content) return errNoRootControl;
  ControlRef control = NewControl(window, frame, kind, window->content);
  AssignRetained(control->title, title);
  *out = control;
  return noErr;
}

// Hands ownership of the menu to the control and disposes of the one it had. Setting the same menu
// again must return early, or the menu just being stored would be disposed of; null leaves the
// control without a menu.
void TakeMenu(ControlRef control, MenuRef menu) {
  if (control->menu == menu) return;
  if (control->menu) DisposeMenu(control->menu);
  control->menu = menu;
}

}  // namespace

// The pop-up and bevel data tags, asked by the control data calls before the common tags.
bool MenuControlSetData(ControlRef control, ResType tag, Size size, const void* data,
                        OSStatus* status) {
  // A false result means the tag is not dealt with here and status is untouched. Once the tag is
  // known the result is true, and success or failure is told through status.
  if (!ShowsMenu(control)) return false;
  const bool popup = control->kind.kind == kControlKindPopupButton;
  const bool known =
      popup ? (tag == kControlPopupButtonOwnedMenuRefTag || tag == kControlPopupButtonMenuRefTag)
            : tag == kControlBevelButtonMenuRefTag;
  if (!known) return false;
  MenuRef menu = nullptr;
  if (size != static_cast<Size>(sizeof(menu))) {
    *status = errDataSizeMismatch;
  } else if (!data) {
    *status = paramErr;
  } else {
    // The data is an untyped client buffer, so the menu is copied out bytewise rather than read
    // through a cast pointer, which would need proper alignment.
    std::memcpy(&menu, data, sizeof(menu));
    // Null passes this test on purpose of the condition and clears the menu; a menu that is no
    // longer live is refused before the current one is given up.
    if (menu && !IsLiveMenu(menu)) {
      *status = menuInvalidErr;
    } else {
      TakeMenu(control, menu);
      *status = noErr;
    }
  }
  return true;
}

bool MenuControlGetData(ControlRef control, ResType tag, Size bufferSize, void* buffer,
                        Size* actualSize, OSStatus* status) {
  if (!ShowsMenu(control)) return false;
  if (tag != kControlPopupButtonOwnedMenuRefTag && tag != kControlPopupButtonMenuRefTag &&
      tag != kControlBevelButtonMenuRefTag) {
    return false;
  }
  // The size is reported before the buffer is looked at, so a caller can pass no buffer to ask how
  // much room is needed.
  if (actualSize) *actualSize = static_cast<Size>(sizeof(MenuRef));
  *status = noErr;
  if (!buffer) return true;
  if (bufferSize != static_cast<Size>(sizeof(MenuRef))) {
    *status = errDataSizeMismatch;
    return true;
  }
  // The caller gets the control's own menu reference; the control still owns it and disposes of it
  // when another menu is set.
  std::memcpy(buffer, &control->menu, sizeof(MenuRef));
  return true;
}

}  // namespace velto::platform

OSStatus CreatePopupButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                  SInt16 menuID, Boolean, SInt16, SInt16, UInt8,
                                  ControlRef* outControl) {
  ControlRef control = nullptr;
  OSStatus status =
      velto::platform::MakeButton(window, boundsRect, title, kControlKindPopupButton, &control);
  // The caller's out pointer is written only on success; MakeButton has already refused a null
  // one, so the store at the end needs no test.
  if (status != noErr) return status;
  // A new pop-up starts with an empty range and value 0, whether or not a menu is made for it.
  control->minimum = 0;
  control->maximum = 0;
  control->value = 0;
  if (menuID != velto::platform::kNoMenuID) {
    MenuRef menu = nullptr;
    CreateNewMenu(menuID, 0, &menu);
    control->menu = menu;
  }
  *outControl = control;
  return noErr;
}

OSStatus CreateBevelButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                  ControlBevelThickness, ControlBevelButtonBehavior,
                                  const ControlButtonContentInfo* info, SInt16 menuID,
                                  ControlBevelButtonMenuBehavior, ControlBevelButtonMenuPlacement,
                                  ControlRef* outControl) {
  ControlRef control = nullptr;
  OSStatus status =
      velto::platform::MakeButton(window, boundsRect, title, kControlKindBevelButton, &control);
  if (status != noErr) return status;
  control->maximum = 1;
  // Without info the control keeps the content it was created with. The struct copy duplicates
  // just the fields, so RetainContent has to follow it before the caller's references can go away.
  if (info) control->content = *info;
  velto::platform::RetainContent(control->content);
  if (menuID != velto::platform::kNoMenuID) {
    MenuRef menu = nullptr;
    CreateNewMenu(menuID, 0, &menu);
    control->menu = menu;
  }
  *outControl = control;
  return noErr;
}

OSStatus SetBevelButtonMenuValue(ControlRef control, SInt16 menuValue) {
  if (!velto::platform::IsLiveControl(control)) return errUnknownControl;
  if (control->kind.kind != kControlKindBevelButton) return errDataNotSupported;
  // The value is stored as given, without a comparison with the number of items in the menu.
  control->menuValue = menuValue;
  velto::platform::MarkNeedsDisplay(control);
  return noErr;
}

// The checks run from control to out pointer to kind, so a null pointer on a control of another
// kind gives paramErr.
OSStatus GetBevelButtonMenuValue(ControlRef control, SInt16* outMenuValue) {
  if (!velto::platform::IsLiveControl(control)) return errUnknownControl;
  if (!outMenuValue) return paramErr;
  if (control->kind.kind != kControlKindBevelButton) return errDataNotSupported;
  *outMenuValue = control->menuValue;
  return noErr;
}

// Gives null both for a control of another kind and for a button that has no menu. The menu stays
// the control's, so the caller must not dispose of it.
MenuRef GetControlPopupMenuHandle(ControlRef control) {
  return velto::platform::ShowsMenu(control) ? control->menu : nullptr;
}
