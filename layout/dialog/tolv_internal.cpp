/*
 * Takes a dialog from description text to a modal result. Definition text and variables are
 * gathered first, BuildDialog evaluates them through fScope and leaves the widget tree in fRoot,
 * and CallbackLoop shows that tree's window and blocks until TolvEventHandlerProc ends the loop.
 * Until a root is adopted there is no window, and no id leads to a widget. A second scope with its
 * own generator checks definitions without touching the dialog. The event type list is shared by
 * the whole process, so a type registered through one dialog also reaches handlers that other
 * dialogs install later.
 */
#include "layout/dialog/tolv_internal.h"

#include <stdexcept>
#include <string>

#include "layout/text/platform_gates.h"
#include "layout/text/top_scope.h"
#include "layout/widgets/vro_box.h"
#include "layout/widgets/vro_registrar.h"
#include "platform/system.h"

namespace velto::tolv {

// A handler is given the list as it stands when installed, so a type added during a running loop
// reaches only handlers installed afterwards.
std::vector<EventTypeSpec> gEventTypeSpecs;

namespace {

constexpr EventTypeSpec kStandardEventTypes[] = {
    {FourCC("cmds"), 1},    // command process
    {FourCC("keyb"), 1},    // raw key down
    {FourCC("cntl"), 151},  // control value field changed
    {FourCC("wind"), 72},   // window close
};

// What one running loop shares with its handler.
struct LoopRecord {
  WindowRef window;
  CTolvInternal* dialog;
  // 1 after a finish answer, 0 after a cancel. It starts at 0, so a loop that ends any other way
  // counts as cancelled.
  int32_t result;
};

bool HasEventType(uint32_t eventClass, uint32_t eventKind) {
  for (const EventTypeSpec& spec : gEventTypeSpecs) {
    if (spec.eventClass == eventClass && spec.eventKind == eventKind) return true;
  }
  return false;
}

void AddEventType(uint32_t eventClass, uint32_t eventKind) {
  if (!HasEventType(eventClass, eventKind)) gEventTypeSpecs.push_back({eventClass, eventKind});
}

// Constructing a std::string from a null pointer is undefined, so the optional texts pass through
// here.
std::string CopyOf(char const* text) {
  return text != nullptr ? std::string(text) : std::string();
}

// Removes a loop's handler however the loop is left.
class CInstalledHandler {
 public:
  CInstalledHandler(WindowRef window, LoopRecord* record)
      : fUPP(NewEventHandlerUPP(&TolvEventHandlerProc)) {
    InstallEventHandler(GetWindowEventTarget(window), fUPP, gEventTypeSpecs.size(),
                        gEventTypeSpecs.data(), record, &fHandler);
  }
  ~CInstalledHandler() {
    if (fHandler != nullptr) RemoveEventHandler(fHandler);
    DisposeEventHandlerUPP(fUPP);
  }
  CInstalledHandler(const CInstalledHandler&) = delete;
  CInstalledHandler& operator=(const CInstalledHandler&) = delete;

 private:
  EventHandlerUPP fUPP;
  EventHandlerRef fHandler = nullptr;
};

}  // namespace

void ResetEventTypeSpecsForTesting() {
  gEventTypeSpecs.clear();
}

// Everything is caught because the caller is the C event dispatcher, through which a C++ exception
// must not travel.
OSStatus TolvEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void* userData) {
  try {
    auto* record = static_cast<LoopRecord*>(userData);
    CTolvInternal* dialog = record->dialog;
    const TolvDialogCallback callback = dialog->GetCallback();
    if (callback == nullptr) return CallNextEventHandler(callRef, event);
    CDescriptor data;
    // The descriptor gets the address of this function's own parameter, not the EventRef itself,
    // so the client dereferences it once and may use it only during the call.
    data.set(kPlatformEventRecordKey, static_cast<void const*>(&event));
    data.set(kTolvRefKey, static_cast<void const*>(ToHandle(dialog)));
    switch (callback(kTolvCallbackEvent, data, dialog->GetCallbackParams())) {
      case kTolvEventPassOn:
        return CallNextEventHandler(callRef, event);
      case kTolvEventFinish:
        record->result = 1;
        QuitAppModalLoopForWindow(record->window);
        return noErr;
      case kTolvEventCancel:
        record->result = 0;
        QuitAppModalLoopForWindow(record->window);
        return noErr;
      default:
        return noErr;
    }
  } catch (...) {
    return eventInternalErr;
  }
}

