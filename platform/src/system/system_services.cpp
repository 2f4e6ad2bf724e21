// Gestalt, the screen, the beep, the cursor and standard alerts, all configurable and recorded.
#include "controls/cf_text.h"
#include "display/alert_window.h"
#include "display/gtk/screen_windows.h"
#include "platform/display.h"
#include "platform/testing/system_testing.h"

#include <deque>

// CreateStandardAlert allocates it and RunStandardAlert deletes it. items and record.buttons grow
// together, so the same index means the same button in both.
struct OpaqueDialogPtr {
  velto::platform::testing::AlertRecord record;
  std::vector<DialogItemIndex> items;  // the item number of each button, in the record's order
};

namespace velto::platform {
namespace {

constexpr SInt32 kDefaultSystemVersion = 0x1039;
constexpr SInt16 kDefaultScreenWidth = 1024;
constexpr SInt16 kDefaultScreenHeight = 768;

struct SystemState {
  // An empty version makes Gestalt fail as if the selector were unknown.
  std::optional<SInt32> version = kDefaultSystemVersion;
  SInt16 screenWidth = kDefaultScreenWidth;
  SInt16 screenHeight = kDefaultScreenHeight;
  unsigned long beeps = 0;
  unsigned long initCursor = 0;
  SInt16 resourceFile = 0;
  bool fullKeyboardAccess = false;  // off, as a desktop has it until the person turns it on
  // Answers are used up first in, first out, one for each alert run without a screen.
  std::deque<DialogItemIndex> answers;
  std::vector<testing::AlertRecord> alerts;
};

SystemState& State() {
  static SystemState state;
  return state;
}

// The default texts are recognised by pointer, not by content, and are replaced with the standard
// wording before any conversion is tried. Any other string is converted as it is.
std::string ButtonText(CFStringRef text, const char* standard) {
  if (text == kAlertDefaultOKText || text == kAlertDefaultCancelText ||
      text == kAlertDefaultOtherText) {
    return standard;
  }
  return ToUTF8(text);
}

}  // namespace

bool FullKeyboardAccess() {
  return State().fullKeyboardAccess;
}

namespace testing {

void SetFullKeyboardAccess(bool on) {
  State().fullKeyboardAccess = on;
}

void SetSystemVersion(std::optional<SInt32> version) {
  State().version = version;
}
void SetScreenSize(SInt16 width, SInt16 height) {
  State().screenWidth = width;
  State().screenHeight = height;
}
unsigned long BeepCount() {
  return State().beeps;
}
unsigned long InitCursorCount() {
  return State().initCursor;
}
void QueueAlertAnswer(DialogItemIndex item) {
  State().answers.push_back(item);
}
// The reference is to the live list, so it shows later alerts, and ResetSystem empties it. Copy it
// to keep a result.
const std::vector<AlertRecord>& AlertsShown() {
  return State().alerts;
}
// Assigning a fresh state restores the default version and screen size, clears the counters, and
// drops queued answers and recorded alerts.
void ResetSystem() {
  State() = SystemState{};
}

}  // namespace testing
}  // namespace velto::platform

using velto::platform::State;

OSErr Gestalt(OSType selector, SInt32* response) {
  if (!response) return paramErr;
  // The system version is the only selector answered. response is left untouched on an error.
  if (selector != gestaltSystemVersion || !State().version) return gestaltUndefSelectorErr;
  *response = *State().version;
  return noErr;
}

BitMap* GetQDGlobalsScreenBits(BitMap* screenBits) {
  // Rect is ordered top, left, bottom, right, so the height comes before the width: 0, 0, 768,
  // 1024 by default. There is no pixel memory behind the bitmap, only its bounds.
  if (!screenBits) return nullptr;
  *screenBits = BitMap{nullptr, 0, Rect{0, 0, State().screenHeight, State().screenWidth}};
  return screenBits;
}

void SysBeep(SInt16) {
  ++State().beeps;
}
void InitCursor() {
  // The call is counted with or without a screen; only the visible cursor needs an open display.
  ++State().initCursor;
  if (velto::platform::display::IsOpen()) velto::platform::display::ShowArrowCursors();
}

SInt16 CurResFile() {
  return State().resourceFile;
}
void UseResFile(SInt16 refNum) {
  State().resourceFile = refNum;
}

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version) {
  // The record is left unwritten for any other version.
  if (!param || version != kStdCFStringAlertVersionOne) return paramErr;
  *param = AlertStdCFStringAlertParamRec{kStdCFStringAlertVersionOne,
                                         true,
                                         false,
                                         kAlertDefaultOKText,
                                         nullptr,
                                         nullptr,
                                         kAlertStdAlertOKButton,
                                         0,
                                         kWindowDefaultPosition,
                                         0};
  return noErr;
}

OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert) {
  if (!outAlert) return paramErr;
  AlertStdCFStringAlertParamRec defaults{};
  GetStandardAlertDefaultParams(&defaults, kStdCFStringAlertVersionOne);
  // p refers either to the caller's record or to the local defaults, so a null param gives an
  // alert with a single OK button.
  const AlertStdCFStringAlertParamRec& p = param ? *param : defaults;
  auto* alert = new OpaqueDialogPtr;
  auto& record = alert->record;
  record.type = alertType;
  record.error = velto::platform::ToUTF8(error);
  record.explanation = velto::platform::ToUTF8(explanation);
  // The first button is present in every alert; a null default text gives "OK" here, while a null
  // cancel or other text leaves that button out.
  record.buttons.push_back(p.defaultText ? velto::platform::ButtonText(p.defaultText, "OK")
                                         : std::string("OK"));
  alert->items.push_back(kAlertStdAlertOKButton);
  if (p.cancelText) {
    record.buttons.push_back(velto::platform::ButtonText(p.cancelText, "Cancel"));
    alert->items.push_back(kAlertStdAlertCancelButton);
  }
  if (p.otherText) {
    record.buttons.push_back(velto::platform::ButtonText(p.otherText, "Don\xE2\x80\x99t Save"));
    alert->items.push_back(kAlertStdAlertOtherButton);
  }
  // Zero means that no default was chosen, and the OK button takes its place. A zero cancel button
  // is kept as it is.
  record.defaultButton = p.defaultButton ? p.defaultButton : SInt16{kAlertStdAlertOKButton};
  record.cancelButton = p.cancelButton;
  *outAlert = alert;
  return noErr;
}

// Running an alert uses it up: it is deleted before the return, so the caller must not run or
// touch it again.
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP, DialogItemIndex* outItemHit) {
  if (!inAlert) return paramErr;
  auto& answers = State().answers;
  // This stands when there is no screen and no answer is queued, so an unattended run does not
  // wait for anyone.
  DialogItemIndex answer = inAlert->record.defaultButton;
  // On screen the person answers; headless the configured answers do.
  if (velto::platform::display::IsOpen()) {
    answer = velto::platform::display::RunAlertWindow(inAlert->record, inAlert->items);
  } else if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  inAlert->record.answer = answer;
  // The record, now with its answer, is copied into the list before the alert that holds it is
  // deleted.
  State().alerts.push_back(inAlert->record);
  delete inAlert;
  if (outItemHit) *outItemHit = answer;
  return noErr;
}
