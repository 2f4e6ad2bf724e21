/*
 * Makes the dialog's window and the view that other widgets embed in. Calculate carries the window
 * class, close box flag and margin over to own. Create centres the laid-out bounds on the main
 * screen, opens the window there and keeps it in fWindow, with its content view or root control in
 * fControl. Unlike the other widgets it does not go through FinishCreate.
 */
#include "layout/widgets/vro_dialog.h"

#include "layout/text/platform_gates.h"
#include "layout/view/scope_helpers.h"
#include "platform/drawing.h"
#include "platform/system.h"

namespace velto::tolv {

namespace {

constexpr ThemeBrush kDialogBackgroundBrush = 49;

// Halving as an arithmetic shift of the 16-bit value, so odd negatives round down.
int16_t Half(int32_t value) {
  // A value of -3 gives -2, where a division would give -1.
  return static_cast<int16_t>(static_cast<int16_t>(value) >> 1);
}

}  // namespace

CVroBox* CVroDialog::Make() {
  return new CVroDialog;
}

void CVroDialog::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  ScopeCopyBool(own, params, "close_box");
  const int32_t type = ScopeInt(params, "type", 0);
  const int32_t windowClass = ScopeInt(params, "mac_window_class", type);
  // When neither name gives a class, nothing is written and Create falls back to the movable modal
  // class.
  if (windowClass != 0) own->SetVariable("mac_window_class", windowClass);
  if (ScopeInt(params, "margin", 0) == 0) {
    own->SetVariable("margin", ScopeInt(params, "gMediumSpace", 0));
  }
}

CVroBox* CVroDialog::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);

  BitMap screen{};
  GetQDGlobalsScreenBits(&screen);
  // Each side is halved before subtracting: a screen 1024 wide and a dialog 401 wide give 512 -
  // 200 = 312. A dialog larger than the screen gets 0 instead of a negative offset, so its top
  // left corner is not pushed off.
  int16_t dh = static_cast<int16_t>(Half(screen.bounds.right) - Half(fWidth));
  int16_t dv = static_cast<int16_t>(Half(screen.bounds.bottom) - Half(fHeight));
  if (dh <= 0) dh = 0;
  if (dv <= 0) dv = 0;
  Rect content = fBounds;
  OffsetRect(&content, dh, dv);

  const auto windowClass =
      static_cast<WindowClass>(ScopeInt(own, "mac_window_class", kMovableModalWindowClass));
  const bool closeBox = ScopeBool(own, "close_box", false) && windowClass == kDocumentWindowClass;
  WindowAttributes attributes = kWindowStandardHandlerAttribute;
  if (gUsingHIViewCompositing) attributes |= kWindowCompositingAttribute;
  if (closeBox) attributes |= kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute;

  WindowRef window = nullptr;
  CreateNewWindow(windowClass, attributes, &content, &window);
  // On failure the box is still returned, with fWindow and fControl unset.
  if (window == nullptr) return this;
  fWindow = window;
  if (fName != nullptr) SetWindowTitleWithCFString(window, fName);

  ControlRef root = nullptr;
  if (gUsingHIViewCompositing) {
    HIViewFindByID(HIViewGetRoot(window), kHIViewWindowContentID, &root);
  } else {
    CreateRootControl(window, &root);
  }
  fControl = root;
  SetThemeWindowBackground(window, kDialogBackgroundBrush, true);
  return this;
}

void CVroDialog::UpdateWidgetText() {
  if (fWindow != nullptr && fName != nullptr) SetWindowTitleWithCFString(fWindow, fName);
}

}  // namespace velto::tolv
