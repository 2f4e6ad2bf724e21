// Builds dialogs from layout text through the dialog API, records every callback, and checks
// that nothing a dialog made outlives it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/dialog/tolv_dialog.h"
#include "layout/text/platform_gates.h"
#include "layout/view/scope_helpers.h"
#include "layout/widgets/vro_box.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/user.h"

namespace velto::tolv::test_support {

// One call of the dialog callback, with what a client would read from its descriptor.
struct CallbackCall {
  uint32_t what;
  std::string className;  // "__tolv_what"
  // Both ids are read for window-created and control-created calls; for other calls they stay 0.
  int32_t viewId = 0;     // "view_id" through the view's scope
  int32_t subViewId = 0;
  ControlRef control = nullptr;
  ControlRef subControl = nullptr;
  WindowRef window = nullptr;
  // Event class and kind are filled in for event calls, and commandID stays 0 when the event
  // carries no command.
  UInt32 eventClass = 0;
  UInt32 eventKind = 0;
  UInt32 commandID = 0;  // of a command event
  void* tolvRef = nullptr;
};

// A test calls Build, acts on the returned handle, and then inspects either the controls or the
// calls gathered in fCalls. Handles made here are disposed in TearDown, before the live objects
// are counted.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velto::platform::testing::Reset();
    velto::platform::testing::SetLoopIterationLimit(1000);
    SpecificInitializeVro();
    ResetEventTypeSpecsForTesting();
    // The dictionary is shared by all dialogs, so texts added by one test would otherwise replace
    // names in the next.
    CTolvDialog::ClearDictionary();
    CTolvDialog::InitializeTolv();
    CTolvDialog::ResetWidgetAliases();
  }

  void TearDown() override {
    // Disposal comes before the counts, so whatever is still alive is a leak. The counts in turn
    // are read before the final Reset, which could otherwise hide one.
    for (_opaque_tolv_ref* h : fDialogs) CTolvDialog::Dispose(h);
    fDialogs.clear();
    CTolvDialog::ClearDictionary();
    EXPECT_EQ(velto::platform::testing::LiveWindowCount(), 0u);
    EXPECT_EQ(velto::platform::testing::LiveControlCount(), 0u);
    EXPECT_EQ(velto::platform::testing::LiveHandlerCount(), 0u);
    EXPECT_EQ(velto::platform::testing::LiveIconCount(), 0u);
    velto::platform::testing::Reset();
  }

  // A static function can serve as the plain callback; params is the fixture pointer that Build
  // hands to BuildDialog. The result is that of fOnCall when a test has set it, otherwise 0.
  static uint32_t Record(uint32_t what, CDescriptor& data, void* params) {
    auto* self = static_cast<DialogTest*>(params);
    CallbackCall call;
    call.what = what;
    // The name may be absent, and a std::string must not be assigned from null.
    if (const char* name = data.get_str(kWhatKey)) call.className = name;
    if (what == kTolvCallbackWindowCreated || what == kTolvCallbackControlCreated) {
      call.viewId = data.get_int("view_id");
      call.subViewId = data.get_int("sub_view_id");
    }
    call.control = static_cast<ControlRef>(data.get_ptr(kPlatformControlKey));
    call.subControl = static_cast<ControlRef>(data.get_ptr(kPlatformSubControlKey));
    call.window = static_cast<WindowRef>(data.get_ptr(kPlatformWindowKey));
    call.tolvRef = data.get_ptr(kTolvRefKey);
    if (what == kTolvCallbackEvent) {
      // The descriptor holds a pointer to the EventRef, not the EventRef itself, hence the extra
      // dereference.
      EventRef event = *static_cast<EventRef*>(data.get_ptr(kPlatformEventRecordKey));
      call.eventClass = GetEventClass(event);
      call.eventKind = GetEventKind(event);
      HICommand command{};
      // Events without a command make this fail, which is expected and leaves commandID at 0.
      if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                            nullptr, &command) == noErr) {
        call.commandID = command.commandID;
      }
    }
    // Recording comes before the hook, so a hook that looks at fCalls already finds its own call
    // there. The hook receives the local copy, which stays valid even if nested calls make the
    // vector grow.
    self->fCalls.push_back(call);
    if (self->fOnCall) return self->fOnCall(call, data);
    return 0;
  }

  // A dialog of the text, made with the recording callback (or none) and built.
  _opaque_tolv_ref* Build(const std::string& definition, uint32_t flags = 0,
                          WindowRef parent = nullptr, bool withCallback = true) {
    _opaque_tolv_ref* h = Make(flags, parent, withCallback);
    CTolvDialog::AppendDefinition(h, definition.c_str());
    // The definition has to be appended before this. Passing the fixture here is what lets Record
    // find it again.
    fWindow = CTolvDialog::BuildDialog(h, this);
    return h;
  }

  // Makes a dialog without building it, for tests that need steps in between, and registers the
  // handle so that TearDown disposes of it.
  _opaque_tolv_ref* Make(uint32_t flags = 0, WindowRef parent = nullptr, bool withCallback = true) {
    TolvDialogInitRecord record{parent, flags, nullptr, withCallback ? &Record : nullptr, nullptr};
    _opaque_tolv_ref* h = CTolvDialog::Make(&record);
    fDialogs.push_back(h);
    return h;
  }

  // Tests that end a dialog early must go through here: a handle left in fDialogs would be
  // disposed a second time in TearDown.
  void Dispose(_opaque_tolv_ref* h) {
    CTolvDialog::Dispose(h);
    std::erase(fDialogs, h);
  }

  // Returns copies in the order the calls arrived, so index 1 is the second call of that kind.
  std::vector<CallbackCall> CallsOf(uint32_t what) const {
    std::vector<CallbackCall> found;
    for (const CallbackCall& call : fCalls) {
      if (call.what == what) found.push_back(call);
    }
    return found;
  }

  static CVroBox* Widget(_opaque_tolv_ref* h, uint16_t id) {
    return reinterpret_cast<CVroBox*>(CTolvDialog::FindWidget(h, id));
  }

  static velto::platform::testing::ControlInfo Info(_opaque_tolv_ref* h, uint16_t id) {
    return velto::platform::testing::InspectControl(CTolvDialog::GetPlatformControl(h, id));
  }

  static void SetString(_opaque_tolv_ref* h, uint16_t id, const char* value) {
    CDescriptor data;
    // A null value leaves the key out altogether, which lets a test tell an absent value from an
    // empty string.
    if (value != nullptr) data.set(kSetValueKey, value);
    EXPECT_TRUE(CTolvDialog::SetWidgetValue(h, id, data));
  }

  // The string a widget reports; "<none>" when it wrote nothing.
  static std::string StringOf(_opaque_tolv_ref* h, uint16_t id, bool honourCheckBox = false) {
    CDescriptor data;
    EXPECT_TRUE(CTolvDialog::GetWidgetValue(h, id, data, honourCheckBox));
    char* value = data.get_str(kGetValueStringKey);
    if (value == nullptr) return "<none>";
    std::string text = value;
    // The reported string is a new[] array owned by the reader, so it is freed once copied.
    delete[] value;
    return text;
  }

  std::vector<_opaque_tolv_ref*> fDialogs;
  std::vector<CallbackCall> fCalls;
  std::function<uint32_t(const CallbackCall&, CDescriptor&)> fOnCall;
  // Holds the window of the latest Build; an earlier dialog's window is overwritten.
  WindowRef fWindow = nullptr;
};

}  // namespace velto::tolv::test_support
