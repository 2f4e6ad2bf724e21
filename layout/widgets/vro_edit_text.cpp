/*
 * Shows and edits text through one of four kinds of control: a read-only scrolling box, a text
 * view in a scroll view, an MLTE pane, or the plain Unicode edit field. Calculate picks the kind
 * by setting at most one of three flags, none meaning the plain field, and the later methods
 * branch on those flags. The length limit is installed for the plain field only and works twice:
 * the key handler swallows typing that would exceed it, and the validation callback clips what got
 * in another way. Both read with FieldText and write back with ReplaceFieldText, which goes
 * through SetValue.
 */
#include "layout/widgets/vro_edit_text.h"

#include <algorithm>
#include <cstring>

#include "controls/scrolling_text_box.h"
#include "generic/unicode/utf_conversion.h"
#include "layout/dialog/tolv_dialog.h"
#include "layout/text/error_dialog.h"
#include "layout/text/font_style.h"
#include "layout/text/platform_gates.h"
#include "layout/text/view_frame.h"
#include "layout/view/scope_helpers.h"
#include "layout/widgets/mlte_edit_text.h"
#include "layout/widgets/text_widget_helpers.h"
#include "platform/scroll_view.h"
#include "platform/system.h"
#include "platform/text_view.h"

namespace velto::tolv {

const EventTypeSpec kEditTextMaxCharEvents[2] = {{kEventClassKeyboard, kEventRawKeyDown},
                                                 {kEventClassKeyboard, kEventRawKeyRepeat}};

namespace {

constexpr OSType kWidgetProperty = FourCC("ftb ");
constexpr OSType kTolvSignature = FourCC("Tolv");
constexpr EventModifiers kCommandModifier = 0x100;
constexpr int16_t kCheckBoxRoom = 30;
constexpr HIScrollViewAction kScrollToTopLeft = 5;
constexpr OSStatus kHandlerFailed = -9868;
constexpr const char* kNot7BitMessage =
    "$$$/velto/tolv/error/not_7bit_ascii=Please enter only 7-bit ASCII characters in this field.";

// The converter takes strings of unsigned short, a type distinct from char16_t, so the units are
// copied one by one.
std::basic_string<unsigned short> ToUnits(const std::u16string& text) {
  return std::basic_string<unsigned short>(text.begin(), text.end());
}

// The key's text: its Unicode when it carries one, else its character code.
std::u16string KeyText(EventRef event, unsigned char charCode) {
  UInt32 size = 0;
  // The first call only asks for the size in bytes; the second fetches that many. One key can
  // carry several units, such as a surrogate pair.
  if (GetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, nullptr, 0, &size,
                        nullptr) == noErr &&
      size >= sizeof(char16_t)) {
    std::u16string text(size / sizeof(char16_t), u'\0');
    GetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, nullptr, size, nullptr,
                      text.data());
    return text;
  }
  return std::u16string(1, charCode);
}

// Keys that put a character into the text; control keys, arrows and function keys do not.
bool Inserts(const std::u16string& key) {
  if (key.empty()) return false;
  const char16_t first = key[0];
  if (first < 0x20 || first == 0x7F) return false;
  // Units 0xF700 to 0xF8FF are the private range the platform uses for arrows and function keys.
  // Only the first unit is judged.
  return first < 0xF700 || first > 0xF8FF;
}

CVroEditText* WidgetOf(ControlRef control) {
  CVroEditText* widget = nullptr;
  UInt32 size = 0;
  // Create stores the property as its last step, so a callback that runs earlier gets null here
  // and must do nothing.
  if (GetControlProperty(control, kWidgetProperty, kWidgetProperty, sizeof(widget), &size,
                         &widget) != noErr ||
      size != sizeof(widget)) {
    return nullptr;
  }
  return widget;
}

void Invalidate(ControlRef control) {
  Rect bounds{};
  GetControlBounds(control, &bounds);
  InvalWindowRect(GetControlOwner(control), &bounds);
}

