// The standard controls: each creation function sets a kind's range, features and content.
#include <algorithm>
#include "controls/cf_text.h"
#include "windows/window_internal.h"

namespace velto::platform {
namespace {

constexpr SInt32 kCheckMaximum = 2;  // 2 is the mixed state

// Initial state handed to Make. It is filled by position, so the order of the fields matters to
// every creation function: {kind, 0, 0, 1} means value 0 in the range 0 to 1, with no features and
// tracking on. With tracks false, BeginTrackClick reports no part and the click ends there.
struct Setup {
  OSType kind;
  SInt32 value = 0;
  SInt32 minimum = 0;
  SInt32 maximum = 0;
  UInt32 features = 0;
  bool tracks = true;
};

// Common path of the creation functions. Every check runs before NewControl, so a failure creates
// nothing and leaves out and made unwritten. On noErr out is non-null and set, which is why
// callers may dereference outControl after testing the status.
OSStatus Make(WindowRef window, const Rect* frame, const Setup& setup, ControlRef* out,
              ControlRef* made = nullptr) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  if (!frame || !out) return paramErr;
  // The new control is created against the window's content view, so a window without one cannot
  // take standard controls.
  if (!window->content) return errNoRootControl;
  ControlRef control = NewControl(window, frame, setup.kind, window->content);
  control->minimum = setup.minimum;
  // The range is repaired before the value is clamped into it, and the minimum wins over a smaller
  // maximum. For example, value 7 with minimum 10 and maximum 5 gives the range 10 to 10 and the
  // value 10.
  control->maximum = std::max(setup.minimum, setup.maximum);
  control->value = std::max(control->minimum, std::min(setup.value, control->maximum));
  control->features = setup.features;
  control->tracks = setup.tracks;
  *out = control;
  // Gives an internal caller the control in a local of its own, so it need not read it back
  // through out.
  if (made) *made = control;
  return noErr;
}

// The title is attached only after Make succeeds, because control is still null on failure.
OSStatus MakeTitled(WindowRef window, const Rect* frame, CFStringRef title, const Setup& setup,
                    ControlRef* out) {
  ControlRef control = nullptr;
  OSStatus status = Make(window, frame, setup, out, &control);
  if (status == noErr) AssignRetained(control->title, title);
  return status;
}

// Makes a control whose content lives in control->text instead of the title. A null style keeps
// the font style the control was created with.
OSStatus MakeText(WindowRef window, const Rect* frame, CFStringRef text,
                  const ControlFontStyleRec* style, const Setup& setup, ControlRef* out) {
  ControlRef control = nullptr;
  OSStatus status = Make(window, frame, setup, out, &control);
  if (status != noErr) return status;
  // The text object must exist before SetText. Its presence also marks the control as a text
  // control elsewhere: the data tags test for it, and drawing then uses it in place of the title.
  control->text.emplace();
  control->text->SetText(ToUTF16(text));
  if (style) control->fontStyle = *style;
  return noErr;
}

}  // namespace
}  // namespace velto::platform

using velto::platform::Make;
using velto::platform::MakeTitled;
using velto::platform::Setup;

OSStatus CreatePushButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                 ControlRef* outControl) {
  return MakeTitled(window, boundsRect, title, Setup{kControlKindPushButton, 0, 0, 1}, outControl);
}

OSStatus CreateCheckBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                               SInt32 initialValue, Boolean autoToggle, ControlRef* outControl) {
  // initialValue is clamped into the range 0 to kCheckMaximum, so 5 is stored as 2 and -1 as 0.
  OSStatus status = MakeTitled(
      window, boundsRect, title,
      Setup{kControlKindCheckBox, initialValue, 0, velto::platform::kCheckMaximum}, outControl);
  // Stored for ValueAfterClick: with it off, a click still sends its hit event but leaves the
  // value alone.
  if (status == noErr) (*outControl)->autoToggle = autoToggle != 0;
  return status;
}