// The record must not be null. Its texts are copied, so the caller may release them once the
// constructor returns.
CTolvInternal::CTolvInternal(TolvDialogInitRecord* record)
    : fParent(record->parentWindow),
      fFlags(record->flags),
      fUserText(CopyOf(record->userText)),
      fLanguageInfo(CopyOf(record->languageInfo)),
      fGenerator(this),
      fCallback(record->callback) {
  fScope = MakeScope(&fGenerator);
  try {
    fVerifyScope = MakeScope(&fVerifyGenerator);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the first scope has to be freed by
    // hand.
    delete fScope;
    throw;
  }
}

// The widget tree goes first, while both scopes still exist. The generators are members and so
// outlive the scopes that were made with them.
CTolvInternal::~CTolvInternal() {
  delete fRoot;
  delete fScope;
  delete fVerifyScope;
}

CExpressViewScope* CTolvInternal::MakeScope(CGenerator* generator) {
  return CExpressViewScope::Make(nullptr, generator, nullptr, nullptr, kUndefinedLong);
}

void CTolvInternal::AppendDefinition(std::string& text) {
  fDefinition += text;
}

void CTolvInternal::AppendDefinition(char const* text) {
  if (text != nullptr) fDefinition += text;
}

void CTolvInternal::ClearDefinition() {
  fDefinition.clear();
}

// Success means only that evaluation did not throw. It runs in the verify scope, so fRoot and
// fDefinition stay as they are.
bool CTolvInternal::VerifyDefinition(char const* text) {
  if (text == nullptr) return false;
  try {
    InitializeTopScope(fVerifyScope);
    fVerifyScope->EvaluateViewDefinition(text);
    return true;
  } catch (...) {
    return false;
  }
}

// Both scopes get the value, so a definition is checked against the variables it will be built
// with. BuildDialog replaces fScope at its end, so values set before it then remain in the verify
// scope alone.
void CTolvInternal::SetVroVariable(char const* name, int32_t value) {
  fScope->SetVariable(name, value);
  fVerifyScope->SetVariable(name, value);
}

void CTolvInternal::SetVroVariable(char const* name, char const* value) {
  fScope->SetVariable(name, value);
  fVerifyScope->SetVariable(name, value);
}

void CTolvInternal::RegisterCustomVroKey(char const* name) {
  fCustomKeys.push_back(CopyOf(name));
}

void CTolvInternal::AddEventForCallback(uint32_t eventClass, uint32_t eventKind) {
  AddEventType(eventClass, eventKind);
}

// Takes ownership of the box, which the destructor deletes. Adopting the current root again must
// not free it, hence the comparison.
void CTolvInternal::AdoptRoot(CVroBox* root) {
  if (fRoot != nullptr && fRoot != root) delete fRoot;
  fRoot = root;
}

WindowRef CTolvInternal::BuildDialog(void* params) {
  // Refused before anything is touched: the built dialog and its scope stay as they are.
  if (fRoot != nullptr) {
    throw std::logic_error("You have already used this instance to create a dialog.");
  }
  InitializeTopScope(fScope);
  RegisterVroClasses();
  fCallbackParams = params;
  // Set after the scope is initialised, so these replace values a client gave the same names.
  // Flags of 5, for example, give rtl_aware 1, check_box_aware 1 and both read-only variables 0.
  fScope->SetVariable("__read_only_mode", (fFlags & kTolvFlagReadOnlyMode) != 0 ? 1 : 0);
  fScope->SetVariable("read_only_aware", (fFlags & kTolvFlagReadOnlyMode) != 0 ? 1 : 0);
  fScope->SetVariable("rtl_aware", (fFlags & kTolvFlagRightToLeftAware) != 0 ? 1 : 0);
  fScope->SetVariable("check_box_aware", (fFlags & kTolvFlagCheckBoxAware) != 0 ? 1 : 0);
  fScope->SetVariable("__languageInfo", fLanguageInfo.c_str());

  fGenerator.DiscardPending();
  private_token* token = nullptr;
  try {
    token = fScope->EvaluateViewDefinition(fDefinition.c_str());
  } catch (...) {
    fGenerator.DiscardPending();
    throw;
  }
  fGenerator.DiscardPending();
  // The generator can already have handed over a root through AdoptRoot during evaluation; the
  // evaluation's own result is used only when it has not.
  if (fRoot == nullptr) AdoptRoot(ToBox(token));
  WindowRef window = fRoot != nullptr ? fRoot->GetWindow() : nullptr;

  // Made before the old scope is deleted, so that a throwing MakeScope leaves fScope pointing at a
  // live object.
  CExpressViewScope* fresh = MakeScope(&fGenerator);
  delete fScope;
  fScope = fresh;
  return window;
}

