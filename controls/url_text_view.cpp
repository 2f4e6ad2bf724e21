/*
 * Implements a link view that shows a text or a name derived from its URL, underlined, and reacts
 * to a click or the space bar. Create builds an initialize event, registers the class and lets the
 * toolbox call Construct and Initialize; the window and command ID travel beside the event in
 * static fields. Draw, HitTest and GetOptimalSize all measure through TextBounds, which takes its
 * string from CopyText. The plain functions at the end reach the stored URL and text through
 * control data calls, which arrive in SetData and GetData.
 */
#include "controls/url_text_view.h"

#include "controls/t_rect.h"
#include "platform/fonts.h"
#include "platform/launch.h"

#include <vector>

namespace {

constexpr OSType kURLTextViewKind = FourCC("TurV");
// These two names are the contract between CreateInitializationEvent and Initialize; they have to
// match on both sides or the value is silently left unset.
constexpr EventParamName kInitParamURL = FourCC("URL ");
constexpr EventParamName kInitParamText = FourCC("TEXT");
// The view's single part. Hit testing, hilite, keyboard focus and the simulated click all use this
// number.
constexpr ControlPartCode kLinkPart = 1;
constexpr ControlPartCode kNoPart = kControlNoPart;
constexpr CGFloat kUnderlineWidth = 0.5;
constexpr UniChar kSpace = 0x20;

// Only a value of the expected kind is kept: anything else would be used as the wrong object.
bool IsURL(const void* value) {
  // CFGetTypeID must not be given null, so the pointer is tested first.
  return value && CFGetTypeID(static_cast<CFTypeRef>(value)) == CFURLGetTypeID();
}
bool IsString(const void* value) {
  return value && CFGetTypeID(static_cast<CFTypeRef>(value)) == CFStringGetTypeID();
}

// Retains the new value before releasing the old one. If both are the same object and the field
// holds its last reference, the other order would destroy it before it is stored. A null value
// just clears the field.
template <typename Ref>
void Replace(Ref* field, Ref value) {
  if (value) CFRetain(value);
  if (*field) CFRelease(*field);
  *field = value;
}

}  // namespace

bool TURLTextView::sRegistered = false;
UInt32 TURLTextView::sCommand = 0;
WindowRef TURLTextView::fWindow = nullptr;

CFStringRef TURLTextView::ClassID() {
  return CFSTR("org.velto.controls.url-text-view");
}

OSStatus TURLTextView::RegisterClass() {
  // The class is registered once; later calls do not reach the toolbox. After a real failure the
  // flag stays false, so the next call tries again.
  if (sRegistered) return noErr;
  const OSStatus status = RegisterSubclass(ClassID(), Construct);
  // Another copy of this code in the process may have registered the identifier already.
  if (status == noErr || status == hiObjectClassExistsErr) sRegistered = true;
  return status == hiObjectClassExistsErr ? noErr : status;
}

OSStatus TURLTextView::Construct(ControlRef inView, TView** outObject) {
  *outObject = new TURLTextView(inView);
  return noErr;
}

EventRef TURLTextView::CreateInitializationEvent(CFURLRef inURL, CFStringRef inText) {
  EventRef event = TView::CreateInitializationEvent();
  if (!event) return nullptr;
  if (inURL) SetEventParameter(event, kInitParamURL, typeCFURLRef, sizeof(inURL), &inURL);
  if (inText) SetEventParameter(event, kInitParamText, typeCFStringRef, sizeof(inText), &inText);
  return event;
}

// The static fields must be set before HIObjectCreate, since Initialize runs inside that call and
// copies them. They hold one pair of values, so two creations must not overlap. The frame is
// applied last, when there is a view to apply it to.
OSStatus TURLTextView::Create(HIViewRef* outView, const HIRect* inFrame, CFURLRef inURL,
                              CFStringRef inText, WindowRef inWindow, UInt32 inCommandID) {
  if (!outView || !inFrame) return paramErr;
  fWindow = inWindow;
  sCommand = inCommandID;
  EventRef event = CreateInitializationEvent(inURL, inText);
  if (!event) return memFullErr;
  OSStatus status = RegisterClass();
  if (status == noErr) status = HIObjectCreate(ClassID(), event, outView);
  // The reference from CreateInitializationEvent is dropped whether or not the creation worked.
  ReleaseEvent(event);
  // Nothing else may pick up the hand-over values.
  fWindow = nullptr;
  sCommand = 0;
  if (status == noErr) HIViewSetFrame(*outView, inFrame);
  return status;
}

