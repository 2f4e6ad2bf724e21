// The control object: lifetime, values, title, frame, ids, font, properties, embedding,
// visibility and activation. Every call checks its reference, so a disposed control gets
// errUnknownControl (or a neutral answer) instead of a crash.
#include "controls/cf_text.h"
#include "platform/menus.h"
#include "platform/scroll_view.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_set>

namespace velto::platform {

OSStatus ControlStandardHandler(ControlRef control, EventRef event);

namespace {

// Holds each control from its creation in NewControlObject until just before its delete in
// DisposeControl. IsLiveControl looks a pointer up here by value without dereferencing it, which
// is how a stale reference can be detected.
std::unordered_set<ControlRef>& Controls() {
  static std::unordered_set<ControlRef> controls;
  return controls;
}

SInt32 Clamp(SInt32 value, SInt32 minimum, SInt32 maximum) {
  // The setters of the limits keep minimum at or below maximum; if they were crossed, minimum
  // would win.
  return std::max(minimum, std::min(value, maximum));
}

SInt16 Clip16(SInt32 value) {
  return static_cast<SInt16>(std::max<SInt32>(-32768, std::min<SInt32>(value, 32767)));
}

bool IsRadio(ControlRef control) {
  return control && control->kind.kind == kControlKindRadioButton;
}
bool IsRadioGroup(ControlRef control) {
  return control && control->kind.kind == kControlKindRadioGroup;
}

// Radio buttons in a group are exclusive, and the group's value is the 1-based index of the
// one that is on (0: none).
void SyncRadioGroup(ControlRef group, ControlRef on) {
  // With on given, the other radio buttons are switched off and the position of on becomes the
  // group's value. With null the buttons are left alone and the first one already on is counted,
  // as after a removal. Children of other kinds take no position: for a label, A and B with B on,
  // the value is 2.
  SInt32 index = 0;
  SInt32 position = 0;
  for (ControlRef child : group->children) {
    if (!IsRadio(child)) continue;
    ++position;
    if (child == on) {
      index = position;
    } else if (on) {
      if (child->value != 0) MarkNeedsDisplay(child);
      child->value = 0;
    } else if (child->value != 0 && index == 0) {
      index = position;
    }
  }
  group->value = index;
}

// Switches on the radio button at the 1-based index and the others off. An index outside the range
// switches them all off and stores 0: with three buttons, 4 leaves none on.
void SetValueOfGroup(ControlRef group, SInt32 index) {
  SInt32 position = 0;
  for (ControlRef child : group->children) {
    if (!IsRadio(child)) continue;
    ++position;
    const SInt32 value = position == index ? 1 : 0;
    if (child->value != value) MarkNeedsDisplay(child);
    child->value = value;
  }
  group->value = index >= 1 && index <= position ? index : 0;
}

// Drops the keyboard focus if it sits on control or on a descendant, by walking up from the
// focused control. A focus elsewhere in the window is kept.
void ClearFocusWithin(ControlRef control) {
  WindowRef window = control->window;
  if (!IsLiveWindow(window) || !window->focus) return;
  for (ControlRef up = window->focus; up; up = up->parent) {
    if (up == control) {
      ClearKeyboardFocus(window);
      return;
    }
  }
}

void DetachFromParent(ControlRef control) {
  if (!control->parent) return;
  // A control is in its parent's list once. Children are disposed of from the back, so the
  // search starts there and disposing of a view with n children stays linear.
  auto& siblings = control->parent->children;
  const auto found = std::find(siblings.rbegin(), siblings.rend(), control);
  // The base of a reverse iterator points one past its element, so it is advanced once to erase
  // the control itself and not its neighbour.
  if (found != siblings.rend()) siblings.erase(std::next(found).base());
  control->parent = nullptr;
}

}  // namespace

bool IsLiveControl(ControlRef control) {
  return control && Controls().count(control) != 0;
}
ItemCount LiveControlCount() {
  return Controls().size();
}

// Scans all live controls, in no particular order because the set is unordered. It also finds
// controls that belong to the window but have no parent yet.
std::vector<ControlRef> ControlsOf(WindowRef window) {
  std::vector<ControlRef> found;
  for (ControlRef control : Controls()) {
    if (control->window == window) found.push_back(control);
  }
  return found;
}

namespace {

// Makes and registers a control without window or parent. The two lambdas capture the raw pointer,
// so the target must not dispatch once the control is deleted; DisposeControl calls
// KillEventTarget before that.
OpaqueControlRef* NewControlObject(OSType signature, OSType kind) {
  auto* control = new OpaqueControlRef;
  control->kind = {signature, kind};
  control->target = NewEventTarget();
  // Worked out on each call, so it follows a control that is embedded elsewhere: the parent's
  // target, or for a control without a parent the window's, as long as that window lives.
  control->target->parent = [control]() -> EventTargetRef {
    if (control->parent) return control->parent->target.get();
    return IsLiveWindow(control->window) ? control->window->target.get() : nullptr;
  };
  // The handler of the control's kind goes first. Only eventNotHandledErr lets the event through
  // to the standard handler; any other status, errors included, ends it here.
  control->target->standardHandler = [control](EventHandlerCallRef, EventRef event) {
    if (control->kindHandler) {
      OSStatus status = control->kindHandler(control, event);
      if (status != eventNotHandledErr) return status;
    }
    return ControlStandardHandler(control, event);
  };
  Controls().insert(control);
  return control;
}

// Sets the window for the whole subtree, so a view that was filled while detached brings its
// children along.
void JoinWindow(ControlRef control, WindowRef window) {
  control->window = window;
  for (ControlRef child : control->children) JoinWindow(child, window);
}

}  // namespace

ControlRef NewDetachedView(OSType signature, OSType kind) {
  return NewControlObject(signature, kind);
}

// A control that comes into or leaves a window on screen changes what the screen shows.
static void ScreenTreeChanged(ControlRef control) {
  // Frames are relative to the parent, so callers run this while the control is attached: after
  // adding it to a parent, or before detaching it.
  WindowRef window = control->window;
  if (!IsLiveWindow(window) || !window->visible || window->disposing) return;
  const Rect area = ContentFrame(control);
  MarkWindowNeedsDisplay(window, &area);
}

// A null parent leaves the control in the window but outside its view tree until it is embedded. A
// parent that is given must be live and belong to the same window.
ControlRef NewControl(WindowRef window, const Rect* frame, OSType kind, ControlRef parent) {
  if (!IsLiveWindow(window) || !frame) return nullptr;
  OpaqueControlRef* control = NewControlObject(kControlKindSignatureStandard, kind);
  control->window = window;
  control->frame = *frame;
  if (parent) {
    control->parent = parent;
    parent->children.push_back(control);
    ScreenTreeChanged(control);
  }
  return control;
}

// One hidden ancestor hides the control, whatever its own flag says. A null control would count as
// visible, so IsControlVisible checks that the control is live first.
bool EffectivelyVisible(ControlRef control) {
  for (ControlRef up = control; up; up = up->parent) {
    if (!up->visible) return false;
  }
  return true;
}

bool EffectivelyActive(ControlRef control) {
  for (ControlRef up = control; up; up = up->parent) {
    if (!up->active) return false;
  }
  return true;
}

// Adds up the ancestors' offsets, since each frame is relative to its parent: left 10 in a parent
// at left 20, under a root at left 0, gives 30. The ancestors' boundsOrigin does not enter.
Rect WindowFrame(ControlRef control) {
  Rect frame = control->frame;
  for (ControlRef up = control->parent; up; up = up->parent) {
    OffsetRect(&frame, up->frame.left, up->frame.top);
  }
  return frame;
}

bool ClipsChildren(ControlRef control) {
  return control->kind.kind == kControlKindHIScrollView;
}

// Sets a value and announces it to the control's target, which SetControl32BitValue does not do.
// The stored values are compared, after clamping: a control at 10 with maximum 10 that is asked
// for 12 sends nothing.
void UserSetValue(ControlRef control, SInt32 value) {
  const SInt32 before = control->value;
  SetControl32BitValue(control, value);
  if (IsLiveControl(control) && control->value != before) {
    SendSimpleEvent(control->target.get(), kEventClassControl, kEventControlValueFieldChanged,
                    kEventParamDirectObject, typeControlRef, control);
  }
}

}  // namespace velto::platform

