/*
 * Implements a scrollable, display-only text box as an HIView subclass and places it in a vertical
 * scroll view. MyCreateScrollingTextBox picks the text API, has the class registered, creates the
 * box and embeds it. From then on UScrollingTextBoxHandler dispatches events to the helpers above
 * it, which share one UScrollingTextBoxData per box, made by Construct and freed by Destruct.
 * GetInfo reports the sizes to the scroll view and, on the way, caches the image height that Draw
 * and Key depend on. New text and key scrolling are announced back to the scroll view through
 * InfoChanged.
 */
#include "controls/scrolling_text_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <cstring>

#include "platform/fonts.h"
#include "platform/hiobject.h"
#include "platform/scroll_view.h"
#include "platform/system.h"

// One flag for the whole process, set again by MyCreateScrollingTextBox. ImageSize and Draw both
// branch on it, so that text is measured with the same API that draws it.
Boolean gUsingHIThemeAPI = false;

namespace {

constexpr float kTextInset = 5;
constexpr float kLineHeight = 13;
// Added to the measured text height: 10 equals the inset above and below, and 13 equals one line,
// which makes 23.
constexpr float kExtraImageHeight = 10 + 13;
constexpr UInt32 kBoxFeatures =
    kControlSupportsEmbedding | kControlSupportsFocus | kControlGetsFocusOnClick;
constexpr ControlPartCode kBoxPart = 5;
constexpr SInt32 kThemeAPIVersion = 0x102F;
constexpr ControlPartCode kDisabledHilite = 254;
constexpr ControlPartCode kInactiveHilite = 255;

enum : UInt32 {
  kKeyHome = 0x73,
  kKeyPageUp = 0x74,
  kKeyEnd = 0x77,
  kKeyPageDown = 0x79,
  kKeyDownArrow = 0x7D,
  kKeyUpArrow = 0x7E,
};

const CFStringRef kClassID = CFSTR("velto.controls.scrolling-text-box");
// Null until the class is registered, which is how GetScrollingTextBoxClass knows whether it still
// has to do so.
HIObjectClassRef sClass = nullptr;

// State of one box, zeroed at construction, which means no text and scrolled to the top. The text
// is retained and may be null; view is the box's own object and is not retained. The image size is
// written only by ImageSize, so it is 0 until the first GetInfo.
struct UScrollingTextBoxData {
  HIViewRef view;
  CFStringRef text;
  float imageWidth;
  float imageHeight;
  float originX;
  float originY;
};

// Measuring and drawing both take their settings from here. If the two differed in font or
// flushness, the cached height would no longer match the drawn text.
HIThemeTextInfo ThemeTextInfo() {
  HIThemeTextInfo info{};
  info.version = 0;
  info.state = kThemeStateActive;
  info.fontID = kThemeSmallSystemFont;
  info.horizontalFlushness = kHIThemeTextHorizontalFlushLeft;
  info.verticalFlushness = kHIThemeTextVerticalFlushTop;
  info.options = kHIThemeTextBoxOptionNone;
  info.truncationPosition = 2;
  info.truncationMaxLines = 0;
  return info;
}

// The origin of these bounds moves with the scroll position; the size does not.
CGRect Bounds(const UScrollingTextBoxData* data) {
  CGRect bounds{};
  HIViewGetBounds(data->view, &bounds);
  return bounds;
}

HISize ViewSize(const UScrollingTextBoxData* data) {
  return Bounds(data).size;
}

HIPoint ImageOrigin(const UScrollingTextBoxData* data) {
  return HIPoint{data->originX, data->originY};
}

HISize LineSize(const UScrollingTextBoxData* data) {
  return HISize{Bounds(data).size.width, kLineHeight};
}

HISize ImageSize(UScrollingTextBoxData* data) {
  const CGRect bounds = Bounds(data);
  const float width = std::trunc(static_cast<float>(bounds.size.width));
  float height = 0;
  // Without text the image is made 10 smaller than the view, so there is nothing to scroll.
  if (data->text == nullptr) {
    height = std::trunc(static_cast<float>(bounds.size.height)) - 2 * kTextInset;
  } else if (gUsingHIThemeAPI) {
    HIThemeTextInfo info = ThemeTextInfo();
    float measured = 0;
    // The text wraps at the width between the insets: a view 200 wide measures at 190. A measured
    // height of 39 then gives an image height of 39 + 23 = 62.
    HIThemeGetTextDimensions(data->text, width - 2 * kTextInset, &info, nullptr, &measured,
                             nullptr);
    height = measured + kExtraImageHeight;
  } else {
    // The point goes in with the wrapping width in h and comes back with the text height in v.
    Point box{0, static_cast<SInt16>(width - 2 * kTextInset)};
    GetThemeTextDimensions(data->text, kThemeSmallSystemFont, kThemeStateActive, true, &box,
                           nullptr);
    height = box.v + kExtraImageHeight;
  }
  // Draw and Key read the cached height and do not measure again.
  data->imageWidth = width;
  data->imageHeight = height;
  return HISize{width, height};
}

// Tells the scroll view around the box to ask for the scroll information again.
void InfoChanged(HIViewRef view) {
  // A box that has not been embedded yet has no superview, and then there is nobody to tell.
  HIViewRef scrollView = HIViewGetSuperview(view);
  if (scrollView == nullptr) return;
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged,
                  GetCurrentEventTime(), kEventAttributeNone, &event) != noErr) {
    return;
  }
  SendEventToEventTarget(event, GetControlEventTarget(scrollView));
  ReleaseEvent(event);
}

