/*
 * Provides the behaviour widgets share: placing a box, linking it into the tree, looking up its
 * name and passing visibility and enabling on to platform controls. Calculate and the size helpers
 * work on scopes before any control exists. Create then fixes position, bounds and flags, after
 * which FinishCreate stores the control and PrepareAndActivate embeds, numbers and shows it. A box
 * may have no control of its own, so state changes go down to its children and searches for a
 * control or window go up through fParent. A parent owns its children.
 */
#include "layout/widgets/vro_box.h"

#include <algorithm>

#include "layout/text/font_style.h"
#include "layout/text/platform_gates.h"
#include "layout/text/text_metrics.h"
#include "layout/text/unlocalized_text.h"
#include "layout/text/uutilities.h"
#include "layout/view/scope_helpers.h"

namespace velto::tolv {

namespace {

// Offscreen panes of a stack lie this far down until they are created.
constexpr int16_t kOffscreenTop = 10000;

int16_t Short(int32_t value) {
  return static_cast<int16_t>(value);
}

// A measurement that failed reports a negative size; it counts as nothing.
uint32_t MeasuredLength(SInt16 length) {
  return length > 0 ? static_cast<uint32_t>(length) : 0;
}

// The null test lets callers pass a check box that was never made.
void SetControlShown(ControlRef control, bool show) {
  if (control == nullptr) return;
  if (gUsingHIViewCompositing) {
    HIViewSetVisible(control, show);
  } else if (show) {
    ShowControl(control);
  } else {
    HideControl(control);
  }
}

void Embed(ControlRef control, ControlRef container) {
  // With no container the control stays where it was created.
  if (control == nullptr || container == nullptr) return;
  if (gUsingHIViewCompositing) {
    HIViewAddSubview(container, control);
  } else {
    EmbedControl(control, container);
  }
}

}  // namespace

CVroBox::~CVroBox() {
  // Deleting a child frees its whole subtree; the window goes after that, so it still exists while
  // the children are destroyed.
  for (CVroBox* child : fChildren) delete child;
  fChildren.clear();
  if (fWindow != nullptr) DisposeWindow(fWindow);
  if (fName != nullptr) CFRelease(fName);
}

void CVroBox::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  fFont = ScopeInt(params, "font", 0);
  ScopeCopyBool(own, params, "visible");
  ScopeCopyBool(own, params, "enabled");
  ScopeCopyInt(own, params, "font_size");
  ScopeCopyInt(own, params, "font_style");
}

CVroBox* CVroBox::Create(const CExpressionScope* own, private_token* parent) {
  // Has to come first, as it sets the parent and the window-relative position that the steps below
  // adjust.
  IVroBox(own, parent);
  // An offscreen pane at 10040 comes back to 40. Children are created after their parent, so they
  // add its corrected top.
  if (fTop > kOffscreenTop) fTop = Short(fTop - kOffscreenTop);
  // Overrides may change the position or size, so this runs before the bounds are computed from
  // them.
  MetricsAdjustment();

  int16_t originTop = 0, originLeft = 0;
  // Bounds are relative to the nearest ancestor that has a control, since that is where
  // PrepareAndActivate embeds this one. A box at top 120 inside a control at 100 gets 20; with no
  // such ancestor the bounds stay relative to the window.
  for (CVroBox* a = fParent; a != nullptr; a = a->fParent) {
    if (a->fControl != nullptr) {
      originTop = a->fTop;
      originLeft = a->fLeft;
      break;
    }
  }
  fBounds.left = Short(fLeft - originLeft);
  fBounds.top = Short(fTop - originTop);
  fBounds.right = Short(fBounds.left + fWidth);
  fBounds.bottom = Short(fBounds.top + fHeight);

  fNameKey = ScopeString(own, "name", sNullString);
  ReportTextThatIsNoLiteral("name", fNameKey.c_str());
  CFStringRef name = LookupName(fNameKey);
  // LookupName hands over a reference that this box has to release, here on replacement or in the
  // destructor.
  if (fName != nullptr) CFRelease(fName);
  fName = name;

  fViewId = static_cast<uint16_t>(ScopeInt(own, "view_id", 0));
  fLocked = ScopeBool(own, "__read_only_mode", false) || ScopeBool(own, "locked", false);
  fVisible = ScopeBool(own, "visible", true);
  fEnabled = ScopeBool(own, "enabled", true);
  // Set only when "locked" is defined; otherwise the member keeps the value it had.
  if (own->DefinedVariable("locked")) fLockDisable = ScopeBool(own, "locked", false);
  return this;
}

