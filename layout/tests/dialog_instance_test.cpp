// A dialog as its client and its user meet it: built from a description, told of its window
// and controls, run modally through the simulated user, and gone after Dispose.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <sstream>
#include <stdexcept>

#include "generic/jep_logger.h"
#include "generic/testing/jep_logger_testing.h"
#include "layout/tests/support/dialog_test_fixture.h"
#include "platform/testing/system_testing.h"

namespace velto::tolv {
namespace {

using test_support::CallbackCall;
using test_support::DialogTest;
namespace user = velto::platform::testing;

// Ids 2 to 10 follow the order of declaration, and the row around the two buttons has none. Button
// 10 is the default and button 9 the cancel button; several tests count on both.
constexpr const char* kPreferences = R"(
  dialog(name: '$$$/test/prefs=Preferences', view_id: 1) {
    cluster(name: '$$$/t/k=Options', view_id: 2) {
      check_box(name: '$$$/t/k=Remember me', view_id: 3);
      radio_group(view_id: 4) {
        radio(name: '$$$/t/k=Small', view_id: 5, initial_value: 1);
        radio(name: '$$$/t/k=Large', view_id: 6);
      }
      slider(view_id: 7, width: 120, min_value: 0, max_value: 100, default_value: 30);
    }
    progress_bar(view_id: 8, width: 150, max_value: 10);
    group(placement: place_row) {
      button(name: '$$$/t/k=Cancel', view_id: 9, default_cancel: true);
      button(name: '$$$/t/k=OK', view_id: 10, default: true);
    }
  }
)";

constexpr uint16_t kOk = 10;
constexpr uint16_t kCancel = 9;

// The two helpers work as a pair: ClickWhenIdle makes the simulated user send commands, and
// AnswerCommands decides what the callback returns for them. This works because a control's
// command id equals its view id.
class DialogInstanceTest : public DialogTest {
 protected:
  // Clicks the button with the view id when the loop needs input.
  void ClickWhenIdle(_opaque_tolv_ref* h, std::vector<uint16_t> ids) {
    std::vector<std::function<void()>> actions;
    for (uint16_t id : ids) {
      // The handle and the id are captured by value because the script runs later, inside
      // CallbackLoop. The control is looked up at the moment of the click, not when the script is
      // set.
      actions.push_back([h, id] { user::Click(CTolvDialog::GetPlatformControl(h, id)); });
    }
    user::SetScript(std::move(actions));
  }

  // The callback answers a command event with the result given for its command id.
  void AnswerCommands(std::map<UInt32, uint32_t> answers) {
    // The returned number steers the loop: 1 passes the event on to the window, 2 finishes with
    // result 1, 3 cancels with result 0, and other values such as 0 or 7 count as handled and let
    // the loop continue. Events that are no command, and commands without an entry, are passed on.
    fOnCall = [answers](const CallbackCall& call, CDescriptor&) -> uint32_t {
      if (call.what != kTolvCallbackEvent || call.eventClass != kEventClassCommand) return 1;
      auto found = answers.find(call.commandID);
      return found != answers.end() ? found->second : 1;
    };
  }
};

TEST_F(DialogInstanceTest, BuildTellsTheCallbackOfTheWindowThenEachControlInDeclarationOrder) {
  _opaque_tolv_ref* h = Build(kPreferences);
  ASSERT_NE(fWindow, nullptr);
  EXPECT_EQ(CTolvDialog::GetPlatformWindow(h), fWindow);

  ASSERT_FALSE(fCalls.empty());
  EXPECT_EQ(fCalls.front().what, kTolvCallbackWindowCreated);
  EXPECT_EQ(fCalls.front().window, fWindow);
  EXPECT_EQ(fCalls.front().className, "dialog");
  // The dialog is announced through its window, so it has no entry among the controls that follow.
  EXPECT_EQ(CallsOf(kTolvCallbackWindowCreated).size(), 1u);

  std::vector<std::string> classes;
  std::vector<int32_t> ids;
  for (const CallbackCall& call : CallsOf(kTolvCallbackControlCreated)) {
    classes.push_back(call.className);
    // The row only groups its buttons: a widget without a control of its own.
    EXPECT_EQ(call.control == nullptr, call.className == "group") << call.className;
    EXPECT_EQ(call.subControl, nullptr) << call.className;
    // The row has no view id in the layout, so it is left out: ten class names are collected but
    // nine ids.
    if (call.className != "group") ids.push_back(call.viewId);
  }
  // A container comes before its children, as "cluster" comes before "check_box", so a callback
  // can count on the parent being there.
  EXPECT_EQ(classes,
            (std::vector<std::string>{"cluster", "check_box", "radio_group", "radio", "radio",
                                      "slider", "progress_bar", "group", "button", "button"}));
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));

  const user::WindowInfo window = user::InspectWindow(fWindow);
  EXPECT_EQ(window.title, "Preferences");
  EXPECT_EQ(window.windowClass, kMovableModalWindowClass);
  // Building does not show the window; that is left to CallbackLoop.
  EXPECT_FALSE(window.visible);
  EXPECT_EQ(window.defaultButton, CTolvDialog::GetPlatformControl(h, kOk));
  EXPECT_EQ(window.cancelButton, CTolvDialog::GetPlatformControl(h, kCancel));
}