void ShowNot7BitMessage() {
  ShowMessageAlert(CTolvDialog::ZStringLookup(kNot7BitMessage));
}

}  // namespace

CVroEditText::~CVroEditText() {
  // The pane's record, text object and handlers go with the widget, not only with the process.
  if (fMLTE && fControl != nullptr && GetControlOwner(fControl) != nullptr) {
    mUPCloseControl(fControl);
  }
}

CVroBox* CVroEditText::Make() {
  return new CVroEditText;
}

void CVroEditText::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  uint32_t width = 0, height = 0, nameWidth = 0, nameHeight = 0;
  GetGivenAndNameSize(params, width, height, nameWidth, nameHeight);
  ScopeCopyBool(own, params, "password");
  ScopeCopyBool(own, params, "locked");
  ScopeCopyBool(own, params, "__read_only_mode");

  // Either flag locks the field, but only read-only mode makes it look disabled, as Create sets
  // from the same flag.
  fLocked = ScopeBool(params, "__read_only_mode", false) || ScopeBool(params, "locked", false);
  fPassword = ScopeBool(params, "password", false);
  // A password field is always the plain field: no other kind hides its text.
  const bool scroller = ScopeBool(params, "v_scroller", false) && !fPassword;
  // The order matters, as each kind excludes those before it. With v_scroller and compositing on,
  // a locked field becomes the scrolling box; an unlocked one becomes the text view if that is in
  // use, else the MLTE pane on OS X. With none of these it stays the plain field.
  fScrollingBox = scroller && fLocked && gUsingHIViewCompositing;
  fTextView = scroller && !fScrollingBox && gUsingHITextView;
  fMLTE = scroller && !fScrollingBox && !fTextView && gIsOSX;
  ScopeCopyBool(own, params, "v_scroller");

  fMaxChars = static_cast<uint32_t>(ScopeInt(params, "max_chars", 0));
  fSevenBit = ScopeBool(params, "seven_bit_ascii", false);
  ScopeCopyBool(own, params, "seven_bit_ascii");

  // The extra width makes up for the inset MetricsAdjustment takes off later: on OS X a name 60
  // wide gives 70, and 3 off each side leaves 64.
  if (width == 0) width = nameWidth + (gIsOSX ? 10 : 20);
  if (height == 0) height = Metric(params, "gEditTextHeight");
  SetSize(own, width, height);
}

void CVroEditText::MetricsAdjustment() {
  // The pane grows by 2 on each side, while the other kinds shrink on all four sides to leave room
  // for the frame. On OS X a field 22 high becomes 16.
  if (fMLTE) {
    fLeft = static_cast<int16_t>(fLeft - 2);
    fWidth = static_cast<int16_t>(fWidth + 4);
    return;
  }
  const int16_t inset = gIsOSX ? 3 : 4;
  fTop = static_cast<int16_t>(fTop + inset);
  fLeft = static_cast<int16_t>(fLeft + inset);
  fHeight = static_cast<int16_t>(fHeight - 2 * inset);
  fWidth = static_cast<int16_t>(fWidth - 2 * inset);
}

