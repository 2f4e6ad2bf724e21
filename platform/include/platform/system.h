// System services: Gestalt, the main screen, standard alerts, the beep and the cursor.
#pragma once

#include "platform/cf_string.h"
#include "platform/events.h"

#include <cstdint>

using OptionBits = UInt32;
using AlertType = SInt16;
using DialogItemIndex = SInt16;
using DialogRef = struct OpaqueDialogPtr*;
using ModalFilterUPP = Boolean (*)(DialogRef, EventRef, DialogItemIndex*);

enum : OSType { gestaltSystemVersion = FourCC("sysv") };
inline constexpr OSErr gestaltUndefSelectorErr = -5551;

// The system version is configurable for tests (0x1039 unless set).
OSErr Gestalt(OSType selector, SInt32* response);

struct BitMap {
  Ptr baseAddr;
  SInt16 rowBytes;
  Rect bounds;
};

// The main screen's bounds, (0, 0) to its width and height (1024 x 768 unless set).
BitMap* GetQDGlobalsScreenBits(BitMap* screenBits);

// The Resource Manager's current resource file, remembered and restored around resource use.
SInt16 CurResFile();
void UseResFile(SInt16 refNum);

// Counted, never heard.
void SysBeep(SInt16 duration);
void InitCursor();

enum : AlertType {
  kAlertStopAlert = 0,
  kAlertNoteAlert = 1,
  kAlertCautionAlert = 2,
  kAlertPlainAlert = 3,
};

enum : SInt16 {
  kAlertStdAlertOKButton = 1,
  kAlertStdAlertCancelButton = 2,
  kAlertStdAlertOtherButton = 3,
  kAlertStdAlertHelpButton = 4,
};

enum : UInt32 { kStdCFStringAlertVersionOne = 1 };
enum : UInt16 { kWindowDefaultPosition = 0 };

struct AlertStdCFStringAlertParamRec {
  UInt32 version;
  Boolean movable;
  Boolean helpButton;
  CFStringRef defaultText;
  CFStringRef cancelText;
  CFStringRef otherText;
  SInt16 defaultButton;
  SInt16 cancelButton;
  UInt16 position;
  OptionBits flags;
};

// Button texts that stand for the system's own words; they are never retained or released.
inline const CFStringRef kAlertDefaultOKText =
    reinterpret_cast<CFStringRef>(static_cast<std::intptr_t>(-1));
inline const CFStringRef kAlertDefaultCancelText =
    reinterpret_cast<CFStringRef>(static_cast<std::intptr_t>(-2));
inline const CFStringRef kAlertDefaultOtherText =
    reinterpret_cast<CFStringRef>(static_cast<std::intptr_t>(-3));

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version);
// Null params: an OK button only.
OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert);
// Records the alert and answers it with the next configured answer (else its default button);
// the alert is disposed of.
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP filterProc,
                          DialogItemIndex* outItemHit);
