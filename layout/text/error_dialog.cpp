#include "layout/text/error_dialog.h"

namespace velto::tolv {

short ErrorDialog(CFStringRef error, CFStringRef explanation, AlertStdCFStringAlertParamRec* params,
                  short alertType) {
  AlertStdCFStringAlertParamRec okOnly{};
  if (params == nullptr) {
    okOnly.version = kStdCFStringAlertVersionOne;
    okOnly.movable = true;
    okOnly.helpButton = false;
    okOnly.defaultText = kAlertDefaultOKText;
    okOnly.cancelText = nullptr;
    okOnly.otherText = nullptr;
    okOnly.defaultButton = kAlertStdAlertOKButton;
    okOnly.cancelButton = 0;
    okOnly.position = kWindowDefaultPosition;
    okOnly.flags = 0;
    params = &okOnly;
  }
  DialogRef alert = nullptr;
  if (CreateStandardAlert(alertType, error, explanation, params, &alert) != noErr ||
      alert == nullptr)
    return 0;
  DialogItemIndex itemHit = 0;
  RunStandardAlert(alert, nullptr, &itemHit);
  return itemHit;
}

}  // namespace velto::tolv