// The view id serves three times: as command id, as the id half of the control id, and through the
// signature "Tolv" as a key for finding the control in its window. Callbacks that switch on
// commandID depend on the first.
TEST_F(DialogInstanceTest, ControlsCarryTheirViewIdAsCommandAndControlId) {
  _opaque_tolv_ref* h = Build(kPreferences);
  for (uint16_t id : {2, 3, 5, 7, 10}) {
    const user::ControlInfo info = Info(h, id);
    EXPECT_EQ(info.commandID, id);
    EXPECT_EQ(info.id.signature, FourCC("Tolv"));
    EXPECT_EQ(info.id.id, id);
    EXPECT_EQ(user::FindControlByID(fWindow, FourCC("Tolv"), id), info.control);
  }
}

TEST_F(DialogInstanceTest, EventResultsDecideHowTheLoopGoesOn) {
  struct Case {
    const char* what;
    std::vector<uint16_t> clicks;
    std::map<UInt32, uint32_t> answers;
    int32_t result;
  };
  // In the third case the click on Cancel is answered with 0, which keeps the loop running, and
  // the click on OK is then answered with 2, so the result is 1. The fourth case does the same
  // with 7 and ends with 3, giving 0.
  const Case cases[] = {
      {"finish", {kOk}, {{kOk, 2}}, 1},
      {"cancel", {kCancel}, {{kCancel, 3}}, 0},
      {"handled with 0, then finish", {kCancel, kOk}, {{kCancel, 0}, {kOk, 2}}, 1},
      {"handled with 7, then cancel", {kOk, kCancel}, {{kOk, 7}, {kCancel, 3}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fCalls.clear();
    _opaque_tolv_ref* h = Build(kPreferences);
    AnswerCommands(c.answers);
    ClickWhenIdle(h, c.clicks);
    EXPECT_EQ(CTolvDialog::CallbackLoop(h), c.result);
    // One event per click shows that a handled command is not delivered again and that the loop
    // takes no further input once it has ended.
    EXPECT_EQ(CallsOf(kTolvCallbackEvent).size(), c.clicks.size());
    Dispose(h);
  }
}

TEST_F(DialogInstanceTest, PassingAnEventOnLetsTheWindowHandleIt) {
  // Return is passed on by the callback, so the window's default handling clicks OK; the
  // command that click sends then finishes the loop.
  _opaque_tolv_ref* h = Build(kPreferences);
  AnswerCommands({{kOk, 2}});
  user::SetScript({[this] { user::PressKey(fWindow, user::kKeyReturn, '\r'); }});
  EXPECT_EQ(CTolvDialog::CallbackLoop(h), 1);
  const auto events = CallsOf(kTolvCallbackEvent);
  // The first event is the key, which AnswerCommands answers with 1 because it is no command. The
  // second is the command from OK, answered with 2.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].eventClass, kEventClassKeyboard);
  EXPECT_EQ(events[1].eventClass, kEventClassCommand);
  EXPECT_EQ(events[1].commandID, kOk);
  EXPECT_EQ(events[1].tolvRef, h);
}

TEST_F(DialogInstanceTest, BeforeShowCallComesOnceWhileTheWindowIsStillHidden) {
  _opaque_tolv_ref* h = Build(kPreferences);
  // Starts as true, so the check at the end fails if the call never comes.
  bool visibleAtCall = true;
  fOnCall = [&](const CallbackCall& call, CDescriptor&) -> uint32_t {
    if (call.what == kTolvCallbackBeforeShow) visibleAtCall = IsWindowVisible(fWindow);
    return call.what == kTolvCallbackEvent ? 2 : 0;
  };
  ClickWhenIdle(h, {kOk});
  // Drops the calls made during the build, so that front() is the first call of the loop.
  fCalls.clear();
  EXPECT_EQ(CTolvDialog::CallbackLoop(h), 1);
  EXPECT_EQ(CallsOf(kTolvCallbackBeforeShow).size(), 1u);
  EXPECT_EQ(fCalls.front().what, kTolvCallbackBeforeShow);
  EXPECT_FALSE(visibleAtCall);
}

// An exception must not travel through the platform's event dispatch. The handler turns it into
// eventInternalErr, and the loop keeps taking events until OK finishes it.
TEST_F(DialogInstanceTest, HandlerAnswersInternalErrorForAThrowingCallbackAndTheLoopGoesOn) {
  _opaque_tolv_ref* h = Build(kPreferences);
  int thrown = 0;
  fOnCall = [&](const CallbackCall& call, CDescriptor&) -> uint32_t {
    if (call.what != kTolvCallbackEvent) return 0;
    if (call.commandID == kCancel) {
      ++thrown;
      throw std::runtime_error("handler failed");
    }
    return call.commandID == kOk ? 2 : 1;
  };
  OSStatus status = noErr;
  // The command is sent by hand and not by a click, because SendEventToEventTarget returns the
  // handler's status while a click would hide it.
  user::SetScript({[&] {
                     EventRef command = nullptr;
                     CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &command);
                     HICommand cmd{};
                     cmd.commandID = kCancel;
                     SetEventParameter(command, kEventParamDirectObject, typeHICommand, sizeof(cmd),
                                       &cmd);
                     status = SendEventToEventTarget(command, GetWindowEventTarget(fWindow));
                     // Balances CreateEvent; the event belongs to the code that created it.
                     ReleaseEvent(command);
                   },
                   [&] { user::Click(CTolvDialog::GetPlatformControl(h, kOk)); }});
  EXPECT_EQ(CTolvDialog::CallbackLoop(h), 1);
  EXPECT_EQ(thrown, 1);
  EXPECT_EQ(status, eventInternalErr);
}

// A std::logic_error leaves CallbackLoop, unlike a thrown value of another kind. By then the loop
// must have undone its own setup, otherwise its handler would remain on a window that was never
// shown.
TEST_F(DialogInstanceTest, ThrowingBeforeShowLeavesTheLoopWithoutShowingOrLeavingAHandler) {
  _opaque_tolv_ref* h = Build(kPreferences);
  fOnCall = [](const CallbackCall& call, CDescriptor&) -> uint32_t {
    if (call.what == kTolvCallbackBeforeShow) throw std::logic_error("not now");
    return 0;
  };
  // Compared with the count before the loop, because the window may carry handlers of its own.
  const ItemCount handlersBefore = user::HandlerCountOn(GetWindowEventTarget(fWindow));
  EXPECT_THROW(CTolvDialog::CallbackLoop(h), std::logic_error);
  EXPECT_FALSE(IsWindowVisible(fWindow));
  EXPECT_EQ(user::HandlerCountOn(GetWindowEventTarget(fWindow)), handlersBefore);
}

TEST_F(DialogInstanceTest, WithAParentTheDialogRunsAsASheetAndIsHiddenAfterwards) {
  Rect bounds{100, 100, 400, 500};
  WindowRef host = nullptr;
  CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &host);
  ShowWindow(host);

  _opaque_tolv_ref* h = Build(kPreferences, 0, host);
  WindowRef parentSeen = nullptr;
  bool shownAsSheet = false;
  // Visibility and parent are read while an event is being handled, since the sheet is hidden
  // again by the time CallbackLoop returns.
  fOnCall = [&](const CallbackCall& call, CDescriptor&) -> uint32_t {
    if (call.what != kTolvCallbackEvent) return 0;
    const user::WindowInfo info = user::InspectWindow(fWindow);
    shownAsSheet = info.visible;
    parentSeen = info.sheetParent;
    return 2;
  };
  ClickWhenIdle(h, {kOk});
  EXPECT_EQ(CTolvDialog::CallbackLoop(h), 1);
  EXPECT_TRUE(shownAsSheet);
  EXPECT_EQ(parentSeen, host);
  EXPECT_FALSE(IsWindowVisible(fWindow));
  // The dialog goes before the window it was attached to.
  Dispose(h);
  DisposeWindow(host);
}