using velto::platform::IsLiveControl;

// Disposes of the whole subtree, children first. Each child's call takes it off this control's
// list, which is what ends the loop. The control stays in the live set until just before its
// delete.
void DisposeControl(ControlRef control) {
  // Disposal calls out to no handler, so nothing can come back into it half-way.
  if (!IsLiveControl(control) || control->disposing) return;
  control->disposing = true;
  while (!control->children.empty()) DisposeControl(control->children.back());
  velto::platform::DestructHIObject(control);
  velto::platform::ForgetScrollView(control);
  velto::platform::DisposeTextViewObject(control);
  WindowRef window = control->window;
  // The window holds plain pointers to these controls. Each one that names this control is
  // cleared, or it would dangle after the delete.
  if (velto::platform::IsLiveWindow(window)) {
    if (window->focus == control) window->focus = nullptr;
    if (window->defaultButton == control) window->defaultButton = nullptr;
    if (window->cancelButton == control) window->cancelButton = nullptr;
    if (window->root == control) window->root = nullptr;
    if (window->content == control) window->content = nullptr;
  }
  // The parent is remembered because detaching clears it. The group recounts only after the
  // detach, so that the departed button no longer takes a position: with A, B, C and C on,
  // disposing of A changes the group's value from 3 to 2.
  ControlRef parent = control->parent;
  velto::platform::ScreenTreeChanged(control);
  velto::platform::DetachFromParent(control);
  if (velto::platform::IsRadioGroup(parent)) velto::platform::SyncRadioGroup(parent, nullptr);
  velto::platform::KillEventTarget(control->target);
  // From here on the control gives up what it owns: its retains on the titles, its menu and its
  // content.
  if (control->title) CFRelease(control->title);
  for (CFStringRef title : control->tabTitles) CFRelease(title);
  if (control->menu) DisposeMenu(control->menu);
  velto::platform::ReleaseContent(control->content);
  velto::platform::Controls().erase(control);
  delete control;
}