OSStatus CreateRadioButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                  SInt32 initialValue, Boolean autoToggle, ControlRef* outControl) {
  // Uses the same range as a check box, with initialValue clamped the same way. With autoToggle
  // on, a click sets the value to 1 and never back to 0.
  OSStatus status = MakeTitled(
      window, boundsRect, title,
      Setup{kControlKindRadioButton, initialValue, 0, velto::platform::kCheckMaximum}, outControl);
  if (status == noErr) (*outControl)->autoToggle = autoToggle != 0;
  return status;
}

// A container for radio buttons: it supports embedding but does not track, so a click on the group
// itself yields no part. Its value can still change when a button directly inside it is clicked,
// and EndTrackClick then sends the group's own value event.
OSStatus CreateRadioGroupControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl) {
  return Make(window, boundsRect,
              Setup{kControlKindRadioGroup, 0, 0, 32767, kControlSupportsEmbedding, false},
              outControl);
}

OSStatus CreateGroupBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title, Boolean,
                               ControlRef* outControl) {
  // An embedding container without a value: its range is 0 to 0 and it does not track clicks.
  return MakeTitled(window, boundsRect, title,
                    Setup{kControlKindGroupBox, 0, 0, 0, kControlSupportsEmbedding, false},
                    outControl);
}

OSStatus CreateSliderControl(WindowRef window, const Rect* boundsRect, SInt32 value, SInt32 minimum,
                             SInt32 maximum, ControlSliderOrientation orientation,
                             UInt16 numTickMarks, Boolean liveTracking, ControlActionUPP,
                             ControlRef* outControl) {
  // Make orders the range and clamps value into it. The remaining fields are set only once the
  // control exists.
  OSStatus status =
      Make(window, boundsRect, Setup{kControlKindSlider, value, minimum, maximum}, outControl);
  if (status != noErr) return status;
  (*outControl)->liveTracking = liveTracking != 0;
  (*outControl)->sliderPointing = orientation;
  (*outControl)->tickMarks = numTickMarks;
  return noErr;
}

// Purely decorative: no range, no features and no tracking.
OSStatus CreateSeparatorControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl) {
  return Make(window, boundsRect, Setup{kControlKindSeparator, 0, 0, 0, 0, false}, outControl);
}

namespace {

// Shared by pictures and icons. Null content is allowed and leaves the control with the content it
// was created with; dontTrack is inverted into the tracks field.
OSStatus MakeWithContent(WindowRef window, const Rect* boundsRect, OSType kind,
                         const ControlButtonContentInfo* content, Boolean dontTrack,
                         ControlRef* outControl) {
  OSStatus status = Make(window, boundsRect, Setup{kind, 0, 0, 0, 0, !dontTrack}, outControl);
  if (status != noErr || !content) return status;
  (*outControl)->content = *content;
  // The struct copy above duplicates only the reference, so the control takes one of its own.
  // SetData later releases exactly this reference when it replaces the content.
  velto::platform::RetainContent((*outControl)->content);
  return noErr;
}

}  // namespace

OSStatus CreatePictureControl(WindowRef window, const Rect* boundsRect,
                              const ControlButtonContentInfo* content, Boolean dontTrack,
                              ControlRef* outControl) {
  return MakeWithContent(window, boundsRect, kControlKindPicture, content, dontTrack, outControl);
}

OSStatus CreateIconControl(WindowRef window, const Rect* boundsRect,
                           const ControlButtonContentInfo* content, Boolean dontTrack,
                           ControlRef* outControl) {
  return MakeWithContent(window, boundsRect, kControlKindIcon, content, dontTrack, outControl);
}