// Allocates the instance data and exchanges it for the object reference in the event. The same
// parameter carries both: it arrives holding the new HIObject and leaves holding the data pointer,
// which later events receive as userData.
OSStatus Construct(EventRef event) {
  auto* data = static_cast<UScrollingTextBoxData*>(std::calloc(1, sizeof(UScrollingTextBoxData)));
  if (data == nullptr) return memFullErr;
  OSStatus status = GetEventParameter(event, kEventParamHIObjectInstance, typeHIObjectRef, nullptr,
                                      sizeof(data->view), nullptr, &data->view);
  if (status != noErr) {
    std::free(data);
    return status;
  }
  status = SetEventParameter(event, kEventParamHIObjectInstance, typeVoidPtr, sizeof(data), &data);
  // Until the pointer is stored in the event nobody else knows it, so a failure has to free it
  // here. After success it belongs to the object until Destruct.
  if (status != noErr) std::free(data);
  return status;
}

OSStatus Initialize(EventHandlerCallRef handler, EventRef event, UScrollingTextBoxData* data) {
  // The superclass has to finish its own initialization before the bounds can be set on the view.
  OSStatus status = CallNextEventHandler(handler, event);
  if (status != noErr) return status;
  Rect bounds{};
  // The bounds are optional; without them the view keeps the frame it has.
  if (GetEventParameter(event, kEventParamBounds, typeQDRectangle, nullptr, sizeof(bounds), nullptr,
                        &bounds) == noErr) {
    SetControlBounds(data->view, &bounds);
  }
  return status;
}

// Gives back the retain taken by SetData and the block from Construct. The data must not be used
// after this.
void Destruct(UScrollingTextBoxData* data) {
  if (data->text != nullptr) CFRelease(data->text);
  std::free(data);
}

OSStatus GetInfo(EventRef event, UScrollingTextBoxData* data) {
  // Measures afresh on each request, which also refreshes the cached image size.
  const HISize image = ImageSize(data);
  const HISize view = ViewSize(data);
  const HIPoint origin = ImageOrigin(data);
  const HISize line = LineSize(data);
  SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof(image), &image);
  SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof(view), &view);
  SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof(origin), &origin);
  SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof(line), &line);
  return noErr;
}

// Moves the image so that the requested point is at the top left of the view. Negative coordinates
// are raised to 0, so (0, -4) becomes (0, 0), and a request without an origin goes to the top.
OSStatus ScrollTo(EventRef event, UScrollingTextBoxData* data) {
  HIPoint origin{0, 0};
  GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof(origin), nullptr,
                    &origin);
  HIViewSetNeedsDisplay(data->view, true);
  data->originX = static_cast<float>(std::max<CGFloat>(origin.x, 0));
  data->originY = static_cast<float>(std::max<CGFloat>(origin.y, 0));
  HIViewSetBoundsOrigin(data->view, data->originX, data->originY);
  return eventNotHandledErr;
}

OSStatus ControlInitialize(EventHandlerCallRef handler, EventRef event) {
  OSStatus status = CallNextEventHandler(handler, event);
  if (status != noErr) return status;
  const UInt32 features = kBoxFeatures;
  return SetEventParameter(event, kEventParamControlFeatures, typeUInt32, sizeof(features),
                           &features);
}