void SetControlReference(ControlRef control, SRefCon data) {
  if (IsLiveControl(control)) control->reference = data;
}

SRefCon GetControlReference(ControlRef control) {
  return IsLiveControl(control) ? control->reference : nullptr;
}

OSStatus GetControlKind(ControlRef control, ControlKind* outKind) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!outKind) return paramErr;
  *outKind = control->kind;
  return noErr;
}

WindowRef GetControlOwner(ControlRef control) {
  return IsLiveControl(control) ? control->window : nullptr;
}

WindowRef HIViewGetWindow(HIViewRef view) {
  return GetControlOwner(view);
}

OSStatus GetControlFeatures(ControlRef control, UInt32* outFeatures) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!outFeatures) return paramErr;
  *outFeatures = control->features;
  return noErr;
}

SInt32 GetControl32BitValue(ControlRef control) {
  return IsLiveControl(control) ? control->value : 0;
}

void SetControl32BitValue(ControlRef control, SInt32 value) {
  if (!IsLiveControl(control)) return;
  // A group's value is an index that picks a button, so it bypasses the group's minimum and
  // maximum.
  if (velto::platform::IsRadioGroup(control)) {
    return velto::platform::SetValueOfGroup(control, value);
  }
  control->value = velto::platform::Clamp(value, control->minimum, control->maximum);
  // The clamped value is tested, not the argument, so a button whose maximum is 0 cannot switch
  // its siblings off.
  if (control->kind.kind == kControlKindRadioButton && control->value != 0 &&
      velto::platform::IsRadioGroup(control->parent)) {
    velto::platform::SyncRadioGroup(control->parent, control);
  }
  velto::platform::MarkNeedsDisplay(control);
}