void CVroBox::SetValue(CDescriptor&) {}

void CVroBox::SetSubWidgetCheckBoxValue(bool value) {
  if (fSubCheckBox != nullptr) SetControlValue(fSubCheckBox, value ? 1 : 0);
}

void CVroBox::GetValue(CDescriptor&, bool) {}

bool CVroBox::GetSubWidgetCheckBoxValue() {
  if (fSubCheckBox == nullptr) return false;
  // Any value but 0 counts as checked, the mixed state included.
  return static_cast<uint16_t>(GetControlValue(fSubCheckBox)) != 0;
}

void CVroBox::MetricsAdjustment() {}

void CVroBox::SetVisible(bool visible) {
  fVisible = visible;
  bool v = true;
  // Ancestors without a control cannot hide anything on the platform, so their flags are gathered
  // here. The walk stops at the first one with a control, because hiding that also hides what is
  // embedded in it.
  for (CVroBox* a = fParent; a != nullptr && a->fControl == nullptr && v; a = a->fParent) {
    v = a->fVisible;
  }
  AdjustPlatformControlVisibility(v);
}

void CVroBox::SetEnabled(bool enabled) {
  fEnabled = enabled;
  bool e = true;
  // The same walk as in SetVisible, except that an ancestor shown locked also counts as disabled.
  for (CVroBox* a = fParent; a != nullptr && a->fControl == nullptr && e; a = a->fParent) {
    e = a->fEnabled && !a->IsShownLocked();
  }
  AdjustPlatformControlEnablingStatus(e);
}

void CVroBox::EnableSubWidgetCheckBox() {
  // A locked box does not get its check box activated, while deactivating has no such condition.
  if (fSubCheckBox != nullptr && !IsShownLocked()) ActivateControl(fSubCheckBox);
}

void CVroBox::DisableSubWidgetCheckBox() {
  if (fSubCheckBox != nullptr) DeactivateControl(fSubCheckBox);
}

void CVroBox::UpdateWidgetText() {}

void CVroBox::Redraw() {}

void CVroBox::IVroBox(const CExpressionScope* own, private_token* parent) {
  fTop = Short(ScopeInt(own, "top", 0));
  fLeft = Short(ScopeInt(own, "left", 0));
  fHeight = Short(ScopeInt(own, "height", 0));
  fWidth = Short(ScopeInt(own, "width", 0));
  fParent = ToBox(parent);
  if (fParent == nullptr) return;
  // Positions add up on the way down: top 20 in a parent at 100 gives 120. This relies on the
  // parent having been created first.
  fTop = Short(fTop + fParent->fTop);
  fLeft = Short(fLeft + fParent->fLeft);
  // From here the parent deletes this box, so whoever held it before must let go, as
  // CTolvGenerator::Create does when it sees a parent.
  fParent->AdoptChild(this);
}

WindowRef CVroBox::GetWindow() const {
  for (const CVroBox* b = this; b != nullptr; b = b->fParent) {
    if (b->fWindow != nullptr) return b->fWindow;
  }
  return nullptr;
}

ControlRef CVroBox::GetParentControl() const {
  // Starts at the parent, so a box never finds its own control as its container.
  for (const CVroBox* a = fParent; a != nullptr; a = a->fParent) {
    if (a->fControl != nullptr) return a->fControl;
  }
  return nullptr;
}