// Replaces the text. The buffer holds a CFStringRef, not characters, so the size must be exactly
// that of the reference. A null reference is accepted and clears the box.
OSStatus SetData(EventRef event, UScrollingTextBoxData* data) {
  ControlPartCode part = 0;
  GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part),
                    nullptr, &part);
  OSType tag = 0;
  GetEventParameter(event, kEventParamControlDataTag, typeEnumeration, nullptr, sizeof(tag),
                    nullptr, &tag);
  Ptr buffer = nullptr;
  GetEventParameter(event, kEventParamControlDataBuffer, typePtr, nullptr, sizeof(buffer), nullptr,
                    &buffer);
  SInt32 size = 0;
  // If this read fails, size stays 0 and the check below reports a size mismatch.
  const OSStatus status = GetEventParameter(event, kEventParamControlDataBufferSize,
                                            typeLongInteger, nullptr, sizeof(size), nullptr, &size);
  if (tag != kScrollingTextBoxTextTag) return errDataNotSupported;
  if (size != static_cast<SInt32>(sizeof(CFStringRef))) return errDataSizeMismatch;
  // No buffer to read leaves the text as it was.
  if (buffer == nullptr) return noErr;
  CFStringRef text = nullptr;
  std::memcpy(&text, buffer, sizeof(text));
  // Retaining first keeps a text alive that is also the current one.
  if (text != nullptr) CFRetain(text);
  if (data->text != nullptr) CFRelease(data->text);
  data->text = text;
  // New text starts at the top. The stored origin and the bounds origin are reset together because
  // Key computes from the first while the view draws by the second.
  data->originX = 0;
  data->originY = 0;
  HIViewSetBoundsOrigin(data->view, 0, 0);
  InfoChanged(data->view);
  return status;
}

OSStatus Draw(EventRef event, UScrollingTextBoxData* data) {
  CGContextRef context = nullptr;
  OSStatus status = GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr,
                                      sizeof(context), nullptr, &context);
  if (status != noErr) return status;
  CGRect bounds{};
  status = HIViewGetBounds(data->view, &bounds);
  CGContextSaveGState(context);
  CGContextSetRGBFillColor(context, 1, 1, 1, 1);
  CGContextFillRect(context, bounds);
  CGContextSetRGBStrokeColor(context, 0, 0, 0, 1);
  CGContextStrokeRect(context, bounds);

  // This rectangle is fixed in image coordinates while the bounds move. Scrolled to y = 40, the
  // bounds start at 40, so fill and frame cover the visible part and the text appears 40 higher.
  const CGRect textRect =
      CGRectMake(kTextInset, kTextInset, bounds.size.width - 2 * kTextInset, data->imageHeight);
  // Derived from the moving bounds, so the margin of 5 stays clear at any scroll position.
  const CGRect clipRect = CGRectInset(bounds, kTextInset, kTextInset);
  const ControlPartCode hilite = GetControlHilite(data->view);
  // Both states draw the text at half opacity. The activation and hilite events in the handler
  // request the redraw that makes a change visible.
  const bool dimmed = hilite == kDisabledHilite || hilite == kInactiveHilite;
  CGContextSetRGBFillColor(context, 0, 0, 0, dimmed ? 0.5 : 1);
  if (data->text != nullptr) {
    CGContextClipToRect(context, clipRect);
    if (gUsingHIThemeAPI) {
      HIThemeTextInfo info = ThemeTextInfo();
      HIThemeDrawTextBox(data->text, &textRect, &info, context, kHIThemeOrientationNormal);
    } else {
      // A QuickDraw Rect lists top, left, bottom, right in whole units: for a width of 200 the
      // left is 5 and the right 195, and fractions are cut off.
      const Rect box{static_cast<SInt16>(textRect.origin.y), static_cast<SInt16>(textRect.origin.x),
                     static_cast<SInt16>(textRect.origin.y + textRect.size.height),
                     static_cast<SInt16>(textRect.origin.x + textRect.size.width)};
      DrawThemeTextBox(data->text, kThemeSmallSystemFont, kThemeStateActive, true, &box, 0,
                       context);
    }
  }
  CGContextRestoreGState(context);
  return status;
}

