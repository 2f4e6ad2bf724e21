/*
 * Holds edit fields to a character limit in two ways: the key filter judges a character before the
 * field takes it, and the paste filter cuts the text afterwards. Both end by notifying the dialog
 * in _dlgRef, whether or not they blocked or changed anything. The limit and the dialog are
 * static, so fields that use these filters at the same time share them.
 */
#include "wizard/control_filter_function.h"

#include "platform/system.h"
#include "wizard/tolv_helper.h"

#include <string>

namespace velto {

long ControlFilterFunction::sCharLimit = 40;
tolv::_opaque_tolv_ref* ControlFilterFunction::_dlgRef = nullptr;

namespace {

// Editing and moving keys pass whatever the length: enter, backspace, tab, return, escape,
// the arrows and delete.
bool AlwaysPasses(SInt16 charCode) {
  switch (charCode) {
    case 3:
    case 8:
    case 9:
    case 13:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 127:
      return true;
    default:
      return false;
  }
}

void Notify() {
  if (ControlFilterFunction::_dlgRef) {
    TolvHelper::PostCommandToDialog(ControlFilterFunction::_dlgRef, kFilterNotificationCommand);
  }
}

// The whole text: a first read reports its length, a second one fetches all of it, so a cut
// never copies more than was read.
std::string ReadText(ControlRef control) {
  char probe[63];
  Size length = 0;
  if (GetControlData(control, 0, kControlEditTextTextTag, sizeof(probe), probe, &length) != noErr ||
      length <= 0) {
    return {};
  }
  // The probe serves texts of up to 63 bytes in one read; a text of 100 bytes is fetched again
  // into a buffer of its own size.
  if (length <= static_cast<Size>(sizeof(probe))) return std::string(probe, length);
  std::string text(static_cast<size_t>(length), '\0');
  Size read = 0;
  if (GetControlData(control, 0, kControlEditTextTextTag, length, text.data(), &read) != noErr) {
    return std::string(probe, sizeof(probe));
  }
  // The reported size may exceed what was copied, so the smaller number marks the filled part.
  text.resize(static_cast<size_t>(std::min(read, length)));
  return text;
}

}  // namespace

void ControlFilterFunction::SetCharLimit(long limit) {
  sCharLimit = limit;
}

ControlKeyFilterResult ControlFilterFunction::CharCountFilter(ControlRef control, SInt16*,
                                                              SInt16* charCode, EventModifiers*) {
  ControlKeyFilterResult result = kControlKeyFilterPassKey;
  if (!charCode || !AlwaysPasses(*charCode)) {
    // Stays an empty selection if the read fails, so a full field then blocks the key.
    ControlEditTextSelectionRec selection{0, 0};
    GetControlData(control, 0, kControlEditTextSelectionTag, sizeof(selection), &selection,
                   nullptr);
    const std::string text = ReadText(control);
    const long limit = sCharLimit < 0 ? 0 : sCharLimit;
    const long length = static_cast<long>(text.size());
    if (length == limit) {
      // With a limit of 40 and 40 already there, a plain caret would add a 41st and is blocked,
      // while a selection passes because the key replaces it.
      if (selection.selStart == selection.selEnd) {
        SysBeep(10);
        result = kControlKeyFilterBlockKey;
      }
    } else if (length > limit) {
      SetControlData(control, 0, kControlEditTextTextTag, limit, text.data());
      SysBeep(10);
      result = kControlKeyFilterBlockKey;
    }
  }
  Notify();
  return result;
}

void ControlFilterFunction::SimplePasteFilter(ControlRef control) {
  CFStringRef text = nullptr;
  if (GetControlData(control, 0, kControlEditTextCFStringTag, sizeof(text), &text, nullptr) ==
          noErr &&
      text) {
    const long limit = sCharLimit < 0 ? 0 : sCharLimit;
    const CFIndex length = CFStringGetLength(text);
    if (length > limit) {
      // No fixed capacity: a paste may be longer than any buffer chosen in advance.
      CFMutableStringRef cut = CFStringCreateMutableCopy(nullptr, 0, text);
      if (cut) {
        // For a length of 55 and a limit of 40 this removes 15 units from position 40 on.
        CFStringDelete(cut, CFRangeMake(limit, length - limit));
        CFStringRef value = cut;
        SetControlData(control, 0, kControlEditTextCFStringTag, sizeof(value), &value);
        CFRelease(cut);
      }
    }
    CFRelease(text);
  }
  Notify();
}

}  // namespace velto