int32_t CTolvInternal::CallbackLoop() {
  WindowRef window = GetPlatformWindow();
  // Nothing to run without a window.
  if (window == nullptr) return 0;
  LoopRecord record{window, this, 0};
  for (const EventTypeSpec& spec : kStandardEventTypes)
    AddEventType(spec.eventClass, spec.eventKind);

  // Declared after the record and therefore destroyed before it, so no installed handler keeps the
  // address of a dead record, even if the callback throws.
  CInstalledHandler handler(window, &record);
  if (fCallback != nullptr) {
    CDescriptor nothing;
    fCallback(kTolvCallbackBeforeShow, nothing, fCallbackParams);
  }
  const bool asSheet = fParent != nullptr && gIsOSX;
  if (asSheet) {
    ShowSheetWindow(window, fParent);
  } else {
    ShowWindow(window);
  }
  SetUserFocusWindow(window);
  AdvanceKeyboardFocus(window);
  InitCursor();
  RunAppModalLoopForWindow(window);
  if (asSheet) HideSheetWindow(window);
  return record.result;
}

WindowRef CTolvInternal::GetPlatformWindow() const {
  return fRoot != nullptr ? fRoot->GetWindow() : nullptr;
}

void CTolvInternal::UpdateDialogText() {
  if (fRoot != nullptr) fRoot->UpdateText();
}

void CTolvInternal::SetIdleCursor() {
  InitCursor();
}

// ---- widgets ----

_opaque_tolv_widget_ref* CTolvInternal::FindWidget(uint16_t id) {
  // Null both before a build and for an unknown id. Methods that convert the handle at once then
  // throw, while those for values, the type and the check box value test for null and answer
  // false, an empty string or nothing.
  return fRoot != nullptr ? ToWidgetHandle(fRoot->FindChildItem(id)) : nullptr;
}

ControlRef CTolvInternal::GetPlatformControl(uint16_t id) {
  _opaque_tolv_widget_ref* widget = FindWidget(id);
  // A bare "nil pointer" would leave the caller guessing which id missed.
  if (widget == nullptr) {
    throw std::logic_error("nil pointer: GetPlatformControl found no widget with the view id " +
                           std::to_string(id));
  }
  return GetPlatformControl(widget);
}
ControlRef CTolvInternal::GetPlatformControl(_opaque_tolv_widget_ref* widget) {
  return ToCVroBox(widget)->GetControl();
}

void CTolvInternal::ShowWidget(uint16_t id) {
  ShowWidget(FindWidget(id));
}
void CTolvInternal::ShowWidget(_opaque_tolv_widget_ref* widget) {
  ToCVroBox(widget)->SetVisible(true);
}

void CTolvInternal::HideWidget(uint16_t id) {
  HideWidget(FindWidget(id));
}
void CTolvInternal::HideWidget(_opaque_tolv_widget_ref* widget) {
  ToCVroBox(widget)->SetVisible(false);
}

void CTolvInternal::EnableWidget(uint16_t id) {
  EnableWidget(FindWidget(id));
}
void CTolvInternal::EnableWidget(_opaque_tolv_widget_ref* widget) {
  ToCVroBox(widget)->SetEnabled(true);
}

void CTolvInternal::DisableWidget(uint16_t id) {
  DisableWidget(FindWidget(id));
}
void CTolvInternal::DisableWidget(_opaque_tolv_widget_ref* widget) {
  ToCVroBox(widget)->SetEnabled(false);
}

bool CTolvInternal::IsWidgetVisible(uint16_t id) {
  return IsWidgetVisible(FindWidget(id));
}
bool CTolvInternal::IsWidgetVisible(_opaque_tolv_widget_ref* widget) {
  return ToCVroBox(widget)->IsVisible();
}