// Scrolls by keyboard. The text input event wraps the original keyboard event, and the virtual key
// code is read from that one. Keys without a scrolling meaning are returned as not handled, so
// other handlers can have them.
OSStatus Key(EventRef event, UScrollingTextBoxData* data) {
  EventRef keyboard = nullptr;
  if (GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr,
                        sizeof(keyboard), nullptr, &keyboard) != noErr ||
      keyboard == nullptr) {
    return eventNotHandledErr;
  }
  UInt32 keyCode = 0;
  if (GetEventParameter(keyboard, kEventParamKeyCode, typeUInt32, nullptr, sizeof(keyCode), nullptr,
                        &keyCode) != noErr) {
    return eventNotHandledErr;
  }
  const float view = static_cast<float>(ViewSize(data).height);
  const float image = data->imageHeight;
  const float y = data->originY;
  float next = y;
  switch (keyCode) {
    case kKeyHome:
      next = 0;
      break;
    case kKeyPageUp:
      next = std::max(y - view, 0.0f);
      break;
    case kKeyEnd:
      // The lowest position is image - view: an image of 250 in a view of 100 stops at 150. When
      // the text fits, next stays at y, yet the key still counts as handled.
      if (image > view) next = image - view;
      break;
    case kKeyPageDown:
      // With those sizes, a page down from 0 goes to 100 and the next one is cut from 200 to 150.
      if (image > view) next = std::min(y + view, image - view);
      break;
    case kKeyDownArrow:
      if (image > view) next = std::min(y + kLineHeight, image - view);
      break;
    case kKeyUpArrow:
      next = std::max(y - kLineHeight, 0.0f);
      break;
    default:
      return eventNotHandledErr;
  }
  data->originY = next;
  HIViewSetBoundsOrigin(data->view, data->originX, next);
  HIViewSetNeedsDisplay(data->view, true);
  // The origin changed without the scroll view's doing, so it has to be told for its scroll bar to
  // follow.
  InfoChanged(data->view);
  return noErr;
}

OSStatus Focus(EventRef event, UScrollingTextBoxData* data) {
  ControlPartCode desired = 0;
  GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(desired),
                    nullptr, &desired);
  HIViewRef view = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(view), nullptr,
                    &view);
  const ControlPartCode current = HIViewGetFocusPart(data->view);
  ControlPartCode part = kBoxPart;
  // The box has a single focusable part. Stepping forwards or backwards therefore enters it when
  // it has no focus, and otherwise answers with no part so that the focus can move on.
  if (desired == kControlFocusNextPart || desired == kControlFocusPrevPart) {
    part = current == kControlNoPart ? kBoxPart : ControlPartCode{kControlNoPart};
  } else if (desired == kControlNoPart) {
    part = kControlNoPart;
  }
  if (part != current) HIViewSetNeedsDisplay(data->view, true);
  // The part written back is the answer to the request: it says where the focus ended up.
  return SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof(part), &part);
}

const EventTypeSpec kBoxEvents[] = {
    {kEventClassHIObject, kEventHIObjectConstruct},
    {kEventClassHIObject, kEventHIObjectInitialize},
    {kEventClassHIObject, kEventHIObjectDestruct},
    {kEventClassScrollable, kEventScrollableGetInfo},
    {kEventClassScrollable, kEventScrollableScrollTo},
    {kEventClassControl, kEventControlInitialize},
    {kEventClassControl, kEventControlSetData},
    {kEventClassControl, kEventControlDraw},
    {kEventClassControl, kEventControlActivate},
    {kEventClassControl, kEventControlDeactivate},
    {kEventClassControl, kEventControlHiliteChanged},
    {kEventClassControl, kEventControlHitTest},
    {kEventClassControl, kEventControlSetFocusPart},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
};

}  // namespace

// Draw handler installed on the scroll view, not on the box. Returning noErr marks the event as
// handled, so the frame stroked here takes the place of the scroll view's own drawing.
OSStatus DrawViewFrame(EventHandlerCallRef, EventRef event, void*) {
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control),
                    nullptr, &control);
  CGContextRef context = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof(context),
                    nullptr, &context);
  if (control != nullptr && context != nullptr) {
    CGRect bounds{};
    HIViewGetBounds(control, &bounds);
    CGContextStrokeRect(context, bounds);
  }
  return noErr;
}