// Focus and key events are asked for here because the base installs only the common ones. The
// flags make the view redraw when it changes between active and inactive, which alters its color,
// and when its hilite changes, which alters the focus ring.
TURLTextView::TURLTextView(HIViewRef inView) : TView(inView) {
  ActivateInterface(kKeyboardFocus);
  ChangeAutoInvalidateFlags(kAutoInvalidateOnActivate | kAutoInvalidateOnHilite, 0);
}

TURLTextView::~TURLTextView() {
  if (fURL) CFRelease(fURL);
  if (fText) CFRelease(fText);
}

ControlKind TURLTextView::GetKind() {
  return {kURLTextViewKind, kURLTextViewKind};
}

// Copies the static values into the object at once, as Create resets them when the toolbox
// returns. A URL or text that is missing or of another type leaves its field null and does not
// fail the creation.
OSStatus TURLTextView::Initialize(TCarbonEvent& inEvent) {
  fCommandID = sCommand;
  fOwnerWindow = fWindow;
  CFURLRef url = nullptr;
  CFStringRef text = nullptr;
  if (inEvent.GetParameter(kInitParamURL, typeCFURLRef, sizeof(url), &url) == noErr && IsURL(url)) {
    Replace(&fURL, url);
  }
  if (inEvent.GetParameter(kInitParamText, typeCFStringRef, sizeof(text), &text) == noErr &&
      IsString(text)) {
    Replace(&fText, text);
  }
  return noErr;
}

// Picks the string to show: the given text, else the display name of the URL, else its net
// location joined to its path, else the full URL string. Each result carries a reference that the
// caller releases; null means there is neither text nor URL, or no string could be made.
CFStringRef TURLTextView::CopyText() {
  if (fText) return static_cast<CFStringRef>(CFRetain(fText));
  if (!fURL) return nullptr;

  CFStringRef name = nullptr;
  if (LSCopyDisplayNameForURL(fURL, &name) == noErr && name) {
    if (CFStringGetLength(name) > 0) return name;
    CFRelease(name);
  }
  if (CFURLCanBeDecomposed(fURL)) {
    CFStringRef location = CFURLCopyNetLocation(fURL);
    CFStringRef path = CFURLCopyPath(fURL);
    CFMutableStringRef joined = nullptr;
    // Both pieces are needed; with only one of them the full URL string below is used.
    if (location && path) {
      joined = CFStringCreateMutable(nullptr, 0);
      if (joined) {
        CFStringAppend(joined, location);
        CFStringAppend(joined, path);
      }
    }
    if (location) CFRelease(location);
    if (path) CFRelease(path);
    if (joined) return joined;
  }
  CFStringRef string = CFURLGetString(fURL);
  // CFURLGetString gives a borrowed string, so it is retained to match the other ways out.
  return string ? static_cast<CFStringRef>(CFRetain(string)) : nullptr;
}

// Returns the area of the text at the origin of the view's bounds. In a view of 200 by 40 whose
// text measures 84 by 14, the result is 84 by 14. Without a text, or if measuring fails, it is the
// whole bounds with a baseline of 0. The font has to stay the one Draw uses.
CGRect TURLTextView::TextBounds(short* outBaseline) {
  CGRect bounds = Bounds();
  SInt16 baseline = 0;
  CFStringRef text = CopyText();
  if (text) {
    Point size{0, 0};
    if (GetThemeTextDimensions(text, kThemeSmallSystemFont, kThemeStateActive, false, &size,
                               &baseline) == noErr) {
      bounds.size = CGSizeMake(size.h, size.v);
    } else {
      baseline = 0;
    }
    CFRelease(text);
  }
  if (outBaseline) *outBaseline = baseline;
  return bounds;
}