CVroBox* CVroEditText::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  SetLockDisable(ScopeBool(own, "__read_only_mode", false));
  fCheckBoxAware = ScopeBool(own, "check_box_aware", false);
  // Only the left edge moves, so the field gets 30 narrower and its right edge stays in line. A
  // locked field has no companion check box and needs no room.
  if (fCheckBoxAware && !fLocked) fBounds.left = static_cast<int16_t>(fBounds.left + kCheckBoxRoom);

  WindowRef window = GetWindow();
  const auto id = static_cast<uint16_t>(ScopeInt(own, "view_id", 0));
  const CGRect frame = CGRectMake(fBounds.left, fBounds.top, fBounds.right - fBounds.left,
                                  fBounds.bottom - fBounds.top);
  auto identify = [id](ControlRef view) {
    SetControlCommandID(view, id);
    const ControlID controlId{kTolvSignature, id};
    SetControlID(view, &controlId);
  };

  if (fScrollingBox || fTextView) {
    ControlRef outer = nullptr, inner = nullptr;
    // This branch makes no companion check box, because the scrolling box is chosen only for
    // locked fields.
    if (fScrollingBox) {
      MyCreateScrollingTextBox(&frame, &outer, &inner);
      if (outer != nullptr) HIViewAddSubview(GetParentControl(), outer);
    } else {
      HIScrollViewCreate(kHIScrollViewOptionsVertScroll, &outer);
      if (outer != nullptr) {
        HIViewSetFrame(outer, &frame);
        HIViewAddSubview(GetParentControl(), outer);
        const EventTypeSpec draw{kEventClassControl, kEventControlDraw};
        InstallEventHandler(GetControlEventTarget(outer), DrawViewFrame, 1, &draw, nullptr,
                            nullptr);
        HITextViewCreate(nullptr, 0, 0, &inner);
        if (inner != nullptr) {
          HIViewSetVisible(inner, true);
          HIViewAddSubview(outer, inner);
        }
      }
      MakeSubCheckBoxWhenAware(own);
      if (fSubCheckBox != nullptr) HIViewAddSubview(GetParentControl(), fSubCheckBox);
    }
    // The ids go to the inner view, which holds the text, while fControl is the outer one, so
    // showing, hiding and enabling act on the whole.
    if (inner != nullptr) identify(inner);
    fControl = outer;
    fInnerView = inner;
    // This path returns before PrepareAndActivate, so it applies the visible and enabled state
    // itself.
    SetVisible(fVisible);
    SetEnabled(fEnabled);
    return this;
  }

  ControlRef control = nullptr;
  if (fMLTE) {
    control =
        CreateMLTEEditTextControl(window, &fBounds, fLocked, ScopeBool(own, "v_scroller", false));
  } else {
    CreateEditUnicodeTextControl(window, &fBounds, fName, fPassword, GetFontStyle(own), &control);
    if (control != nullptr) {
      // A password field needs the key handler even without a limit, since that is where pasting
      // is refused. The validation callback does nothing when the limit is 0.
      if (fMaxChars != 0 || fPassword) {
        ControlEditTextValidationUPP validation = GetMaxCharValidationUPP();
        SetControlData(control, 0, kControlEditTextValidationProcTag, sizeof(validation),
                       &validation);
        InstallEventHandler(GetControlEventTarget(control), GetEditTextMaxCharHandler(), 2,
                            kEditTextMaxCharEvents, this, nullptr);
      }
      if (fLocked) {
        ControlKeyFilterUPP filter = GetLockedETFilterUPP();
        SetControlData(control, 0, kControlEditTextKeyFilterTag, sizeof(filter), &filter);
      }
    }
  }
  if (control != nullptr) ActivateControl(control);
  // This must come before PrepareAndActivate, which is passed no control and can only work on the
  // member.
  fControl = control;
  MakeSubCheckBoxWhenAware(own);
  PrepareAndActivate(own, false);
  if (control != nullptr) {
    // The property holds the bare pointer, by which WidgetOf gets from the control back to this
    // object.
    CVroEditText* self = this;
    SetControlProperty(control, kWidgetProperty, kWidgetProperty, sizeof(self), &self);
  }
  return this;
}

std::u16string CVroEditText::FieldText() const {
  if (fControl == nullptr) return u"";
  if (fMLTE) {
    Handle text = nullptr;
    if (mUPGetText(fControl, &text) != noErr) return u"";
    // The handle's size is in bytes, so it is halved to count units. The text is copied out before
    // the handle is disposed of.
    std::u16string units(reinterpret_cast<const char16_t*>(*text),
                         static_cast<size_t>(GetHandleSize(text)) / sizeof(char16_t));
    DisposeHandle(text);
    return units;
  }
  std::u16string text;
  GetTextWidgetValue(fControl, text);
  return text;
}