SInt32 GetControl32BitMinimum(ControlRef control) {
  return IsLiveControl(control) ? control->minimum : 0;
}

void SetControl32BitMinimum(ControlRef control, SInt32 minimum) {
  if (!IsLiveControl(control)) return;
  // A minimum above the maximum pulls the maximum up with it, so the range never inverts: 0 to 10
  // with a new minimum of 20 becomes 20 to 20, and a value of 5 becomes 20.
  control->minimum = minimum;
  control->maximum = std::max(control->maximum, minimum);
  control->value = velto::platform::Clamp(control->value, control->minimum, control->maximum);
  velto::platform::MarkNeedsDisplay(control);
}

SInt32 GetControl32BitMaximum(ControlRef control) {
  return IsLiveControl(control) ? control->maximum : 0;
}

void SetControl32BitMaximum(ControlRef control, SInt32 maximum) {
  if (!IsLiveControl(control)) return;
  // The mirror case: 5 to 10 with a new maximum of 2 becomes 2 to 2, and the value follows.
  control->maximum = maximum;
  control->minimum = std::min(control->minimum, maximum);
  control->value = velto::platform::Clamp(control->value, control->minimum, control->maximum);
  velto::platform::MarkNeedsDisplay(control);
}

SInt16 GetControlValue(ControlRef c) {
  // 16-bit callers get the nearest value instead of a wrapped one: 40000 reads as 32767.
  return velto::platform::Clip16(GetControl32BitValue(c));
}
void SetControlValue(ControlRef c, SInt16 value) {
  SetControl32BitValue(c, value);
}
SInt16 GetControlMinimum(ControlRef c) {
  return velto::platform::Clip16(GetControl32BitMinimum(c));
}
void SetControlMinimum(ControlRef c, SInt16 minimum) {
  SetControl32BitMinimum(c, minimum);
}
SInt16 GetControlMaximum(ControlRef c) {
  return velto::platform::Clip16(GetControl32BitMaximum(c));
}
void SetControlMaximum(ControlRef c, SInt16 maximum) {
  SetControl32BitMaximum(c, maximum);
}

SInt32 GetControlViewSize(ControlRef control) {
  return IsLiveControl(control) ? control->viewSize : 0;
}

void SetControlViewSize(ControlRef control, SInt32 viewSize) {
  if (!IsLiveControl(control)) return;
  control->viewSize = viewSize;
  velto::platform::MarkNeedsDisplay(control);
}

OSStatus SetControlTitleWithCFString(ControlRef control, CFStringRef title) {
  if (!IsLiveControl(control)) return errUnknownControl;
  // The control keeps its own retain, so the caller may release title afterwards. Null clears the
  // title.
  velto::platform::AssignRetained(control->title, title);
  velto::platform::MarkNeedsDisplay(control);
  // Sent even if the text is the same. It comes last because a handler may dispose of the control,
  // so nothing after it may use the reference.
  velto::platform::SendSimpleEvent(control->target.get(), kEventClassControl,
                                   kEventControlTitleChanged, kEventParamDirectObject,
                                   typeControlRef, control);
  return noErr;
}

OSStatus CopyControlTitleAsCFString(ControlRef control, CFStringRef* outTitle) {
  if (!IsLiveControl(control)) return errUnknownControl;
  // The caller gets a new string of its own and must release it; later title changes do not reach
  // it.
  if (!outTitle) return paramErr;
  *outTitle = velto::platform::NewCFString(velto::platform::ToUTF16(control->title));
  return noErr;
}

Rect* GetControlBounds(ControlRef control, Rect* outBounds) {
  if (!outBounds) return nullptr;
  *outBounds = IsLiveControl(control) ? control->frame : Rect{0, 0, 0, 0};
  return outBounds;
}

// MoveControl, SizeControl and HIViewSetFrame end here too, so they send the same event. The old
// frame is not compared, so setting an equal frame still marks the control and sends the event.
void SetControlBounds(ControlRef control, const Rect* bounds) {
  if (!IsLiveControl(control) || !bounds) return;
  control->frame = *bounds;
  velto::platform::MarkNeedsDisplay(control);
  velto::platform::SendSimpleEvent(control->target.get(), kEventClassControl,
                                   kEventControlBoundsChanged, kEventParamDirectObject,
                                   typeControlRef, control);
}