OSStatus UScrollingTextBoxHandler(EventHandlerCallRef handler, EventRef event, void* userData) {
  const UInt32 eventClass = GetEventClass(event);
  const UInt32 kind = GetEventKind(event);
  // Construction comes before any instance data exists, so it has to be dealt with ahead of the
  // userData check.
  if (eventClass == kEventClassHIObject && kind == kEventHIObjectConstruct) return Construct(event);
  auto* data = static_cast<UScrollingTextBoxData*>(userData);
  if (data == nullptr) return eventNotHandledErr;
  switch (eventClass) {
    case kEventClassHIObject:
      if (kind == kEventHIObjectInitialize) return Initialize(handler, event, data);
      if (kind == kEventHIObjectDestruct) {
        Destruct(data);
        return noErr;
      }
      break;
    case kEventClassScrollable:
      if (kind == kEventScrollableGetInfo) return GetInfo(event, data);
      if (kind == kEventScrollableScrollTo) return ScrollTo(event, data);
      break;
    case kEventClassControl:
      switch (kind) {
        case kEventControlInitialize:
          return ControlInitialize(handler, event);
        case kEventControlSetData: {
          const OSStatus status = SetData(event, data);
          // Requested whatever SetData returned; the status still goes back to the caller.
          HIViewSetNeedsDisplay(data->view, true);
          return status;
        }
        case kEventControlDraw:
          return Draw(event, data);
        case kEventControlActivate:
        case kEventControlDeactivate:
        case kEventControlHiliteChanged:
          HIViewSetNeedsDisplay(data->view, true);
          // Only a redraw is needed here, so the event is left for the remaining handlers.
          return eventNotHandledErr;
        case kEventControlHitTest: {
          // The whole box is one part, so the position of the hit is not looked at.
          const ControlPartCode part = kBoxPart;
          SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof(part),
                            &part);
          return noErr;
        }
        case kEventControlSetFocusPart:
          return Focus(event, data);
        default:
          break;
      }
      break;
    case kEventClassTextInput:
      if (kind == kEventTextInputUnicodeForKeyEvent) return Key(event, data);
      break;
    default:
      break;
  }
  return eventNotHandledErr;
}

CFStringRef GetScrollingTextBoxClass() {
  // Registration happens once; later calls just return the identifier.
  if (sClass == nullptr) {
    HIObjectRegisterSubclass(kClassID, kHIViewClassID, 0, UScrollingTextBoxHandler,
                             sizeof(kBoxEvents) / sizeof(kBoxEvents[0]), kBoxEvents, nullptr,
                             &sClass);
  }
  return kClassID;
}

OSStatus MyCreateScrollingTextBox(const CGRect* frame, ControlRef* outScrollView,
                                  ControlRef* outTextBox) {
  if (outScrollView == nullptr || outTextBox == nullptr) return paramErr;
  SInt32 version = 0;
  // A failed query counts as version 0 and selects the older theme calls. The comparison is
  // strict: 0x1030 turns the HITheme calls on, 0x102F does not.
  if (Gestalt(FourCC("sysv"), &version) != noErr) version = 0;
  gUsingHIThemeAPI = version > kThemeAPIVersion;

  // This event is passed to Initialize. No bounds are put into it, because the box gets its place
  // from the scroll view.
  EventRef event = nullptr;
  OSStatus status = CreateEvent(nullptr, kEventClassHIObject, kEventHIObjectInitialize,
                                GetCurrentEventTime(), kEventAttributeUserEvent, &event);
  if (status != noErr) return status;
  HIViewRef textBox = nullptr;
  status = HIObjectCreate(GetScrollingTextBoxClass(), event, &textBox);
  ReleaseEvent(event);
  if (status != noErr) return status;

  HIViewSetVisible(textBox, true);
  HIViewRef scrollView = nullptr;
  status = HIScrollViewCreate(kHIScrollViewOptionsVertScroll, &scrollView);
  if (status != noErr) {
    // The box is not embedded yet, so nothing else would dispose of it.
    DisposeControl(textBox);
    return status;
  }
  // Embedding makes the scroll view the superview, which is where InfoChanged looks for it.
  HIViewAddSubview(scrollView, textBox);
  if (frame != nullptr) HIViewSetFrame(scrollView, frame);
  const EventTypeSpec drawEvent{kEventClassControl, kEventControlDraw};
  InstallEventHandler(GetControlEventTarget(scrollView), DrawViewFrame, 1, &drawEvent, nullptr,
                      nullptr);
  *outScrollView = scrollView;
  *outTextBox = textBox;
  return noErr;
}
