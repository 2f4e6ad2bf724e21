// One dialog of the layout engine: it collects the layout description, evaluates it once into
// a tree of widgets whose controls live in a new window, runs that window modally, and tells
// its client what happens through one callback.
//
// The callback is told, in this order: of the window (what 2) and of every control (what 3)
// while the dialog is built, parents before children; once before the window is shown (what
// 1); and of every event of a registered type during the modal loop (what 0), whose answer
// passes the event on (1), ends the loop finished (2) or cancelled (3), or consumes it.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "layout/dialog/descriptor.h"
#include "layout/view/express_view_scope.h"
#include "layout/widgets/tolv_generator.h"
#include "platform/events.h"
#include "platform/windows.h"

namespace velto::tolv {

class CVroBox;

// The opaque handles of the dialog API: a dialog, and one widget of a built dialog's tree.
struct _opaque_tolv_ref;
struct _opaque_tolv_widget_ref;

using TolvDialogCallback = uint32_t (*)(uint32_t what, CDescriptor& data, void* params);

// The callback's kinds of call.
enum : uint32_t {
  kTolvCallbackEvent = 0,
  kTolvCallbackBeforeShow = 1,
  kTolvCallbackWindowCreated = 2,
  kTolvCallbackControlCreated = 3,
};

// Answers to an event call; any other answer consumes the event.
enum : uint32_t {
  kTolvEventPassOn = 1,
  kTolvEventFinish = 2,
  kTolvEventCancel = 3,
};

enum : uint32_t {
  kTolvFlagRightToLeftAware = 1u << 0,
  kTolvFlagReadOnlyMode = 1u << 1,
  kTolvFlagCheckBoxAware = 1u << 2,
};

struct TolvDialogInitRecord {
  WindowRef parentWindow;  // the dialog runs as a sheet over it; null: a window of its own
  uint32_t flags;
  char const* userText;         // copied; may be null
  TolvDialogCallback callback;  // may be null
  char const* languageInfo;     // copied into "__languageInfo"; may be null
};

// Event types for which every dialog's handler is installed; the four standard ones are
// added by the first loop that runs.
extern std::vector<EventTypeSpec> gEventTypeSpecs;
void ResetEventTypeSpecsForTesting();

// The handler of one running loop; userData is the loop's record.
OSStatus TolvEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void* userData);

class CTolvInternal {
 public:
  explicit CTolvInternal(TolvDialogInitRecord* record);
  ~CTolvInternal();
  CTolvInternal(const CTolvInternal&) = delete;
  CTolvInternal& operator=(const CTolvInternal&) = delete;

  void AppendDefinition(std::string& text);
  void AppendDefinition(char const* text);
  void ClearDefinition();
  bool VerifyDefinition(char const* text);
  void SetVroVariable(char const* name, int32_t value);
  void SetVroVariable(char const* name, char const* value);
  void RegisterCustomVroKey(char const* name);
  void AddEventForCallback(uint32_t eventClass, uint32_t eventKind);
  WindowRef BuildDialog(void* params);
  int32_t CallbackLoop();
  WindowRef GetPlatformWindow() const;
  void UpdateDialogText();
  void SetIdleCursor();

  _opaque_tolv_widget_ref* FindWidget(uint16_t id);
  ControlRef GetPlatformControl(uint16_t id);
  ControlRef GetPlatformControl(_opaque_tolv_widget_ref* widget);
  void ShowWidget(uint16_t id);
  void ShowWidget(_opaque_tolv_widget_ref* widget);
  void HideWidget(uint16_t id);
  void HideWidget(_opaque_tolv_widget_ref* widget);
  void EnableWidget(uint16_t id);
  void EnableWidget(_opaque_tolv_widget_ref* widget);
  void DisableWidget(uint16_t id);
  void DisableWidget(_opaque_tolv_widget_ref* widget);
  bool IsWidgetVisible(uint16_t id);
  bool IsWidgetVisible(_opaque_tolv_widget_ref* widget);
  bool IsWidgetEnabled(uint16_t id);
  bool IsWidgetEnabled(_opaque_tolv_widget_ref* widget);
  void RedrawWidget(_opaque_tolv_widget_ref* widget);
  bool SetWidgetValue(uint16_t id, CDescriptor& data);
  bool GetWidgetValue(uint16_t id, CDescriptor& data, bool honourCheckBox);
  void GetWidgetType(uint16_t id, std::string& type);
  void SetSubWidgetCheckBoxValue(uint16_t id, bool value);
  bool GetSubWidgetCheckBoxValue(uint16_t id);
  bool IsSubWidgetCheckBoxType(uint16_t id);
  void EnableSubWidgetCheckBox(uint16_t id);
  void EnableSubWidgetCheckBox(_opaque_tolv_widget_ref* widget);
  void DisableSubWidgetCheckBox(uint16_t id);
  void DisableSubWidgetCheckBox(_opaque_tolv_widget_ref* widget);
  bool IsSubWidgetCheckBoxEnabled(uint16_t id);
  bool IsSubWidgetCheckBoxEnabled(_opaque_tolv_widget_ref* widget);
  // Every class name bound to the edit field's class makes static text from now on.
  void MakeVroReadOnly();

  // For the generator while the dialog is built.
  TolvDialogCallback GetCallback() const { return fCallback; }
  void* GetCallbackParams() const { return fCallbackParams; }
  const std::list<std::string>& GetCustomKeys() const { return fCustomKeys; }
  void AdoptRoot(CVroBox* root);

  CVroBox* GetRoot() const { return fRoot; }
  WindowRef GetParentWindow() const { return fParent; }
  uint32_t GetFlags() const { return fFlags; }
  const std::string& GetDefinition() const { return fDefinition; }
  const std::string& GetUserText() const { return fUserText; }
  const std::string& GetLanguageInfo() const { return fLanguageInfo; }

 private:
  CExpressViewScope* MakeScope(CGenerator* generator);

  WindowRef fParent;
  CVroBox* fRoot = nullptr;
  uint32_t fFlags;
  std::string fDefinition;
  std::string fUserText;
  std::string fLanguageInfo;
  CTolvGenerator fGenerator;
  CVerifyGenerator fVerifyGenerator;
  TolvDialogCallback fCallback;
  CExpressViewScope* fScope = nullptr;
  CExpressViewScope* fVerifyScope = nullptr;
  std::list<std::string> fCustomKeys;
  void* fCallbackParams = nullptr;
};

// Handle conversions; a null handle throws std::logic_error "nil pointer".
CTolvInternal* ToTolv(_opaque_tolv_ref* handle);
CVroBox* ToCVroBox(_opaque_tolv_widget_ref* handle);
inline _opaque_tolv_ref* ToHandle(CTolvInternal* dialog) {
  return reinterpret_cast<_opaque_tolv_ref*>(dialog);
}
inline _opaque_tolv_widget_ref* ToWidgetHandle(CVroBox* box) {
  return reinterpret_cast<_opaque_tolv_widget_ref*>(box);
}

}  // namespace velto::tolv