// The counterpart of the sheet case: a free-standing window is not hidden when its loop ends, so
// it stays on screen until the client calls Dispose.
TEST_F(DialogInstanceTest, WithoutAParentTheWindowStaysVisibleUntilDisposed) {
  _opaque_tolv_ref* h = Build(kPreferences);
  AnswerCommands({{kOk, 2}});
  ClickWhenIdle(h, {kOk});
  EXPECT_EQ(CTolvDialog::CallbackLoop(h), 1);
  const user::WindowInfo info = user::InspectWindow(fWindow);
  EXPECT_TRUE(info.visible);
  EXPECT_EQ(info.sheetParent, nullptr);
  Dispose(h);
  EXPECT_EQ(user::LiveWindowCount(), 0u);
}

TEST_F(DialogInstanceTest, BeforeMacOSXAParentStillGivesAFreeStandingWindow) {
  // 0x0922 is 9.2.2 in the Mac's packed version form. It is set before initialisation and before
  // the build, so that both meet the older system.
  user::SetSystemVersion(0x0922);
  SpecificInitializeVro();
  Rect bounds{100, 100, 400, 500};
  WindowRef host = nullptr;
  CreateNewWindow(kDocumentWindowClass, 0, &bounds, &host);
  _opaque_tolv_ref* h = Build(kPreferences, 0, host);
  AnswerCommands({{kOk, 2}});
  ClickWhenIdle(h, {kOk});
  EXPECT_EQ(CTolvDialog::CallbackLoop(h), 1);
  EXPECT_TRUE(IsWindowVisible(fWindow));
  // The parent passed to Build is ignored here, and the window behaves as if none had been given.
  EXPECT_EQ(user::InspectWindow(fWindow).sheetParent, nullptr);
  Dispose(h);
  DisposeWindow(host);
}