void CVroEditText::ReplaceFieldText(const std::u16string& text) {
  const std::string utf8 = velto::ruk::gen::convert_utf(ToUnits(text), true);
  // The text goes round by UTF-8 because SetValue takes its value in that form. The control must
  // exist, as Invalidate uses it unchecked; the callers are callbacks of a live control.
  CDescriptor data;
  data.set(kSetValueKey, utf8.c_str());
  SetValue(data);
  Invalidate(fControl);
}

void CVroEditText::SetValue(CDescriptor& data) {
  if (fControl == nullptr) return;
  const char* given = data.get_str(kSetValueKey);
  const std::string value = given != nullptr ? given : "";
  if (fScrollingBox) {
    CFStringRef text = CFStringCreateWithCString(nullptr, value.c_str(), kCFStringEncodingUTF8);
    if (text == nullptr) return;
    SetControlData(fInnerView, 0, kScrollingTextBoxTextTag, sizeof(text), &text);
    CFRelease(text);
  } else if (fTextView) {
    const std::u16string units = UTF8ToUTF16Replacing(value.data(), value.size());
    // The length is in bytes, and the range from start to end replaces the whole text. The view is
    // then scrolled back to the top.
    TXNSetData(HITextViewGetTXNObject(fInnerView), kTXNUnicodeTextData, units.data(),
               units.size() * sizeof(char16_t), kTXNStartOffset, kTXNEndOffset);
    HIScrollViewNavigate(fControl, kScrollToTopLeft);
  } else if (fMLTE) {
    mUPSetTextFromUTF8(fControl, value.data(), static_cast<long>(value.size()));
  } else {
    SetTextWidgetValue(fControl, value);
  }
  if (!gIsOSX) {
    // A negative inset enlarges the rectangle by 3 on each side, so the frame drawn around the
    // field is repainted too.
    Rect outset = fBounds;
    InsetRect(&outset, -3, -3);
    InvalWindowRect(GetWindow(), &outset);
  }
}

void CVroEditText::GetValue(CDescriptor& data, bool honourCheckBox) {
  // Returning without writing leaves the key out of data, which a caller can tell from a value
  // that was written. A locked field does the same below.
  if (fCheckBoxAware && honourCheckBox && fSubCheckBox != nullptr &&
      GetControlValue(fSubCheckBox) == 0) {
    return;
  }
  if (fControl == nullptr || fLocked) return;
  std::string text;
  if (fTextView) {
    Handle handle = nullptr;
    if (TXNGetDataEncoded(HITextViewGetTXNObject(fInnerView), kTXNStartOffset, kTXNEndOffset,
                          &handle, kTXNUnicodeTextData) == noErr) {
      std::basic_string<unsigned short> units(
          reinterpret_cast<const unsigned short*>(*handle),
          static_cast<size_t>(GetHandleSize(handle)) / sizeof(unsigned short));
      DisposeHandle(handle);
      text = velto::ruk::gen::convert_utf(units, true);
    }
  } else if (fMLTE) {
    mUPGetUTF8(fControl, text);
  } else {
    GetTextWidgetValue(fControl, text);
  }
  char* copy = nullptr;
  // An empty text leaves copy null, so set is then given a null pointer and not an empty string.
  if (!text.empty()) {
    copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
  }
  // The text is UTF-8, where every character beyond ASCII has only bytes with the top bit set: "é"
  // is C3 A9. One such byte is enough to show the message and write no value.
  if (fSevenBit && copy != nullptr &&
      std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
    delete[] copy;
    ShowNot7BitMessage();
    return;
  }
  data.set(kGetValueStringKey, static_cast<const char*>(copy));
}