CVroBox* CVroBox::TopBox() {
  CVroBox* b = this;
  while (b->fParent != nullptr) b = b->fParent;
  return b;
}

int16_t CVroBox::ParentTop() const {
  return fParent != nullptr ? fParent->fTop : 0;
}

int16_t CVroBox::ParentLeft() const {
  return fParent != nullptr ? fParent->fLeft : 0;
}

int32_t CVroBox::GetCascadingValue(const CExpressionScope* scope, const char* a, const char* b,
                                   const char* c) {
  for (const char* name : {a, b, c}) {
    // -1 stands for "not given", so an explicit 0 wins over the later names. With a missing and b
    // set to 4 the result is 4.
    const int32_t value = ScopeInt(scope, name, -1);
    if (value != -1) return value;
  }
  return 0;
}

void CVroBox::GetGivenWidthAndHeight(const CExpressionScope* scope, uint32_t& width,
                                     uint32_t& height) {
  width = static_cast<uint32_t>(ScopeInt(scope, "width", 0));
  height = static_cast<uint32_t>(ScopeInt(scope, "height", 0));
}

void CVroBox::GetNameWidthAndHeight(const CExpressionScope* scope, uint32_t& width,
                                    uint32_t& height) {
  // On entry width holds the wrapping width; it is saved here because the same parameter returns
  // the measured one.
  const auto wrap = static_cast<short>(width & 0xFFFF);
  width = 0;
  height = 0;
  for (const char* key : {"name", "alt_name"}) {
    const std::string text = UUtilities::ZStringLookup(ScopeString(scope, key, sNullString));
    if (text.empty()) continue;
    Point size{};
    MeasureText(text, scope, size, wrap);
    // The larger of both names is kept per axis, so the box has room for either text. Names of 60
    // by 12 and 45 by 24 give 60 by 24.
    width = std::max(width, MeasuredLength(size.h));
    height = std::max(height, MeasuredLength(size.v));
  }
}

void CVroBox::PrepareAndActivate(const CExpressionScope* own, bool withFont) {
  const auto id = static_cast<uint16_t>(ScopeInt(own, "view_id", 0));
  const ControlRef container = GetParentControl();
  // Embedding comes before the calls at the end, so visibility and enabling are applied to
  // controls already in their place.
  Embed(fControl, container);
  Embed(fSubCheckBox, container);
  if (fControl != nullptr) {
    SetControlCommandID(fControl, id);
    const ControlID controlId{FourCC("Tolv"), id};
    // This id is the one FindDialogSubItem compares.
    SetControlID(fControl, &controlId);
    if (withFont) SetControlFontStyle(fControl, GetFontStyle(own));
  }
  SetVisible(fVisible);
  SetEnabled(fEnabled);
}

void CVroBox::AdjustPlatformControlVisibility(bool parentVisible) {
  const bool show = parentVisible && fVisible;
  if (fControl != nullptr) {
    SetControlShown(fControl, show);
    SetControlShown(fSubCheckBox, show);
    return;
  }
  for (CVroBox* child : fChildren) {
    // A child hidden by its own flag is skipped: showing the parent must not reveal it. The
    // recursion ends at boxes that have a control.
    if (child->fVisible) child->AdjustPlatformControlVisibility(show);
  }
}

void CVroBox::AdjustPlatformControlEnablingStatus(bool parentEnabled) {
  const bool on = parentEnabled && fEnabled && !IsShownLocked();
  // The check box is left out on purpose of this path; EnableSubWidgetCheckBox and
  // DisableSubWidgetCheckBox switch it separately.
  if (fControl != nullptr) {
    if (on) {
      ActivateControl(fControl);
    } else {
      DeactivateControl(fControl);
    }
    return;
  }
  for (CVroBox* child : fChildren) {
    if (child->fEnabled) child->AdjustPlatformControlEnablingStatus(on);
  }
}