void TURLTextView::Draw(RgnHandle, CGContextRef inContext) {
  CFStringRef text = CopyText();
  if (!text) return;
  const bool live = IsActive() && IsEnabled();
  RGBColor color{0, 0, 65535};
  // An inactive or disabled link gives up its blue for the theme's inactive color.
  if (!live) GetThemeTextColor(kThemeTextColorDialogInactive, 32, true, &color);
  // QuickDraw components run from 0 to 65535 and Core Graphics expects 0 to 1, so 65535 becomes
  // 1.0.
  const CGFloat red = color.red / 65535.0;
  const CGFloat green = color.green / 65535.0;
  const CGFloat blue = color.blue / 65535.0;

  const CGRect bounds = Bounds();
  const Rect box = TRect(bounds);
  CGContextSetRGBFillColor(inContext, red, green, blue, 1.0);
  DrawThemeTextBox(text, kThemeSmallSystemFont, kThemeStateActive, false, &box, 0, inContext);

  short baseline = 0;
  const CGRect textBounds = TextBounds(&baseline);
  const CGFloat x = bounds.origin.x;
  // The baseline is added to the bottom edge, so a negative one raises the line: with origin 0,
  // height 16 and baseline -3, y is 13.
  const CGFloat y = bounds.origin.y + bounds.size.height + baseline;
  CGContextBeginPath(inContext);
  CGContextMoveToPoint(inContext, x, y);
  CGContextAddLineToPoint(inContext, x + textBounds.size.width, y);
  CGContextSetRGBStrokeColor(inContext, red, green, blue, 1.0);
  CGContextSetLineWidth(inContext, kUnderlineWidth);
  CGContextStrokePath(inContext);

  const bool focused = GetHilite() == kLinkPart || HIViewGetFocusPart(GetViewRef()) == kLinkPart;
  if (focused && live) DrawThemeFocusRect(&box, true);
  CFRelease(text);
}

ControlPartCode TURLTextView::HitTest(const CGPoint& inWhere) {
  if (!IsVisible() || !IsEnabled() || !IsActive()) return kControlNoPart;
  // Only the text counts, not the empty space beside it: with a text 84 wide at origin 0, a click
  // at x 100 misses.
  return CGRectContainsPoint(TextBounds(nullptr), inWhere) ? kLinkPart : kNoPart;
}

OSStatus TURLTextView::GetOptimalSize(CGSize* outSize, float* outBaseLine) {
  short baseline = 0;
  const CGRect bounds = TextBounds(&baseline);
  if (outSize) *outSize = bounds.size;
  if (outBaseLine) *outBaseLine = baseline;
  return noErr;
}

OSStatus TURLTextView::GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize,
                               void* inPtr) {
  // The base gets the first chance, which covers the control kind. The tags below belong to this
  // class.
  if (TView::GetData(inTag, inPart, inSize, outSize, inPtr) == noErr) return noErr;
  CFTypeRef value = nullptr;
  if (inTag == kHIURLTextViewURLTag) {
    value = fURL;
  } else if (inTag == kHIURLTextViewTextTag) {
    value = fText;
  } else {
    return eventNotHandledErr;
  }
  if (outSize) *outSize = sizeof(value);
  if (!inPtr) return noErr;
  if (inSize != static_cast<Size>(sizeof(value))) return errDataSizeMismatch;
  // The caller receives its own reference and has to release it. The value may be null, with
  // noErr, when the field is not set.
  if (value) CFRetain(value);
  *static_cast<CFTypeRef*>(inPtr) = value;
  return noErr;
}

// The buffer holds a reference, not the object's contents. A null buffer changes nothing, whereas
// a buffer holding a null reference clears the field. A value of the wrong type is refused before
// the old one is touched.
OSStatus TURLTextView::SetData(OSType inTag, ControlPartCode, Size inSize, const void* inPtr) {
  if (inTag != kHIURLTextViewURLTag && inTag != kHIURLTextViewTextTag) return eventNotHandledErr;
  if (!inPtr) return noErr;
  if (inSize != static_cast<Size>(sizeof(CFTypeRef))) return errDataSizeMismatch;
  const CFTypeRef value = *static_cast<const CFTypeRef*>(inPtr);
  if (inTag == kHIURLTextViewURLTag) {
    if (value && !IsURL(value)) return paramErr;
    Replace(&fURL, static_cast<CFURLRef>(value));
  } else {
    if (value && !IsString(value)) return paramErr;
    Replace(&fText, static_cast<CFStringRef>(value));
  }
  return Invalidate();
}

// A view with both a text and a window posts its command, even if it has a URL too. Otherwise the
// URL is opened, and with no URL the hit is left unhandled.
OSStatus TURLTextView::ControlHit(ControlPartCode, UInt32) {
  if (fText && fOwnerWindow) return PostCommandEventToWindow(fOwnerWindow, fCommandID);
  if (fURL) return LSOpenCFURLRef(fURL, nullptr);
  return eventNotHandledErr;
}

