/*
 * Moves text between UTF-8 or UTF-16 strings and platform controls, cuts text to a length in
 * UTF-16 units, and searches control trees by id. Setters and getters funnel into one UTF-8 form
 * each, which branches on gIsOSX: a CFString travels on one side, bytes in the platform encoding
 * on the other. The dialog and window searches narrow down to a root control and then recurse from
 * there.
 */
#include "layout/widgets/text_widget_helpers.h"

#include <algorithm>
#include <vector>

#include "generic/unicode/utf_conversion.h"
#include "layout/dialog/tolv_internal.h"
#include "layout/text/platform_gates.h"
#include "layout/text/uutilities.h"

namespace velto::tolv {

namespace {

using Units = std::basic_string<unsigned short>;

// The most bytes of 'text' data read from a control on systems before Mac OS X.
constexpr Size kMaxPlatformTextBytes = 1024;

// unsigned short and char16_t are distinct types, so the units are copied one by one to suit
// convert_utf; no values change.
Units ToUnits(const std::u16string& text) {
  return Units(text.begin(), text.end());
}

std::u16string FromUnits(const Units& units) {
  return std::u16string(units.begin(), units.end());
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

void SetTextWidgetValue(ControlRef control, uint32_t length, const char* utf8) {
  if (control == nullptr) return;
  // A null pointer means empty text, whatever length was passed.
  if (utf8 == nullptr) length = 0;
  if (gIsOSX) {
    CFStringRef text =
        CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8),
                                static_cast<CFIndex>(length), kCFStringEncodingUTF8, false);
    // Clearing a control must still work if no string came from zero bytes, so an empty one is
    // made another way. Only bytes that could not be decoded reach the return below.
    if (text == nullptr && length == 0)
      text = CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
    if (text == nullptr) return;
    // The data for this tag is the reference itself, hence the address of text and the size of a
    // CFStringRef.
    SetControlData(control, kControlNoPart, kControlEditTextCFStringTag, sizeof(CFStringRef),
                   &text);
    CFRelease(text);
    return;
  }
  // A std::string must not be built from a null pointer, so length 0 takes an empty string
  // instead.
  const std::string platform =
      UUtilities::UTF8ToPlatform(length == 0 ? std::string() : std::string(utf8, length));
  SetControlData(control, kControlNoPart, kControlEditTextTextTag,
                 static_cast<Size>(platform.size()), platform.data());
}

void SetTextWidgetValue(ControlRef control, const std::string& utf8) {
  SetTextWidgetValue(control, static_cast<uint32_t>(utf8.size()), utf8.data());
}

void SetTextWidgetValue(ControlRef control, const std::u16string& utf16) {
  SetTextWidgetValue(control, velto::ruk::gen::convert_utf(ToUnits(utf16), true));
}

void GetTextWidgetValue(ControlRef control, std::string& utf8) {
  if (control == nullptr) return;
  utf8.clear();
  if (gIsOSX) {
    CFStringRef text = nullptr;
    if (GetControlData(control, kControlNoPart, kControlEditTextCFStringTag, sizeof(CFStringRef),
                       &text, nullptr) != noErr ||
        text == nullptr) {
      return;
    }
    const CFIndex length = CFStringGetLength(text);
    Units units(static_cast<std::size_t>(length), 0);
    if (length > 0) CFStringGetCharacters(text, CFRangeMake(0, length), units.data());
    // The control hands out a reference that the caller has to release, here once the units are
    // copied.
    CFRelease(text);
    utf8 = velto::ruk::gen::convert_utf(units, true);
    return;
  }
  std::vector<char> bytes(kMaxPlatformTextBytes);
  Size actual = 0;
  if (GetControlData(control, kControlNoPart, kControlEditTextTextTag, kMaxPlatformTextBytes,
                     bytes.data(), &actual) != noErr) {
    return;
  }
  // Keeps the read inside the buffer whatever size was reported: 3000 becomes 1024, a negative
  // size 0.
  actual = std::clamp<Size>(actual, 0, kMaxPlatformTextBytes);
  utf8 = UUtilities::PlatformToUTF8(std::string(bytes.data(), static_cast<std::size_t>(actual)));
}

void GetTextWidgetValue(ControlRef control, std::u16string& utf16) {
  // Tested here as well, since the inner call would leave utf8 empty and utf16 would then be
  // overwritten.
  if (control == nullptr) return;
  std::string utf8;
  GetTextWidgetValue(control, utf8);
  utf16 = FromUnits(velto::ruk::gen::convert_utf(utf8, true));
}

void ClipTextToMaxChars(std::u16string& text, uint32_t n) {
  if (text.size() <= n) return;
  std::size_t keep = n;
  // With n 3 and "ab" followed by a surrogate pair, unit 2 is the high half, so 2 units stay. The
  // test for 0 prevents reading before the start.
  if (keep > 0 && IsHighSurrogate(text[keep - 1])) --keep;
  text.resize(keep);
}

void ClipTextToMaxChars(std::string& utf8, uint32_t n) {
  std::u16string units = FromUnits(velto::ruk::gen::convert_utf(utf8, true));
  // Text short enough keeps its original bytes and is not converted back.
  if (units.size() <= n) return;
  ClipTextToMaxChars(units, n);
  utf8 = velto::ruk::gen::convert_utf(ToUnits(units), true);
}

ControlRef FindDialogSubItem(ControlRef control, uint32_t id) {
  if (control == nullptr) return nullptr;
  ControlID controlId{};
  if (GetControlID(control, &controlId) == noErr && static_cast<uint32_t>(controlId.id) == id) {
    return control;
  }
  UInt16 count = 0;
  CountSubControls(control, &count);
  // Indexes start at 1. With a count of 65535 the increment wraps to 0, and the second condition
  // ends the loop there.
  for (UInt16 index = 1; index <= count && index != 0; ++index) {
    ControlRef sub = nullptr;
    if (GetIndexedSubControl(control, index, &sub) != noErr) continue;
    if (ControlRef found = FindDialogSubItem(sub, id)) return found;
  }
  return nullptr;
}

ControlRef FindDialogSubItem(WindowRef window, uint32_t id) {
  ControlRef root = nullptr;
  if (window == nullptr || GetRootControl(window, &root) != noErr) return nullptr;
  return FindDialogSubItem(root, id);
}

// The converted dialog is dereferenced unchecked, so it must exist; a null window from it ends in
// a null result.
ControlRef FindDialogSubItem(_opaque_tolv_ref* dialog, uint32_t id) {
  return FindDialogSubItem(ToTolv(dialog)->GetPlatformWindow(), id);
}

}  // namespace velto::tolv
