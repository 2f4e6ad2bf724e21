/*
 * Builds a standard alert, runs it until the user answers and passes back the item hit.
 * ShowMessageAlert converts its UTF-8 text to a CFString and goes through ErrorDialog with the
 * default parameters.
 */
#include "layout/text/error_dialog.h"

#include "generic/unicode/utf_conversion.h"

namespace velto::tolv {

short ErrorDialog(CFStringRef error, CFStringRef explanation, AlertStdCFStringAlertParamRec* params,
                  short alertType) {
  // Declared at function level because params may point to it until the alert is created.
  AlertStdCFStringAlertParamRec okOnly{};
  if (params == nullptr) {
    okOnly.version = kStdCFStringAlertVersionOne;
    okOnly.movable = true;
    okOnly.helpButton = false;
    okOnly.defaultText = kAlertDefaultOKText;
    okOnly.cancelText = nullptr;
    okOnly.otherText = nullptr;
    okOnly.defaultButton = kAlertStdAlertOKButton;
    // Zero means that no button acts as cancel.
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

void ShowMessageAlert(const std::string& utf8) {
  const std::basic_string<unsigned short> units = velto::ruk::gen::convert_utf(utf8, true);
  CFStringRef message = CFStringCreateWithCharacters(
      nullptr, reinterpret_cast<const UniChar*>(units.data()), static_cast<CFIndex>(units.size()));
  if (message == nullptr) return;
  ErrorDialog(message, nullptr, nullptr, 0);
  // The string came from a Create call and is owned here; it is released once the alert has been
  // answered.
  CFRelease(message);
}

}  // namespace velto::tolv