void MoveControl(ControlRef control, SInt16 h, SInt16 v) {
  if (!IsLiveControl(control)) return;
  Rect frame = control->frame;
  // h and v are the new top-left corner in the parent's coordinates, turned into an offset: from
  // left 10 to h 25 shifts both edges by 15 and keeps the width.
  OffsetRect(&frame, static_cast<SInt16>(h - frame.left), static_cast<SInt16>(v - frame.top));
  SetControlBounds(control, &frame);
}

void SizeControl(ControlRef control, SInt16 w, SInt16 h) {
  if (!IsLiveControl(control)) return;
  Rect frame = control->frame;
  frame.right = static_cast<SInt16>(frame.left + w);
  frame.bottom = static_cast<SInt16>(frame.top + h);
  SetControlBounds(control, &frame);
}

OSStatus SetControlCommandID(ControlRef control, UInt32 commandID) {
  if (!IsLiveControl(control)) return errUnknownControl;
  control->commandID = commandID;
  return noErr;
}

OSStatus GetControlCommandID(ControlRef control, UInt32* outCommandID) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!outCommandID) return paramErr;
  *outCommandID = control->commandID;
  return noErr;
}

OSStatus SetControlID(ControlRef control, const ControlID* id) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!id) return paramErr;
  control->id = *id;
  return noErr;
}

OSStatus GetControlID(ControlRef control, ControlID* outID) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!outID) return paramErr;
  *outID = control->id;
  return noErr;
}

OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl) {
  if (!velto::platform::IsLiveWindow(window)) return errInvalidWindowRef;
  if (!id || !outControl) return paramErr;
  return HIViewFindByID(window->root, *id, outControl);
}

OSStatus SetControlFontStyle(ControlRef control, const ControlFontStyleRec* style) {
  if (!IsLiveControl(control)) return errUnknownControl;
  // A null style resets the record to its default values.
  control->fontStyle = style ? *style : ControlFontStyleRec{};
  velto::platform::MarkNeedsDisplay(control);
  return noErr;
}

OSStatus SetControlProperty(ControlRef control, PropertyCreator creator, PropertyTag tag,
                            UInt32 size, const void* data) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (size > 0 && !data) return paramErr;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Copies the bytes, replacing an earlier value under the same creator and tag. Size 0 stores an
  // empty property, which still exists and is found again with size 0.
  control->properties[{creator, tag}].assign(bytes, bytes + size);
  return noErr;
}

OSStatus GetControlProperty(ControlRef control, PropertyCreator creator, PropertyTag tag,
                            UInt32 bufferSize, UInt32* actualSize, void* buffer) {
  if (!IsLiveControl(control)) return errUnknownControl;
  auto found = control->properties.find({creator, tag});
  if (found == control->properties.end()) return controlPropertyNotFoundErr;
  const auto size = static_cast<UInt32>(found->second.size());
  // The buffer is optional: without one only the size is reported, which GetControlPropertySize
  // relies on. A buffer that is too small gets nothing: 4 bytes for an 8-byte property return
  // errDataSizeMismatch and leave actualSize untouched.
  if (buffer) {
    if (bufferSize < size) return errDataSizeMismatch;
    if (size > 0) std::memcpy(buffer, found->second.data(), size);
  }
  if (actualSize) *actualSize = size;
  return noErr;
}

OSStatus GetControlPropertySize(ControlRef control, PropertyCreator creator, PropertyTag tag,
                                UInt32* size) {
  return GetControlProperty(control, creator, tag, 0, size, nullptr);
}

OSStatus RemoveControlProperty(ControlRef control, PropertyCreator creator, PropertyTag tag) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!control->properties.erase({creator, tag})) return controlPropertyNotFoundErr;
  return noErr;
}