TEST_F(DialogInstanceTest,
       EveryLoopInstallsTheFourStandardTypesOnceAndAddedTypesReachLaterDialogs) {
  constexpr UInt32 kCustomClass = FourCC("cust");
  for (int run = 0; run < 3; ++run) {
    _opaque_tolv_ref* h = Build(kPreferences);
    // The custom type is added in the first run alone, and twice. The later runs can finish with 1
    // only if it is still in the list, and the repeated call must not make a second entry.
    if (run == 0) {
      CTolvDialog::AddEventForCallback(h, kCustomClass, 7);
      CTolvDialog::AddEventForCallback(h, kCustomClass, 7);
    }
    fOnCall = [&](const CallbackCall& call, CDescriptor&) -> uint32_t {
      // Only the custom event ends the loop with 2, so a run in which it does not arrive gives 0
      // and fails.
      return call.what == kTolvCallbackEvent && call.eventClass == kCustomClass ? 2 : 1;
    };
    user::SetScript({[this] {
      EventRef custom = nullptr;
      CreateEvent(nullptr, kCustomClass, 7, 0, 0, &custom);
      SendEventToEventTarget(custom, GetWindowEventTarget(fWindow));
      ReleaseEvent(custom);
    }});
    EXPECT_EQ(CTolvDialog::CallbackLoop(h), 1) << "run " << run;
    Dispose(h);
  }
  // Five entries are one custom type and four standard ones, after three loops. The custom type
  // comes first because the standard types are added by the loop, which runs after
  // AddEventForCallback.
  ASSERT_EQ(gEventTypeSpecs.size(), 5u);
  EXPECT_EQ(gEventTypeSpecs[0].eventClass, kCustomClass);
  EXPECT_EQ(gEventTypeSpecs[1].eventClass, kEventClassCommand);
  EXPECT_EQ(gEventTypeSpecs[2].eventClass, kEventClassKeyboard);
  EXPECT_EQ(gEventTypeSpecs[3].eventClass, kEventClassControl);
  EXPECT_EQ(gEventTypeSpecs[3].eventKind, 151u);
  EXPECT_EQ(gEventTypeSpecs[4].eventClass, kEventClassWindow);
  EXPECT_EQ(gEventTypeSpecs[4].eventKind, 72u);
}