ControlKeyFilterResult LockedETFilter(ControlRef, SInt16*, SInt16* charCode,
                                      EventModifiers* modifiers) {
  const SInt16 c = charCode != nullptr ? *charCode : 0;
  const bool command = modifiers != nullptr && (*modifiers & kCommandModifier) != 0;
  // Command-A and Command-C still work, so locked text can be selected and copied. Codes 28 to 31
  // are the four arrow keys. Other keys beep and are blocked.
  if ((command && (c == 'a' || c == 'c')) || (c >= 28 && c <= 31)) {
    return kControlKeyFilterPassKey;
  }
  SysBeep(10);
  return kControlKeyFilterBlockKey;
}

void MaxCharValidation(ControlRef control) {
  CVroEditText* widget = WidgetOf(control);
  if (widget == nullptr || widget->GetMaxChars() == 0) return;
  std::u16string text = widget->FieldText();
  // This return also ends any repeat: if replacing the text below sets off validation again, the
  // clipped text fits and nothing more happens.
  if (text.size() <= widget->GetMaxChars()) return;
  ClipTextToMaxChars(text, widget->GetMaxChars());
  widget->ReplaceFieldText(text);
}

OSStatus EditTextMaxCharHandler(EventHandlerCallRef handler, EventRef event, void* userData) {
  // An exception must not travel through the platform's event dispatcher, so it is turned into an
  // error status.
  try {
    if (GetEventClass(event) != kEventClassKeyboard) return CallNextEventHandler(handler, event);
    const UInt32 kind = GetEventKind(event);
    if (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat) return noErr;
    auto* widget = static_cast<CVroEditText*>(userData);
    UInt32 modifiers = 0;
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers),
                      nullptr, &modifiers);
    unsigned char character = 0;
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof(character),
                      nullptr, &character);
    const bool command = (modifiers & kCommandModifier) != 0;

    // No paste into a password field, whatever its limit.
    if (widget->IsPassword() && command && (character == 'v' || character == 'V')) {
      SysBeep(10);
      // Returning noErr without calling the next handler swallows the key.
      return noErr;
    }
    if (widget->GetMaxChars() != 0) {
      std::u16string text = widget->FieldText();
      const std::u16string key = KeyText(event, character);
      // With a limit of 8 and 8 units present, one more makes 9 and the key is held back. Command
      // shortcuts, arrows and the delete keys pass, or a full field could not be edited.
      if (text.size() + key.size() > widget->GetMaxChars() && Inserts(key) && !command) {
        ControlEditTextSelectionRec selection{0, 0};
        if (GetControlData(widget->GetControl(), 0, kControlEditTextSelectionTag, sizeof(selection),
                           &selection, nullptr) != noErr) {
          // An unreadable selection counts as a bare insertion point, so the key is refused.
          selection = {0, 0};
        }
        // With a range selected the key replaces text and may well fit, so it goes through;
        // validation clips whatever is still too long.
        if (selection.selStart == selection.selEnd) {
          // The field may already be over the limit, for instance through SetValue, which does not
          // check it.
          if (text.size() > widget->GetMaxChars()) {
            ClipTextToMaxChars(text, widget->GetMaxChars());
            widget->ReplaceFieldText(text);
          }
          return noErr;
        }
      }
    }
    return CallNextEventHandler(handler, event);
  } catch (...) {
    return kHandlerFailed;
  }
}

ControlKeyFilterUPP GetLockedETFilterUPP() {
  // The static is made on the first call and shared by all fields, so it must not be disposed of
  // with one of them. The two getters below work the same way.
  static ControlKeyFilterUPP upp = NewControlKeyFilterUPP(LockedETFilter);
  return upp;
}

ControlEditTextValidationUPP GetMaxCharValidationUPP() {
  static ControlEditTextValidationUPP upp = NewControlEditTextValidationUPP(MaxCharValidation);
  return upp;
}

EventHandlerUPP GetEditTextMaxCharHandler() {
  static EventHandlerUPP upp = NewEventHandlerUPP(EditTextMaxCharHandler);
  return upp;
}

}  // namespace velto::tolv