OSStatus HIViewAddSubview(HIViewRef parent, HIViewRef newChild) {
  if (!IsLiveControl(parent) || !IsLiveControl(newChild)) return errUnknownControl;
  // A view made outside any window is taken into the window of its new parent.
  if (!newChild->window && !newChild->parent && parent->window) {
    // Checked before JoinWindow as well as below, so a refused embedding leaves the new child's
    // window unset.
    for (ControlRef up = parent; up; up = up->parent) {
      if (up == newChild) return errCantEmbedIntoSelf;
    }
    velto::platform::JoinWindow(newChild, parent->window);
  }
  // A view cannot move from one window to another. Two detached views both have a null window and
  // pass, so a tree can be built before it joins one.
  if (parent->window != newChild->window) return paramErr;
  if (newChild->window && newChild == newChild->window->root) return errCantEmbedRoot;
  // Embedding a view in itself or in a descendant would close a cycle, and the loops that walk up
  // the parents would never end.
  for (ControlRef up = parent; up; up = up->parent) {
    if (up == newChild) return errCantEmbedIntoSelf;
  }
  // The old group recounts after the detach and the new one after the append, so both count their
  // final lists. Embedding a view again in the same parent moves it to the end of the children.
  ControlRef oldParent = newChild->parent;
  velto::platform::DetachFromParent(newChild);
  if (velto::platform::IsRadioGroup(oldParent)) {
    velto::platform::SyncRadioGroup(oldParent, nullptr);
  }
  newChild->parent = parent;
  parent->children.push_back(newChild);
  if (velto::platform::IsRadioGroup(parent)) {
    // A radio button that arrives switched on becomes the group's choice and switches the others
    // off; one that arrives off leaves the choice alone.
    velto::platform::SyncRadioGroup(parent, newChild->value ? newChild : nullptr);
  }
  velto::platform::ScrollViewSubviewAdded(parent);
  velto::platform::ScreenTreeChanged(newChild);
  return noErr;
}

OSStatus EmbedControl(ControlRef control, ControlRef container) {
  return HIViewAddSubview(container, control);
}

OSStatus HIViewRemoveFromSuperview(HIViewRef view) {
  if (!IsLiveControl(view)) return errUnknownControl;
  // The view is taken out of the tree, not disposed of. It keeps its children and its window, so
  // it can be embedded again, but only within that window.
  velto::platform::ClearFocusWithin(view);
  ControlRef parent = view->parent;
  velto::platform::ScreenTreeChanged(view);
  velto::platform::DetachFromParent(view);
  if (velto::platform::IsRadioGroup(parent)) velto::platform::SyncRadioGroup(parent, nullptr);
  return noErr;
}

HIViewRef HIViewGetSuperview(HIViewRef view) {
  return IsLiveControl(view) ? view->parent : nullptr;
}

HIViewRef HIViewGetFirstSubview(HIViewRef view) {
  return IsLiveControl(view) && !view->children.empty() ? view->children.front() : nullptr;
}

HIViewRef HIViewGetNextView(HIViewRef view) {
  if (!IsLiveControl(view) || !view->parent) return nullptr;
  const auto& siblings = view->parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), view);
  // Together with HIViewGetFirstSubview this walks the children in list order; the last one has no
  // successor and gives null.
  return it != siblings.end() && ++it != siblings.end() ? *it : nullptr;
}

OSStatus GetSuperControl(ControlRef control, ControlRef* outParent) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!outParent) return paramErr;
  *outParent = control->parent;
  return noErr;
}

OSStatus CountSubControls(ControlRef control, UInt16* outNumChildren) {
  if (!IsLiveControl(control)) return errUnknownControl;
  // The count is capped at 65535, because a plain cast would turn 65536 children into 0.
  if (!outNumChildren) return paramErr;
  *outNumChildren = static_cast<UInt16>(std::min<size_t>(control->children.size(), 65535));
  return noErr;
}

OSStatus GetIndexedSubControl(ControlRef control, UInt16 index, ControlRef* outSubControl) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (!outSubControl) return paramErr;
  // Indexes start at 1, which names children[0]; 0 and anything past the end are refused.
  if (index < 1 || index > control->children.size()) return errUnknownControl;
  *outSubControl = control->children[index - 1];
  return noErr;
}