bool CTolvInternal::IsWidgetEnabled(uint16_t id) {
  return IsWidgetEnabled(FindWidget(id));
}
bool CTolvInternal::IsWidgetEnabled(_opaque_tolv_widget_ref* widget) {
  return ToCVroBox(widget)->IsEnabled();
}

void CTolvInternal::RedrawWidget(_opaque_tolv_widget_ref* widget) {
  ToCVroBox(widget)->Redraw();
}

bool CTolvInternal::SetWidgetValue(uint16_t id, CDescriptor& data) {
  _opaque_tolv_widget_ref* widget = FindWidget(id);
  if (widget == nullptr) return false;
  ToCVroBox(widget)->SetValue(data);
  return true;
}

bool CTolvInternal::GetWidgetValue(uint16_t id, CDescriptor& data, bool honourCheckBox) {
  _opaque_tolv_widget_ref* widget = FindWidget(id);
  if (widget == nullptr) return false;
  ToCVroBox(widget)->GetValue(data, honourCheckBox);
  return true;
}

void CTolvInternal::GetWidgetType(uint16_t id, std::string& type) {
  _opaque_tolv_widget_ref* widget = FindWidget(id);
  type = widget != nullptr ? ToCVroBox(widget)->GetClassName() : std::string();
}

void CTolvInternal::SetSubWidgetCheckBoxValue(uint16_t id, bool value) {
  if (_opaque_tolv_widget_ref* widget = FindWidget(id)) {
    ToCVroBox(widget)->SetSubWidgetCheckBoxValue(value);
  }
}

bool CTolvInternal::GetSubWidgetCheckBoxValue(uint16_t id) {
  _opaque_tolv_widget_ref* widget = FindWidget(id);
  return widget != nullptr && ToCVroBox(widget)->GetSubWidgetCheckBoxValue();
}

bool CTolvInternal::IsSubWidgetCheckBoxType(uint16_t id) {
  // Searches with FindChildSubItem because the id is the check box's own, not that of the widget
  // it accompanies.
  return fRoot != nullptr && fRoot->FindChildSubItem(id) != nullptr;
}

void CTolvInternal::EnableSubWidgetCheckBox(uint16_t id) {
  EnableSubWidgetCheckBox(FindWidget(id));
}
void CTolvInternal::EnableSubWidgetCheckBox(_opaque_tolv_widget_ref* widget) {
  ToCVroBox(widget)->EnableSubWidgetCheckBox();
}

void CTolvInternal::DisableSubWidgetCheckBox(uint16_t id) {
  DisableSubWidgetCheckBox(FindWidget(id));
}
void CTolvInternal::DisableSubWidgetCheckBox(_opaque_tolv_widget_ref* widget) {
  ToCVroBox(widget)->DisableSubWidgetCheckBox();
}

bool CTolvInternal::IsSubWidgetCheckBoxEnabled(uint16_t id) {
  return IsSubWidgetCheckBoxEnabled(FindWidget(id));
}
bool CTolvInternal::IsSubWidgetCheckBoxEnabled(_opaque_tolv_widget_ref* widget) {
  return ToCVroBox(widget)->IsSubWidgetCheckBoxEnabled();
}

// Compares make functions rather than names, so aliases of edit_text change too. The class table
// belongs to the registrar, so the change is not confined to this dialog.
void CTolvInternal::MakeVroReadOnly() {
  const VroMakeFunction editText = UVroRegistrar::GetMakeFunction("edit_text");
  const VroMakeFunction staticText = UVroRegistrar::GetMakeFunction("static_text");
  for (auto& entry : UVroRegistrar::GetClassTable()) {
    if (entry.value == editText) entry.value = staticText;
  }
}

// Reverses ToHandle. Null is the one bad handle detected; any other value must come from ToHandle
// for a dialog that still exists.
CTolvInternal* ToTolv(_opaque_tolv_ref* handle) {
  if (handle == nullptr) throw std::logic_error("nil pointer");
  return reinterpret_cast<CTolvInternal*>(handle);
}

CVroBox* ToCVroBox(_opaque_tolv_widget_ref* handle) {
  if (handle == nullptr) throw std::logic_error("nil pointer");
  return reinterpret_cast<CVroBox*>(handle);
}

}  // namespace velto::tolv
