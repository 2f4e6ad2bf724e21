// Control data tags. Fixed-size tags need a buffer of exactly their size; the 8-bit text tag
// copies what fits and reports the whole length, so callers can size a second read.
#include "controls/application_text.h"
#include "controls/cf_text.h"
#include "platform/hiobject.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

#include <cstring>

namespace velto::platform {

// Returns true when the menu code has dealt with the tag, with the result in status; false lets
// SetData go on to its own tags.
bool MenuControlSetData(ControlRef control, ResType tag, Size size, const void* data,
                        OSStatus* status);
// Same contract as MenuControlSetData: true means status is the final answer for the read, false
// means GetData carries on.
bool MenuControlGetData(ControlRef control, ResType tag, Size bufferSize, void* buffer,
                        Size* actualSize, OSStatus* status);

namespace {

// Requires the text storage as well as the kind, because the text tags dereference control->text
// without another check.
bool IsTextKind(ControlRef control) {
  return control->text && (control->kind.kind == kControlKindEditUnicodeText ||
                           control->kind.kind == kControlKindStaticText);
}

bool IsEdit(ControlRef control) {
  return control->kind.kind == kControlKindEditUnicodeText;
}

// Copies a fixed-size value out of the caller's untyped buffer. The size is checked before the
// pointer, so a wrong size gives errDataSizeMismatch even with null data. On failure out keeps its
// old value, which lets callers pass a control's field directly. T must be trivially copyable,
// since memcpy fills it.
template <typename T>
OSStatus Read(const void* data, Size size, T* out) {
  if (size != static_cast<Size>(sizeof(T))) return errDataSizeMismatch;
  if (!data) return paramErr;
  std::memcpy(out, data, sizeof(T));
  return noErr;
}

template <typename T>
OSStatus Write(const T& value, Size bufferSize, void* buffer, Size* actualSize) {
  // The size is reported before anything can fail, so a caller with the wrong buffer size still
  // learns the right one.
  if (actualSize) *actualSize = static_cast<Size>(sizeof(T));
  // A null buffer is a pure size query and must succeed before the size comparison:
  // GetControlDataSize arrives here with a buffer size of 0.
  if (!buffer) return noErr;
  if (bufferSize != static_cast<Size>(sizeof(T))) return errDataSizeMismatch;
  std::memcpy(buffer, &value, sizeof(T));
  return noErr;
}

void TextChanged(ControlRef control) {
  velto::platform::MarkNeedsDisplay(control);
}

// Tries handlers from the most specific to the most general: menu tags, user pane procs, the font
// style, tags tied to one kind, text tags, and last the tags for editable text. A tag that nobody
// claims ends as errDataNotSupported. The control must already be known to be live.
OSStatus SetData(ControlRef control, ResType tag, Size size, const void* data) {
  if (size < 0) return paramErr;
  OSStatus menuStatus = noErr;
  if (MenuControlSetData(control, tag, size, data, &menuStatus)) return menuStatus;
  if (SetUserPaneProc(control, tag, size, data, &menuStatus)) return menuStatus;
  if (tag == kControlFontStyleTag) {
    ControlFontStyleRec style{};
    OSStatus status = Read(data, size, &style);
    if (status == noErr) SetControlFontStyle(control, &style);
    return status;
  }
  if (tag == kControlProgressBarIndeterminateTag && control->kind.kind == kControlKindProgressBar) {
    Boolean flag = 0;
    OSStatus status = Read(data, size, &flag);
    if (status != noErr) return status;
    control->indeterminate = flag != 0;
    MarkNeedsDisplay(control);
    return noErr;
  }
  if (tag == kControlPictureContentTag &&
      (control->kind.kind == kControlKindPicture || control->kind.kind == kControlKindIcon)) {
    ControlButtonContentInfo content{};
    OSStatus status = Read(data, size, &content);
    if (status != noErr) return status;
    // The new content is retained before the old is released, because both may name the same
    // image. With a single reference left, releasing first would destroy the image that is about
    // to be stored.
    RetainContent(content);
    ReleaseContent(control->content);
    control->content = content;
    velto::platform::MarkNeedsDisplay(control);
    return noErr;
  }
  if (!IsTextKind(control)) return errDataNotSupported;
  switch (tag) {
    case kControlEditTextTextTag: {
      // This tag has no fixed size, so it bypasses Read. Null data is accepted only together with
      // size 0.
      if (size > 0 && !data) return paramErr;
      control->text->SetText(
          FromApplicationText(static_cast<const unsigned char*>(data), static_cast<size_t>(size)));
      TextChanged(control);
      return noErr;
    }
    // The buffer holds a CFStringRef, not characters, so size must be that of the reference
    // itself, 8 bytes on a 64-bit platform, whatever the string's length.
    case kControlEditTextCFStringTag: {
      CFStringRef string = nullptr;
      OSStatus status = Read(data, size, &string);
      if (status != noErr) return status;
      control->text->SetText(ToUTF16(string));
      TextChanged(control);
      return noErr;
    }
    default:
      break;
  }
  // Static text stops here: it takes the two whole-text tags above but has no selection, filter or
  // validation to set.
  if (!IsEdit(control)) return errDataNotSupported;
  switch (tag) {
    case kControlEditTextSelectionTag: {
      ControlEditTextSelectionRec selection{};
      OSStatus status = Read(data, size, &selection);
      if (status != noErr) return status;
      // Negative offsets become 0 before the cast; without that, -1 would turn into the largest
      // size_t. So a selection of -1 to 5 is passed on as 0 to 5.
      control->text->Select(static_cast<size_t>(std::max<SInt16>(0, selection.selStart)),
                            static_cast<size_t>(std::max<SInt16>(0, selection.selEnd)));
      return noErr;
    }
    case kControlEditTextKeyFilterTag:
      // Reads straight into the control: data points at the filter pointer, and a wrong size or
      // null data leaves the present filter in place.
      return Read(data, size, &control->keyFilter);
    case kControlEditTextValidationProcTag:
      return Read(data, size, &control->validation);
    case kControlEditTextPasswordCFStringTag: {
      // Accepted only by fields created with isPassword set; other edit fields report the tag as
      // unsupported.
      if (!control->password) return errDataNotSupported;
      CFStringRef string = nullptr;
      OSStatus status = Read(data, size, &string);
      if (status == noErr) control->text->SetText(ToUTF16(string));
      return status;
    }
    default:
      return errDataNotSupported;
  }
}

// Mirrors the order of SetData for the tags that can be read back. A null buffer asks for the size
// alone.
OSStatus GetData(ControlRef control, ResType tag, Size bufferSize, void* buffer, Size* actualSize) {
  if (bufferSize < 0) return paramErr;
  OSStatus menuStatus = noErr;
  if (MenuControlGetData(control, tag, bufferSize, buffer, actualSize, &menuStatus)) {
    return menuStatus;
  }
  if (tag == kControlFontStyleTag) return Write(control->fontStyle, bufferSize, buffer, actualSize);
  if (tag == kControlProgressBarIndeterminateTag && control->kind.kind == kControlKindProgressBar) {
    return Write(static_cast<Boolean>(control->indeterminate), bufferSize, buffer, actualSize);
  }
  if (!IsTextKind(control)) return errDataNotSupported;
  switch (tag) {
    case kControlEditTextTextTag: {
      const std::string bytes = ToApplicationText(control->text->Text());
      // Reports the full length even when less is copied: 10 bytes of text read into a 4-byte
      // buffer copies 4 and reports 10. No terminator is added.
      if (actualSize) *actualSize = static_cast<Size>(bytes.size());
      if (buffer && bufferSize > 0) {
        std::memcpy(buffer, bytes.data(), std::min(bytes.size(), static_cast<size_t>(bufferSize)));
      }
      return noErr;
    }
    case kControlEditTextCFStringTag: {
      if (actualSize) *actualSize = static_cast<Size>(sizeof(CFStringRef));
      if (!buffer) return noErr;
      // Both checks come before the string is created, so a size query or a mismatch never makes a
      // string that no one receives. On success nothing here releases it; the reference goes out
      // through the buffer.
      if (bufferSize != static_cast<Size>(sizeof(CFStringRef))) return errDataSizeMismatch;
      CFStringRef string = NewCFString(control->text->Text());
      std::memcpy(buffer, &string, sizeof(string));
      return noErr;
    }
    default:
      break;
  }
  if (!IsEdit(control)) return errDataNotSupported;
  switch (tag) {
    case kControlEditTextSelectionTag: {
      // The record has 16-bit offsets while the text counts in size_t, so each end is capped. An
      // offset of 40000 is reported as 32767 rather than wrapping to a negative number.
      const ControlEditTextSelectionRec selection{
          static_cast<SInt16>(std::min<size_t>(control->text->SelectionStart(), 32767)),
          static_cast<SInt16>(std::min<size_t>(control->text->SelectionEnd(), 32767))};
      return Write(selection, bufferSize, buffer, actualSize);
    }
    case kControlEditTextKeyFilterTag:
      return Write(control->keyFilter, bufferSize, buffer, actualSize);
    case kControlEditTextValidationProcTag:
      return Write(control->validation, bufferSize, buffer, actualSize);
    default:
      return errDataNotSupported;
  }
}

}  // namespace
}  // namespace velto::platform