OSStatus TURLTextView::PostCommandEventToWindow(WindowRef inWindow, UInt32 inCommandID) {
  EventRef event = nullptr;
  OSStatus status = CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess,
                                GetCurrentEventTime(), kEventAttributeNone, &event);
  if (status != noErr) return status;
  HICommand command{};
  command.attributes = 0;
  command.commandID = inCommandID;
  command.menu.menuRef = nullptr;
  command.menu.menuItemIndex = 0;
  status =
      SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  if (status == noErr) {
    EventTargetRef target = GetWindowEventTarget(inWindow);
    if (target) {
      // Names the window as the receiver, so the queued event goes there when the main loop
      // dispatches it.
      status = SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof(target),
                                 &target);
    }
  }
  if (status == noErr)
    status = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  // The queue keeps its own reference to a posted event, so this one is released on success and
  // failure alike.
  ReleaseEvent(event);
  return status;
}

OSStatus TURLTextView::TextInput(TCarbonEvent& inEvent) {
  if (inEvent.GetKind() != kEventTextInputUnicodeForKeyEvent) return eventNotHandledErr;
  // The whole text is read: the platform copies nothing into a buffer smaller than the value.
  UInt32 size = 0;
  if (inEvent.GetParameterSize(kEventParamTextInputSendText, &size) != noErr ||
      size < sizeof(UniChar)) {
    return eventNotHandledErr;
  }
  std::vector<UniChar> text(size / sizeof(UniChar) + 1, 0);
  if (inEvent.GetParameter(kEventParamTextInputSendText, typeUnicodeText,
                           static_cast<UInt32>(text.size() * sizeof(UniChar)),
                           text.data()) != noErr ||
      text[0] != kSpace) {
    return eventNotHandledErr;
  }
  // The space bar takes the same route as the mouse, so what the link does is decided in
  // ControlHit alone. Returning noErr then consumes the key.
  HIViewSimulateClick(GetViewRef(), kLinkPart, 0, nullptr);
  return noErr;
}

OSStatus TURLTextView::SetFocusPart(ControlPartCode inDesiredFocus, RgnHandle,
                                    Boolean inFocusEverything, ControlPartCode* outActualFocus) {
  const ControlPartCode current = HIViewGetFocusPart(GetViewRef());
  ControlPartCode next = kControlNoPart;
  // Stepping enters the link only if nothing in it has the focus and everything may be focused.
  // The next step finds the link focused and answers kNoPart, which lets the focus move on to
  // another view. Asking for kLinkPart directly works without inFocusEverything.
  if (inDesiredFocus == kControlFocusNextPart || inDesiredFocus == kControlFocusPrevPart) {
    next = current == kControlNoPart && inFocusEverything ? kLinkPart : kNoPart;
  } else if (inDesiredFocus == kLinkPart) {
    next = kLinkPart;
  }
  if (next != current) Invalidate();
  if (outActualFocus) *outActualFocus = next;
  return noErr;
}

OSStatus HIURLTextViewCreate(const HIRect* frame, CFURLRef url, CFStringRef text, WindowRef window,
                             UInt32 commandID, HIViewRef* outView) {
  return TURLTextView::Create(outView, frame, url, text, window, commandID);
}

// Passes the address of the reference because the control data is the reference itself. A null url
// clears the stored one.
OSStatus HIURLTextViewSetURL(HIViewRef view, CFURLRef url) {
  return SetControlData(view, 0, kHIURLTextViewURLTag, sizeof(url), &url);
}

OSStatus HIURLTextViewCopyURL(HIViewRef view, CFURLRef* outURL) {
  return GetControlData(view, 0, kHIURLTextViewURLTag, sizeof(*outURL), outURL, nullptr);
}

OSStatus HIURLTextViewSetText(HIViewRef view, CFStringRef text) {
  return SetControlData(view, 0, kHIURLTextViewTextTag, sizeof(text), &text);
}

// Gives the stored text, not the string on screen: when the view shows a name derived from its
// URL, the result is null. A text that is returned has to be released by the caller.
OSStatus HIURLTextViewCopyText(HIViewRef view, CFStringRef* outText) {
  return GetControlData(view, 0, kHIURLTextViewTextTag, sizeof(*outText), outText, nullptr);
}