TEST_F(DialogInstanceTest, ClosingTheWindowReachesTheCallback) {
  _opaque_tolv_ref* h = Build(kPreferences);
  fOnCall = [](const CallbackCall& call, CDescriptor&) -> uint32_t {
    return call.what == kTolvCallbackEvent && call.eventClass == kEventClassWindow ? 3 : 1;
  };
  user::SetScript({[this] { user::Close(fWindow); }});
  EXPECT_EQ(CTolvDialog::CallbackLoop(h), 0);
  // The callback answers the window event with 3, which ends the loop, so the close event is the
  // last one recorded.
  EXPECT_EQ(CallsOf(kTolvCallbackEvent).back().eventKind, 72u);
}

// The second call passes null as callback parameters. GetCallbackParams still giving the test
// object shows that the refusal comes before anything is stored.
TEST_F(DialogInstanceTest, ASecondBuildIsRefusedAndChangesNothing) {
  _opaque_tolv_ref* h = Build(kPreferences);
  CTolvDialog::SetVroVariable(h, "marker", 5);
  const std::size_t callsBefore = fCalls.size();
  // Caught by hand because the message is checked as well as the type.
  try {
    CTolvDialog::BuildDialog(h, nullptr);
    FAIL() << "second build accepted";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "You have already used this instance to create a dialog.");
  }
  EXPECT_EQ(fCalls.size(), callsBefore);
  EXPECT_EQ(CTolvDialog::GetPlatformWindow(h), fWindow);
  EXPECT_EQ(user::Windows().size(), 1u);
  EXPECT_EQ(Info(h, kOk).title, "OK");
  // The build scope keeps what the client set after the first build.
  auto* dialog = reinterpret_cast<CTolvInternal*>(h);
  EXPECT_EQ(dialog->GetCallbackParams(), this);
}

// The callback throws for view id 3, so the window and the widgets up to 3 exist while OK, which
// comes later, does not. Widget 3 can be found because it is entered before its callback runs.
TEST_F(DialogInstanceTest, AFailedBuildKeepsWhatWasCreatedUntilDisposeAndThenRefusesABuild) {
  fOnCall = [](const CallbackCall& call, CDescriptor&) -> uint32_t {
    if (call.what == kTolvCallbackControlCreated && call.viewId == 3) {
      throw std::logic_error("client refused");
    }
    return 0;
  };
  _opaque_tolv_ref* h = Make();
  CTolvDialog::AppendDefinition(h, kPreferences);
  EXPECT_THROW(CTolvDialog::BuildDialog(h, this), std::logic_error);
  ASSERT_NE(CTolvDialog::GetPlatformWindow(h), nullptr);
  EXPECT_NE(CTolvDialog::FindWidget(h, 3), nullptr);
  EXPECT_EQ(CTolvDialog::FindWidget(h, kOk), nullptr);
  // A failed build uses up the instance as a successful one does: the client has to dispose of it
  // and make a new one.
  EXPECT_THROW(CTolvDialog::BuildDialog(h, this), std::logic_error);
}

TEST_F(DialogInstanceTest, WithoutACallbackTheDialogIsBuiltSilentlyAndItsLoopEndsWithoutInput) {
  _opaque_tolv_ref* h = Build(kPreferences, 0, nullptr, false);
  EXPECT_NE(fWindow, nullptr);
  EXPECT_NE(CTolvDialog::GetPlatformControl(h, kOk), nullptr);
  EXPECT_TRUE(fCalls.empty());
  EXPECT_EQ(CTolvDialog::CallbackLoop(h), 0);
  // No click was scripted and no callback can end the loop, so it stops when the simulated user
  // reports once that there is no more input.
  EXPECT_EQ(user::NoMoreInputCount(), 1u);
}