namespace velto::platform {
namespace {

// A view of a registered class answers its data tags itself.
OSStatus SendDataEvent(ControlRef control, UInt32 kind, ControlPartCode part, ResType tag,
                       Size size, const void* buffer) {
  EventRef event = MakeEvent(kEventClassControl, kind);
  SetParam(event, kEventParamDirectObject, typeControlRef, control);
  SetParam(event, kEventParamControlPart, typeControlPartCode, part);
  SetParam(event, kEventParamControlDataTag, typeEnumeration, tag);
  // The event carries the caller's pointer itself, so a handler reads from or writes into that
  // buffer directly, and it must stay valid until the send returns. The const_cast lets set and
  // get share one parameter type.
  SetParam(event, kEventParamControlDataBuffer, typePtr, const_cast<void*>(buffer));
  // The parameter is a signed 32-bit integer, so a larger Size is capped instead of wrapping.
  SetParam(event, kEventParamControlDataBufferSize, typeLongInteger,
           static_cast<SInt32>(std::min<Size>(size, 0x7FFFFFFF)));
  OSStatus status = SendEventToEventTarget(event, control->target.get());
  ReleaseEvent(event);
  // An event no handler took looks to the caller like an unknown tag on a standard control; other
  // statuses pass through unchanged.
  return status == eventNotHandledErr ? OSStatus{errDataNotSupported} : status;
}

}  // namespace
}  // namespace velto::platform