void CVroBox::UpdateText() {
  if (!fNameKey.empty()) {
    // The new text is in hand before the old one goes, so a failed lookup keeps the old.
    CFStringRef name = LookupName(fNameKey);
    if (fName != nullptr) CFRelease(fName);
    fName = name;
  }
  // Called once fName holds the result of the new lookup, so an override can use it; the children
  // follow.
  UpdateWidgetText();
  for (CVroBox* child : fChildren) child->UpdateText();
}

CVroBox* CVroBox::FindChildItem(uint16_t id) {
  if (fViewId == id) return this;
  for (CVroBox* child : fChildren) {
    if (CVroBox* found = child->FindChildItem(id)) return found;
  }
  return nullptr;
}

CVroBox* CVroBox::FindChildSubItem(uint16_t id) {
  // 0 is what MakeSubCheckBoxWhenAware stores when the scope has no "sub_view_id", so it
  // identifies no check box.
  if (id == 0) return nullptr;
  if (fSubViewId == id) return this;
  for (CVroBox* child : fChildren) {
    if (CVroBox* found = child->FindChildSubItem(id)) return found;
  }
  return nullptr;
}

bool CVroBox::IsSubWidgetCheckBoxEnabled() const {
  return fSubCheckBox != nullptr && IsControlActive(fSubCheckBox);
}

void CVroBox::MakeSubCheckBoxWhenAware(const CExpressionScope* own) {
  fCheckBoxAware = ScopeBool(own, "check_box_aware", false);
  // Reads fLocked and, below, fBounds, so CVroBox::Create must have run before.
  if (!fCheckBoxAware || fLocked) return;
  ControlRef check = nullptr;
  CreateCheckBoxControl(GetWindow(), &fBounds, CFSTR(""), 0, true, &check);
  if (check == nullptr) return;
  fSubCheckBox = check;
  fSubViewId = static_cast<uint16_t>(ScopeInt(own, "sub_view_id", 0));
}

CVroBox* CVroBox::FinishCreate(const CExpressionScope* own, ControlRef control, bool withFont) {
  // Stored first because PrepareAndActivate and the visibility and enabling steps all test
  // fControl.
  fControl = control;
  PrepareAndActivate(own, withFont);
  return this;
}

uint32_t CVroBox::Metric(const CExpressionScope* scope, const char* name) {
  return static_cast<uint32_t>(ScopeInt(scope, name, 0));
}

void CVroBox::SetSize(CExpressionScope* own, uint32_t width, uint32_t height) {
  own->SetVariable("width", static_cast<int32_t>(width));
  own->SetVariable("height", static_cast<int32_t>(height));
}

void CVroBox::SetGivenSizeOrMetrics(const CExpressionScope* params, CExpressionScope* own,
                                    const char* widthMetric, const char* heightMetric) {
  uint32_t width = 0, height = 0;
  GetGivenWidthAndHeight(params, width, height);
  // A size of 0 counts as not given, and each axis is decided alone: a width of 80 with height 0
  // keeps 80 and takes only the height from its metric. A null metric name leaves the 0.
  if (width == 0 && widthMetric != nullptr) width = Metric(params, widthMetric);
  if (height == 0 && heightMetric != nullptr) height = Metric(params, heightMetric);
  SetSize(own, width, height);
}

void CVroBox::GetGivenAndNameSize(const CExpressionScope* params, uint32_t& width, uint32_t& height,
                                  uint32_t& nameWidth, uint32_t& nameHeight,
                                  bool wrapAtGivenWidth) {
  GetGivenWidthAndHeight(params, width, height);
  // nameWidth carries the wrapping width into GetNameWidthAndHeight and comes back as the measured
  // width.
  nameWidth = wrapAtGivenWidth ? (width & 0xFFFF) : 0;
  nameHeight = 0;
  GetNameWidthAndHeight(params, nameWidth, nameHeight);
}

// The caller owns the returned string and must release it; it is null when the text cannot be made
// into one.
CFStringRef CVroBox::LookupName(const std::string& key) {
  const std::string text = UUtilities::ZStringLookup(key.c_str());
  return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

}  // namespace velto::tolv