// There are two ways to have no window: the dialog was never built, or its description has no
// dialog at the top. Both make the loop return 0 at once, before the call that precedes showing.
TEST_F(DialogInstanceTest, ALoopNeedsABuiltWindow) {
  _opaque_tolv_ref* unbuilt = Make();
  EXPECT_EQ(CTolvDialog::CallbackLoop(unbuilt), 0);
  _opaque_tolv_ref* windowless = Build("button(name: '$$$/t/k=alone');");
  EXPECT_EQ(fWindow, nullptr);
  EXPECT_EQ(CTolvDialog::CallbackLoop(windowless), 0);
  EXPECT_TRUE(CallsOf(kTolvCallbackBeforeShow).empty());
}

// The cluster is declared before check box 3, so it must be found when the callback for 3 runs.
// The dialog is made and built in separate steps because the callback needs the handle before the
// build starts.
TEST_F(DialogInstanceTest, ByIdOperationsAlreadyWorkWhileControlsAreBeingCreated) {
  _opaque_tolv_ref* h = Make();
  bool foundCluster = false;
  fOnCall = [&](const CallbackCall& call, CDescriptor&) -> uint32_t {
    if (call.what == kTolvCallbackControlCreated && call.viewId == 3) {
      foundCluster = CTolvDialog::FindWidget(h, 2) != nullptr;
    }
    return 0;
  };
  CTolvDialog::AppendDefinition(h, kPreferences);
  CTolvDialog::BuildDialog(h, this);
  EXPECT_TRUE(foundCluster);
}

TEST_F(DialogInstanceTest, FlagsOfTheInitRecordReachEveryWidget) {
  // The radio button sets check_box_aware to 0 itself, and that has to win over the flag in the
  // init record. The other controls leave the choice to the flag.
  constexpr const char* kFields = R"(
    dialog() {
      check_box(name: '$$$/t/k=Share', view_id: 3);
      radio(name: '$$$/t/k=Fixed', view_id: 4, check_box_aware: 0);
      slider(view_id: 5, width: 100, max_value: 10);
      button(name: '$$$/t/k=OK', view_id: 6);
    })";
  struct Case {
    uint32_t flags;
    bool companions;
    bool togglesActive;
  };
  // With the aware flag alone the check box and the slider get a companion check box. Read-only
  // mode disables both controls and also suppresses the companions, so in the last case, with both
  // flags set, there are still none.
  for (const Case& c : {Case{0, false, true}, Case{kTolvFlagCheckBoxAware, true, true},
                        Case{kTolvFlagReadOnlyMode, false, false},
                        Case{kTolvFlagReadOnlyMode | kTolvFlagCheckBoxAware, false, false}}) {
    SCOPED_TRACE(c.flags);
    _opaque_tolv_ref* h = Build(kFields, c.flags);
    EXPECT_EQ(Widget(h, 3)->GetSubCheckBox() != nullptr, c.companions);
    EXPECT_EQ(Widget(h, 5)->GetSubCheckBox() != nullptr, c.companions);
    EXPECT_EQ(Widget(h, 4)->GetSubCheckBox(), nullptr);
    EXPECT_EQ(Info(h, 3).active, c.togglesActive);
    EXPECT_EQ(Info(h, 5).active, c.togglesActive);
    // A push button is never disabled by read-only mode alone.
    EXPECT_TRUE(Info(h, 6).active);
    Dispose(h);
  }
}

// The layout sets variables named like internal data. The callback still runs and the root is
// still the button's real parent, so neither was taken from those numbers.
TEST_F(DialogInstanceTest, LayoutTextCannotForgeTheCallbackOrTheDialog) {
  // Numbers under these names once carried addresses; now they are plain variables.
  _opaque_tolv_ref* h = Build(R"(
    __callback = 4096; __callback_params = 8192; __tolvInternalObj = 12288;
    dialog(__tolvInternalObj: 777) { button(name: '$$$/t/k=OK', view_id: 10, __callback: 55); })");
  ASSERT_NE(fWindow, nullptr);
  const auto controls = CallsOf(kTolvCallbackControlCreated);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].viewId, 10);
  EXPECT_EQ(reinterpret_cast<CTolvInternal*>(h)->GetRoot(), Widget(h, 10)->GetParent());

  // Without a registered callback, the number 1 under __callback must not be taken for one and
  // called.
  _opaque_tolv_ref* silent =
      Build("__callback = 1; dialog() { button(name: '$$$/t/k=OK'); }", 0, nullptr, false);
  EXPECT_NE(CTolvDialog::GetPlatformWindow(silent), nullptr);
}