OSStatus HIViewGetFrame(HIViewRef view, CGRect* outRect) {
  if (!IsLiveControl(view)) return errUnknownControl;
  if (!outRect) return paramErr;
  // Rect stores edges and CGRect an origin with a size: top 10, left 20, bottom 40, right 100
  // becomes origin (20, 10), size 80 by 30.
  const Rect& f = view->frame;
  *outRect = CGRectMake(f.left, f.top, f.right - f.left, f.bottom - f.top);
  return noErr;
}

OSStatus HIViewSetFrame(HIViewRef view, const CGRect* rect) {
  if (!IsLiveControl(view)) return errUnknownControl;
  if (!rect) return paramErr;
  // Clamps before the cast, since converting an out-of-range floating value to SInt16 is
  // undefined. Fractions are cut towards zero.
  auto to16 = [](CGFloat v) {
    return static_cast<SInt16>(std::max<CGFloat>(-32768, std::min<CGFloat>(v, 32767)));
  };
  // Rect lists top, left, bottom, right, hence y before x. Each edge is cut separately, so a size
  // can shift by one: x 10.6 with width 10.6 gives edges 10 and 21, a width of 11.
  const Rect frame{to16(rect->origin.y), to16(rect->origin.x),
                   to16(rect->origin.y + rect->size.height),
                   to16(rect->origin.x + rect->size.width)};
  SetControlBounds(view, &frame);
  return noErr;
}

OSStatus HIViewGetBounds(HIViewRef view, CGRect* outRect) {
  if (!IsLiveControl(view)) return errUnknownControl;
  if (!outRect) return paramErr;
  // Only the size comes from the frame. The origin is the view's own boundsOrigin, so moving the
  // view in its parent does not change its bounds.
  const Rect& f = view->frame;
  *outRect = CGRect{view->boundsOrigin, {CGFloat(f.right - f.left), CGFloat(f.bottom - f.top)}};
  return noErr;
}

OSStatus HIViewSetBoundsOrigin(HIViewRef view, CGFloat x, CGFloat y) {
  if (!IsLiveControl(view)) return errUnknownControl;
  view->boundsOrigin = CGPoint{x, y};
  velto::platform::MarkNeedsDisplay(view);
  return noErr;
}

void ShowControl(ControlRef control) {
  SetControlVisibility(control, true, true);
}
void HideControl(ControlRef control) {
  SetControlVisibility(control, false, true);
}

OSStatus SetControlVisibility(ControlRef control, Boolean visible, Boolean) {
  if (!IsLiveControl(control)) return errUnknownControl;
  // Worked out before the flag changes, so FocusFirstTextIn runs only when a hidden control is
  // shown, not when a visible one is shown again.
  const bool shown = !control->visible && visible;
  control->visible = visible != 0;
  // The focus may be on a descendant, which disappears along with this control, so the whole
  // subtree is checked.
  if (!control->visible) velto::platform::ClearFocusWithin(control);
  velto::platform::MarkNeedsDisplay(control);
  if (shown) velto::platform::FocusFirstTextIn(control);
  return noErr;
}

OSStatus HIViewSetVisible(HIViewRef view, Boolean visible) {
  return SetControlVisibility(view, visible, true);
}

Boolean IsControlVisible(ControlRef control) {
  return IsLiveControl(control) && velto::platform::EffectivelyVisible(control);
}

Boolean HIViewIsVisible(HIViewRef view) {
  return IsControlVisible(view);
}
Boolean HIViewIsLatentlyVisible(HIViewRef view) {
  // Looks at the view's own flag alone, so it stays true under a hidden parent, where
  // HIViewIsVisible gives false.
  return IsLiveControl(view) && view->visible;
}