OSStatus SetControlData(ControlRef control, ControlPartCode part, ResType tagName, Size size,
                        const void* data) {
  // The live check must come first, since the next line already reads the control's kind.
  // Registered classes then get an event, and the rest go to SetData, which ignores part.
  if (!velto::platform::IsLiveControl(control)) return errUnknownControl;
  if (control->kind.signature == kControlKindSignatureHIObject) {
    return velto::platform::SendDataEvent(control, kEventControlSetData, part, tagName, size, data);
  }
  return velto::platform::SetData(control, tagName, size, data);
}

OSStatus GetControlData(ControlRef control, ControlPartCode part, ResType tagName, Size bufferSize,
                        void* buffer, Size* actualSize) {
  if (!velto::platform::IsLiveControl(control)) return errUnknownControl;
  // At least one output is needed: a buffer alone reads the data, actualSize alone asks for its
  // size.
  if (!buffer && !actualSize) return paramErr;
  if (control->kind.signature == kControlKindSignatureHIObject) {
    if (actualSize) *actualSize = bufferSize;
    return velto::platform::SendDataEvent(control, kEventControlGetData, part, tagName, bufferSize,
                                          buffer);
  }
  return velto::platform::GetData(control, tagName, bufferSize, buffer, actualSize);
}

OSStatus GetControlDataSize(ControlRef control, ControlPartCode part, ResType tagName,
                            Size* outMaxSize) {
  if (!outMaxSize) return paramErr;
  // The null buffer with size 0 selects the size query path in GetData, so no data is copied.
  return GetControlData(control, part, tagName, 0, nullptr, outMaxSize);
}