// The keys are registered before the build, so that the widget scopes made during it carry them.
// Button B leaves help_topic out and reads null, which also shows that the value of its sibling A
// does not leak into it.
TEST_F(DialogInstanceTest, CustomKeysReachEveryWidgetScope) {
  _opaque_tolv_ref* h = Make();
  CTolvDialog::RegisterCustomVroKey(h, "help_topic");
  CTolvDialog::RegisterCustomVroKey(h, "weight");
  std::vector<std::string> topics;
  std::vector<int32_t> weights;
  fOnCall = [&](const CallbackCall& call, CDescriptor& data) -> uint32_t {
    if (call.what == kTolvCallbackControlCreated) {
      const char* topic = data.get_str("help_topic");
      topics.push_back(topic != nullptr ? topic : "<none>");
      weights.push_back(data.get_int("weight"));
    }
    return 0;
  };
  CTolvDialog::AppendDefinition(h, R"(
    dialog() {
      button(name: '$$$/t/k=A', help_topic: 'first', weight: 3);
      button(name: '$$$/t/k=B', weight: 4);
    })");
  CTolvDialog::BuildDialog(h, this);
  EXPECT_EQ(topics, (std::vector<std::string>{"first", "<none>"}));
  EXPECT_EQ(weights, (std::vector<int32_t>{3, 4}));
}

TEST_F(DialogInstanceTest, TheLanguageInfoReachesTheBuildAndEveryWidgetScope) {
  // A missing language info has to arrive as an empty text, not as an absent variable, so the null
  // case expects "".
  for (const char* info : {"he_IL", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(info != nullptr ? info : "none");
    TolvDialogInitRecord record{nullptr, 0, nullptr, &Record, info};
    _opaque_tolv_ref* h = CTolvDialog::Make(&record);
    // Make is called directly because the record has to carry the language info, so the handle is
    // added to the fixture's list by hand.
    fDialogs.push_back(h);
    CTolvDialog::RegisterCustomVroKey(h, "help_topic");
    std::vector<std::string> own;
    std::vector<std::string> computed;
    fOnCall = [&](const CallbackCall& call, CDescriptor& data) -> uint32_t {
      if (call.what == kTolvCallbackControlCreated) {
        const char* text = data.get_str("__languageInfo");
        own.push_back(text != nullptr ? text : "<none>");
        const char* topic = data.get_str("help_topic");
        computed.push_back(topic != nullptr ? topic : "<none>");
      }
      return 0;
    };
    // The layout text reads it while the dialog is built; each widget's own scope holds it.
    CTolvDialog::AppendDefinition(h, R"(
      dialog() {
        button(name: '$$$/t/k=A', help_topic: __languageInfo);
        cluster(name: '$$$/t/k=B') { check_box(name: '$$$/t/k=C'); }
      })");
    ASSERT_NE(CTolvDialog::BuildDialog(h, this), nullptr);
    const std::string expected = info != nullptr ? info : "";
    // Three controls report the value: the button, the cluster and the check box inside it. The
    // nested one shows that depth makes no difference.
    EXPECT_EQ(own, std::vector<std::string>(3, expected));
    ASSERT_FALSE(computed.empty());
    // Button A comes first and is the one widget that sets help_topic, so its value shows what the
    // layout expression read during the build.
    EXPECT_EQ(computed[0], expected);
    Dispose(h);
  }
}

TEST_F(DialogInstanceTest, ATextThatIsNoDictionaryLiteralShowsEmptyAndIsLoggedOnce) {
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array, and
  // afterwards it holds the real directory.
  char pattern[] = "/tmp/velto-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path log = std::filesystem::path(pattern) / "jep.log";
  velto::jep::testing::SetLogPath(log.c_str());
  JEP_Logger_Start();
  // "Known" has no $$$ prefix but is now a dictionary entry, so button 5 shows "Bekannt" and
  // causes no log line.
  CTolvDialog::PopulateDictionary(std::list<std::string>{"Known=Bekannt"});
  _opaque_tolv_ref* h = Build(R"(
    dialog() {
      button(name: 'Next', view_id: 3);
      button(name: '$$$/t/ok=OK', view_id: 4);
      button(name: 'Known', view_id: 5);
      popup(view_id: 6, items: 'Red{r};Green{g}');
      static_text_enum(view_id: 7, name: '$$$/t/c=Colour', items: 'Blue{b}');
      static_text(view_id: 8, name: '$$/t/typo=Typo');
      button_popup(view_id: 9, name: '$$$/t/go=Go', items: '$$$/t/i=A{a};B{b}');
    })");
  // The second lookup meets the same bad texts again. There must still be one line for each of
  // them.
  CTolvDialog::UpdateDialogText(h);  // every text is looked up again
  JEP_Logger_End();
  velto::jep::testing::ResetLogger();

  EXPECT_EQ(Info(h, 3).title, "");
  EXPECT_EQ(Info(h, 4).title, "OK");
  EXPECT_EQ(Info(h, 5).title, "Bekannt");
  EXPECT_TRUE(Info(h, 6).menuItems.empty());
  EXPECT_EQ(Info(h, 8).text, "");
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Cleaned up before the line checks, so that a failing count does not leave the directory
  // behind.
  std::filesystem::remove_all(pattern);
  // The four bad texts come in the order of the layout. "$$/t/typo=Typo" is among them because it
  // has two dollar signs instead of three, while the popup button's items start with $$$ and are
  // accepted.
  const std::string named[] = {
      "Tolv: the name text \"Next\" is no dictionary literal",
      "Tolv: the items text \"Red{r};Green{g}\" is no dictionary literal",
      "Tolv: the items text \"Blue{b}\" is no dictionary literal",
      "Tolv: the name text \"$$/t/typo=Typo\" is no dictionary literal",
  };
  // Stops the test on a wrong count, since the loop below uses the same index for both arrays.
  ASSERT_EQ(lines.size(), std::size(named));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(named[i]), std::string::npos) << lines[i];
  }
}