namespace {

// Changes the flag of this control alone. Descendants keep theirs and get no event; they count as
// inactive through the walk in EffectivelyActive, so activating this control again restores each
// to its own state.
OSStatus SetActive(ControlRef control, bool active) {
  if (!IsLiveControl(control)) return errUnknownControl;
  if (control->active == active) return noErr;
  control->active = active;
  if (!active) velto::platform::ClearFocusWithin(control);
  velto::platform::MarkNeedsDisplay(control);
  velto::platform::SendSimpleEvent(control->target.get(), kEventClassControl,
                                   active ? kEventControlActivate : kEventControlDeactivate,
                                   kEventParamDirectObject, typeControlRef, control);
  return noErr;
}

OSStatus SetEnabled(ControlRef control, bool enabled) {
  if (!IsLiveControl(control)) return errUnknownControl;
  // Compares the control's own flag, not the effective state. Enabling a control under a disabled
  // parent therefore sends the event although IsControlEnabled stays false.
  if (control->enabled == enabled) return noErr;
  control->enabled = enabled;
  if (!enabled) velto::platform::ClearFocusWithin(control);
  velto::platform::MarkNeedsDisplay(control);
  velto::platform::SendSimpleEvent(control->target.get(), kEventClassControl,
                                   kEventControlEnabledStateChanged, kEventParamDirectObject,
                                   typeControlRef, control);
  return noErr;
}

}  // namespace

OSStatus ActivateControl(ControlRef control) {
  return SetActive(control, true);
}
OSStatus DeactivateControl(ControlRef control) {
  return SetActive(control, false);
}
Boolean IsControlActive(ControlRef control) {
  return IsLiveControl(control) && velto::platform::EffectivelyActive(control);
}
OSStatus EnableControl(ControlRef control) {
  return SetEnabled(control, true);
}
OSStatus DisableControl(ControlRef control) {
  return SetEnabled(control, false);
}
Boolean IsControlEnabled(ControlRef control) {
  if (!IsLiveControl(control)) return false;
  for (ControlRef up = control; up; up = up->parent) {
    if (!up->enabled) return false;
  }
  return true;
}

void HiliteControl(ControlRef control, ControlPartCode part) {
  // Setting the part already stored is ignored, so repeated calls while tracking cause no redraw
  // and no event.
  if (!IsLiveControl(control) || control->hilite == part) return;
  control->hilite = part;
  velto::platform::MarkNeedsDisplay(control);
  velto::platform::SendSimpleEvent(control->target.get(), kEventClassControl,
                                   kEventControlHiliteChanged, kEventParamDirectObject,
                                   typeControlRef, control);
}

// A disabled control reports the disabled part, an inactive one the inactive part.
ControlPartCode GetControlHilite(ControlRef control) {
  if (!IsLiveControl(control)) return kControlNoPart;
  // Disabled is tested first, so a control that is both disabled and inactive reports the disabled
  // part. Both tests include the ancestors. The stored hilite is kept and is reported again once
  // neither applies.
  if (!IsControlEnabled(control)) return kControlDisabledPart;
  if (!velto::platform::EffectivelyActive(control)) return kControlInactivePart;
  return control->hilite;
}

OSStatus HIViewSetNeedsDisplay(HIViewRef view, Boolean needsDisplay) {
  if (!IsLiveControl(view)) return errUnknownControl;
  // False is accepted but cancels nothing; an area already marked stays marked.
  if (needsDisplay) velto::platform::MarkNeedsDisplay(view);
  return noErr;
}

void Draw1Control(ControlRef control) {
  // Marks the control for redrawing instead of drawing it within the call.
  if (IsLiveControl(control)) velto::platform::MarkNeedsDisplay(control);
}

ControlPartCode HIViewGetFocusPart(HIViewRef view) {
  return IsLiveControl(view) ? view->focusPart : ControlPartCode{kControlNoPart};
}

EventTargetRef GetControlEventTarget(ControlRef inControl) {
  // The control still owns the target, so the pointer must not be used after the control is
  // disposed of.
  return IsLiveControl(inControl) ? inControl->target.get() : nullptr;
}

EventTargetRef HIObjectGetEventTarget(HIObjectRef inObject) {
  // Only live controls are known here; a reference to anything else gives null.
  return GetControlEventTarget(inObject);
}