// viewSize is the distance of a page click; ValueAfterClick treats anything below 1 as 1.
OSStatus CreateScrollBarControl(WindowRef window, const Rect* boundsRect, SInt32 value,
                                SInt32 minimum, SInt32 maximum, SInt32 viewSize,
                                Boolean liveTracking, ControlActionUPP, ControlRef* outControl) {
  OSStatus status =
      Make(window, boundsRect, Setup{kControlKindScrollBar, value, minimum, maximum}, outControl);
  if (status != noErr) return status;
  (*outControl)->viewSize = viewSize;
  (*outControl)->liveTracking = liveTracking != 0;
  return noErr;
}

OSStatus CreateProgressBarControl(WindowRef window, const Rect* boundsRect, SInt32 value,
                                  SInt32 minimum, SInt32 maximum, Boolean indeterminate,
                                  ControlRef* outControl) {
  // Tracking is off, so clicks never move the value. The flag set below can later be changed
  // through kControlProgressBarIndeterminateTag.
  OSStatus status =
      Make(window, boundsRect, Setup{kControlKindProgressBar, value, minimum, maximum, 0, false},
           outControl);
  if (status == noErr) (*outControl)->indeterminate = indeterminate != 0;
  return status;
}

OSStatus CreateDataBrowserControl(WindowRef window, const Rect* boundsRect, DataBrowserViewStyle,
                                  ControlRef* outControl) {
  // Both focus features are set, so a click tries to give the list the keyboard focus before its
  // hit event goes out.
  return Make(
      window, boundsRect,
      Setup{kControlKindDataBrowser, 0, 0, 0, kControlSupportsFocus | kControlGetsFocusOnClick},
      outControl);
}

OSStatus CreateTabsControl(WindowRef window, const Rect* boundsRect, ControlTabSize,
                           ControlTabDirection, UInt16 numTabs, const ControlTabEntry* tabArray,
                           ControlRef* outControl) {
  // Checked before Make, so a missing array fails without leaving a control without titles in the
  // window.
  if (numTabs > 0 && !tabArray) return paramErr;
  ControlRef control = nullptr;
  // The value is the number of the chosen tab, counted from 1. Three tabs give the range 1 to 3
  // with the first chosen; no tabs give 0 throughout, which MainPart reads as no part.
  OSStatus status = Make(window, boundsRect,
                         Setup{kControlKindTabs, numTabs > 0 ? 1 : 0, numTabs > 0 ? 1 : 0, numTabs,
                               kControlSupportsEmbedding},
                         outControl, &control);
  if (status != noErr) return status;
  for (UInt16 i = 0; i < numTabs; ++i) {
    CFStringRef title = nullptr;
    // title starts out null, so there is no earlier string to replace; the retained reference then
    // lives on in tabTitles. Entry 0 belongs to tab value 1.
    velto::platform::AssignRetained(title, tabArray[i].name);
    control->tabTitles.push_back(title);
  }
  return noErr;
}

OSStatus CreateStaticTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                 const ControlFontStyleRec* style, ControlRef* outControl) {
  // Does not track, so a click on a label ends with no part and sends no hit event.
  return velto::platform::MakeText(window, boundsRect, text, style,
                                   Setup{kControlKindStaticText, 0, 0, 0, 0, false}, outControl);
}

OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                      Boolean isPassword, const ControlFontStyleRec* style,
                                      ControlRef* outControl) {
  OSStatus status = velto::platform::MakeText(
      window, boundsRect, text, style,
      Setup{kControlKindEditUnicodeText, 0, 0, 0, kControlSupportsFocus | kControlGetsFocusOnClick},
      outControl);
  // The flag changes how the text is shown, one bullet for each UTF-16 unit, and makes the control
  // accept the password text tag. The stored text stays as given.
  if (status == noErr) (*outControl)->password = isPassword != 0;
  return status;
}

OSStatus CreateUserPaneControl(WindowRef window, const Rect* boundsRect, UInt32 features,
                               ControlRef* outControl) {
  // The caller alone decides the features, such as embedding or focus. Tracking stays on, so
  // clicks reach the pane's own handling in EndTrackClick.
  return Make(window, boundsRect, Setup{kControlKindUserPane, 0, 0, 0, features}, outControl);
}