// A syntax error and a null text both give false without throwing. The checks that follow make
// sure that even the good text opened no window and called no callback.
TEST_F(DialogInstanceTest, VerifyingChecksTheTextWithoutMakingAnything) {
  _opaque_tolv_ref* h = Make();
  EXPECT_TRUE(CTolvDialog::VerifyDefinition(h, kPreferences));
  EXPECT_FALSE(CTolvDialog::VerifyDefinition(h, "dialog() { button( }"));
  EXPECT_FALSE(CTolvDialog::VerifyDefinition(h, static_cast<const char*>(nullptr)));
  EXPECT_TRUE(user::Windows().empty());
  EXPECT_TRUE(fCalls.empty());
  EXPECT_EQ(CTolvDialog::GetPlatformWindow(h), nullptr);
}

TEST_F(DialogInstanceTest, VariablesSetByTheClientFeedTheDescriptionAndTheBuildsVariablesGo) {
  _opaque_tolv_ref* h = Make();
  // Set before the build, because the layout uses ok_title and ok_id as bare names and reads them
  // while the button is made.
  CTolvDialog::SetVroVariable(h, "ok_title", "$$$/t/go=Go");
  CTolvDialog::SetVroVariable(h, "ok_id", 42);
  CTolvDialog::AppendDefinition(h, "dialog() { button(name: ok_title, view_id: ok_id); }");
  CTolvDialog::BuildDialog(h, this);
  EXPECT_EQ(Info(h, 42).title, "Go");
  // The client's ok_id can still be used in a description after the build has ended.
  EXPECT_TRUE(CTolvDialog::VerifyDefinition(h, "dialog(width: ok_id) { }"));
  auto* dialog = reinterpret_cast<CTolvInternal*>(h);
  // The definition holds what was appended and nothing more; the text just verified was not added
  // to it.
  EXPECT_EQ(dialog->GetDefinition(), "dialog() { button(name: ok_title, view_id: ok_id); }");
}

}  // namespace
}  // namespace velto::tolv
