// The pane host as a wizard's user meets it: a real dialog built from a layout description,
// driven through the simulated user, with panes that journal what the host asks of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/dialog/tolv_dialog.h"
#include "layout/text/platform_gates.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/user.h"
#include "support/scripted_workflow.h"
#include "wizard/multi_pane_wf_engine.h"
#include "wizard/tolv_multi_pane_wf_host_dialog.h"
#include "wizard/workflow.h"

namespace velto {
namespace {

namespace user = velto::platform::testing;
using velto::testing::Journal;
using velto::testing::StoredWorkFlowContext;

constexpr const char* kLayout = R"(
  dialog(name: '$$$/test/wizard=Wizard', view_id: 1) {
    group(placement: place_row) {
      button(name: '$$$/t/k=Back', view_id: 2);
      button(name: '$$$/t/k=Next', view_id: 3);
      button(name: '$$$/t/k=Pass', view_id: 4);
      button(name: '$$$/t/k=Odd', view_id: 5);
      button(name: '$$$/t/k=Boom', view_id: 6);
    }
  }
)";
// The view ids of the buttons in kLayout. ClickOn finds a button by this id, and the click reaches
// the pane as a command whose commandID is the same number, so layout and enum must change
// together.
enum : uint16_t { kBack = 2, kNext = 3, kPass = 4, kOdd = 5, kBoom = 6 };

// Commands become names: Back and Next their transitions, Pass the pass-up answer, Odd a
// name no state knows, Boom a failure. Everything else gets the default answers.
class JournalPane : public TolvMultiPaneWFPane {
 public:
  // The panes of a test share one journal, which makes the order of calls between them visible. It
  // must outlive them.
  JournalPane(std::string name, Journal& journal) : fName(std::move(name)), fJournal(journal) {}

  // Dereferences the event before checking anything, so unlike the base method it needs a non-null
  // one. Commands with another id leave the switch and get the base answer, as do events of other
  // classes, the close box among them.
  std::string MacEventHandler(EventRef* event) override {
    HICommand command{};
    if (GetEventClass(*event) == kEventClassCommand &&
        GetEventParameter(*event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                          nullptr, &command) == noErr) {
      switch (command.commandID) {
        case kBack:
          return kTransitionGoBack;
        case kNext:
          return "Next";
        case kPass:
          return kTolvPassUpEventChain;
        case kOdd:
          return "NoSuchTransition";
        case kBoom:
          throw std::runtime_error("pane failure");
      }
    }
    return TolvMultiPaneWFPane::MacEventHandler(event);
  }
  // Adds " (bare)" when the dialog or the context is not yet set. The expected journals say plain
  // "setup A", so comparing them also proves that the host hands both over before the call.
  void SetupTolvPane() override {
    fJournal.push_back("setup " + fName +
                       (fDialog != nullptr && fContext != nullptr ? "" : " (bare)"));
  }
  void CleanupTolvPane() override { fJournal.push_back("cleanup " + fName); }

 private:
  std::string fName;
  Journal& fJournal;
};

// A workflow whose host and engine live from SetupWorkFlow to CleanupWorkFlow. The graph function
// fills the engine once both exist, so a test can describe its own graph without a subclass.
class HostWorkFlow : public T_WorkFlow {
 public:
  using Graph = std::function<void(T_MultiPaneWFEngine&)>;
  HostWorkFlow(T_WorkFlowContext* context, std::string layout, Graph graph)
      : T_WorkFlow(context), fLayout(std::move(layout)), fGraph(std::move(graph)) {}
  void SetupWorkFlow() override {
    fHost = std::make_unique<TolvMultiPaneWFHostDialog>(fLayout);
    // The engine is made from a reference to the host, so the host is built first and, in
    // CleanupWorkFlow, goes last.
    fOwnEngine = std::make_unique<T_MultiPaneWFEngine>(*fHost);
    fEngine = fOwnEngine.get();
    fGraph(*fOwnEngine);
  }
  void CleanupWorkFlow() override {
    fEngine = nullptr;
    fOwnEngine.reset();
    fHost.reset();
  }
  TolvMultiPaneWFHostDialog* Host() const { return fHost.get(); }
  short State() const { return fOwnEngine ? fOwnEngine->GetCurrentState() : kNoState; }

 private:
  std::string fLayout;
  Graph fGraph;
  std::unique_ptr<TolvMultiPaneWFHostDialog> fHost;
  std::unique_ptr<T_MultiPaneWFEngine> fOwnEngine;
};

OSStatus CountCommand(EventHandlerCallRef, EventRef, void* userData) {
  // Only counts: with eventNotHandledErr the command stays unhandled.
  ++*static_cast<int*>(userData);
  return eventNotHandledErr;
}

class MultiPaneHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    user::SetLoopIterationLimit(1000);
    tolv::SpecificInitializeVro();
    tolv::ResetEventTypeSpecsForTesting();
    tolv::CTolvDialog::ClearDictionary();
    tolv::CTolvDialog::InitializeTolv();
    // Commands that get past the dialog's handler reach the application.
    EventTypeSpec spec{kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetApplicationEventTarget(), NewEventHandlerUPP(CountCommand), 1, &spec,
                        &fCommandsPassedOn, &fAppHandler);
  }
  void TearDown() override {
    // Removed first, because this handler would itself show up in the count of live handlers
    // below. The counts show that a run gave back its windows, controls and handlers, so they are
    // read before Reset.
    RemoveEventHandler(fAppHandler);
    tolv::CTolvDialog::ClearDictionary();
    EXPECT_EQ(user::LiveWindowCount(), 0u);
    EXPECT_EQ(user::LiveControlCount(), 0u);
    EXPECT_EQ(user::LiveHandlerCount(), 0u);
    user::Reset();
  }

  // Panes A, B, C on states 1, 2, 3: Next leads on and from C to the finishing state, Back
  // leads back, the close box cancels.
  void LinearGraph(T_MultiPaneWFEngine& engine) {
    // Pressing Next three times leads from 1 through 2 and 3 to kFinishState; state 1 has no way
    // back. Tests vary this graph by registering or removing single transitions afterwards.
    engine.RegisterTransition(1, 2, "Next");
    engine.RegisterTransition(2, 3, "Next");
    engine.RegisterTransition(3, kFinishState, "Next");
    engine.RegisterTransition(2, 1, kTransitionGoBack);
    engine.RegisterTransition(3, 2, kTransitionGoBack);
    for (short state : {1, 2, 3}) engine.RegisterTransition(state, kCancelState, kTolvCloseWindow);
    for (short state : {1, 2, 3}) {
      // State 1 gets fPanes[0], which is A. The property is a bare pointer, so ownership stays
      // with the fixture.
      engine.RegisterStateProperty(state, kPropertyKeyPaneObject,
                                   ToStatePropertyValue(fPanes[state - 1].get()));
    }
    engine.fStartState = 1;
  }

  // Runs the workflow while the user performs the steps, each recorded with the state after it.
  long RunWith(HostWorkFlow::Graph graph, std::vector<std::function<void(WindowRef)>> steps,
               bool demo = false, const char* layout = kLayout) {
    HostWorkFlow workflow(&fContext, layout, std::move(graph));
    std::vector<std::function<void()>> actions;
    for (auto& step : steps) {
      actions.push_back([this, &workflow, step] {
        // The window is asked for when the step runs, since there is no host before SetupWorkFlow.
        step(workflow.Host()->GetWindow());
        // Written after the step, so the cleanup and setup entries a click causes come before the
        // state it led to.
        fJournal.push_back("-- now " + std::to_string(workflow.State()));
      });
    }
    user::SetScript(std::move(actions));
    return workflow.Run(demo);
  }

  static std::function<void(WindowRef)> ClickOn(uint16_t id) {
    return [id](WindowRef window) {
      ASSERT_EQ(user::Click(user::FindControlByID(window, FourCC("Tolv"), id)), noErr);
    };
  }
  static std::function<void(WindowRef)> CloseBox() {
    return [](WindowRef window) { user::Close(window); };
  }

  // Declared before the panes, which take a reference to it when they are built and are destroyed
  // before it.
  Journal fJournal;
  StoredWorkFlowContext fContext;
  std::unique_ptr<JournalPane> fPanes[3] = {std::make_unique<JournalPane>("A", fJournal),
                                            std::make_unique<JournalPane>("B", fJournal),
                                            std::make_unique<JournalPane>("C", fJournal)};
  int fCommandsPassedOn = 0;
  EventHandlerRef fAppHandler = nullptr;
};

TEST_F(MultiPaneHostTest, EveryTransitionCleansUpTheOldPaneBeforeSettingUpTheNew) {
  const long result =
      RunWith([this](T_MultiPaneWFEngine& e) { LinearGraph(e); },
              {ClickOn(kNext), ClickOn(kNext), ClickOn(kBack), ClickOn(kNext), ClickOn(kNext)});
  // The states are 2, 3, 2, 3 and then 32752, which is kFinishState (0x7FF0). That state has no
  // pane, so the last "cleanup C" has no setup after it. A finished run answers 1, a cancelled one
  // 0.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(fJournal, (Journal{"setup A", "cleanup A", "setup B", "-- now 2", "cleanup B",
                               "setup C", "-- now 3", "cleanup C", "setup B", "-- now 2",
                               "cleanup B", "setup C", "-- now 3", "cleanup C", "-- now 32752"}));
  EXPECT_EQ(fCommandsPassedOn, 0);
  EXPECT_EQ(user::NoMoreInputCount(), 0u);
  // The run disposed of its dialog.
  EXPECT_EQ(user::LiveWindowCount(), 0u);
}

// Each case clicks one button in state 1 and then closes the window. The pane's answer decides two
// separate things: whether the command goes on to the application's handler, and whether the state
// moves. LinearGraph lets states 1 and 2 both cancel, so every case ends in kCancelState.
TEST_F(MultiPaneHostTest, AnswersDecideWhetherTheEventGoesOnAndWhetherTheStateMoves) {
  struct Case {
    const char* what;
    uint16_t button;
    short stateAfter;
    int passedOn;
  };
  const Case cases[] = {
      {"pass-up answer: the command reaches the next handler", kPass, 1, 1},
      {"a name no transition has: consumed, state kept", kOdd, 1, 0},
      {"a pane that throws: the wizard stays where it is", kBoom, 1, 0},
      {"a real transition: consumed, state moved", kNext, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fJournal.clear();
    fCommandsPassedOn = 0;
    // The user then closes the window, which cancels.
    const long result = RunWith([this](T_MultiPaneWFEngine& e) { LinearGraph(e); },
                                {ClickOn(c.button), CloseBox()});
    EXPECT_EQ(result, 0);
    ASSERT_GE(fJournal.size(), 2u);
    // Searched for rather than compared by position, because the cases write different numbers of
    // entries before it: kOdd only "setup A", kNext also "cleanup A" and "setup B".
    EXPECT_NE(std::find(fJournal.begin(), fJournal.end(), "-- now " + std::to_string(c.stateAfter)),
              fJournal.end());
    EXPECT_EQ(fCommandsPassedOn, c.passedOn);
    EXPECT_EQ(fJournal.back(), "-- now " + std::to_string(kCancelState));
  }
}

TEST_F(MultiPaneHostTest, TheCloseBoxCancelsOnlyWhereTheWorkflowSaysSo) {
  // Without a close transition in state 1 the close is consumed and the window stays open.
  auto graph = [this](T_MultiPaneWFEngine& e) {
    LinearGraph(e);
    e.UnRegisterTransition(1, kTolvCloseWindow);
  };
  // The pane still answers the first close with kTolvCloseWindow, but state 1 has no transition of
  // that name, so "-- now 1" follows with no cleanup. In state 2 the same answer leads to 32753,
  // kCancelState.
  long result = RunWith(graph, {CloseBox(), ClickOn(kNext), CloseBox()});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fJournal, (Journal{"setup A", "-- now 1", "cleanup A", "setup B", "-- now 2",
                               "cleanup B", "-- now 32753"}));
  EXPECT_EQ(user::NoMoreInputCount(), 0u);
}

TEST_F(MultiPaneHostTest, AStateWithoutAPaneLetsEveryEventPass) {
  auto graph = [this](T_MultiPaneWFEngine& e) {
    LinearGraph(e);
    e.UnregisterStateProperty(2, kPropertyKeyPaneObject);
  };
  // Nothing can leave state 2 now: the user runs out of actions there.
  long result = RunWith(graph, {ClickOn(kNext), ClickOn(kNext), ClickOn(kPass), CloseBox()});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fJournal,
            (Journal{"setup A", "cleanup A", "-- now 2", "-- now 2", "-- now 2", "-- now 2"}));
  // Pane A consumes the first Next. In state 2 the second Next and Pass both go on, even though
  // state 2 has a "Next" transition, because there is no pane to name it. The close is not
  // counted, as the handler is installed for commands only.
  EXPECT_EQ(fCommandsPassedOn, 2);
  EXPECT_EQ(user::NoMoreInputCount(), 1u);
}

TEST_F(MultiPaneHostTest, ATransitionToItselfCleansUpAndSetsUpTheSamePane) {
  auto graph = [this](T_MultiPaneWFEngine& e) {
    LinearGraph(e);
    // Replaces the transition from 1 to 2. T_StateMachine has no special case for equal states, so
    // A is cleaned up and set up again.
    e.RegisterTransition(1, 1, "Next");
  };
  RunWith(graph, {ClickOn(kNext), CloseBox()});
  EXPECT_EQ(fJournal,
            (Journal{"setup A", "cleanup A", "setup A", "-- now 1", "cleanup A", "-- now 32753"}));
}

TEST_F(MultiPaneHostTest, BackIsReAimedAtTheStateTheWizardCameFrom) {
  auto graph = [this](T_MultiPaneWFEngine& e) {
    LinearGraph(e);
    e.RegisterTransition(1, 3, "Express");
    e.RegisterTransition(1, 3, "Next");  // replaces 1 -> 2: Next now skips B
  };
  // LinearGraph sends Back from 3 to 2, yet here it must lead to 1: entering 3 from 1 changes
  // where Back goes. B therefore never appears in the journal.
  RunWith(graph, {ClickOn(kNext), ClickOn(kBack), CloseBox()});
  EXPECT_EQ(fJournal, (Journal{"setup A", "cleanup A", "setup C", "-- now 3", "cleanup C",
                               "setup A", "-- now 1", "cleanup A", "-- now 32753"}));
}

TEST_F(MultiPaneHostTest, DemoModeStepsThroughEveryPaneWhateverTheUserDoes) {
  // The final true turns demo mode on. Odd would otherwise keep state 1, and Back would lead from
  // 2 to 1, but each click moves one step along Next: 2, 3, then kFinishState.
  const long result = RunWith([this](T_MultiPaneWFEngine& e) { LinearGraph(e); },
                              {ClickOn(kOdd), ClickOn(kBack), ClickOn(kNext)}, true);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(fJournal, (Journal{"setup A", "cleanup A", "setup B", "-- now 2", "cleanup B",
                               "setup C", "-- now 3", "cleanup C", "-- now 32752"}));
}

TEST_F(MultiPaneHostTest, PanesGetTheDialogAndTheContextOnEveryEntry) {
  TolvMultiPaneWFPane* seen = nullptr;
  RunWith([this](T_MultiPaneWFEngine& e) { LinearGraph(e); },
          {[&](WindowRef window) {
             // The checks run inside the step because the dialog and its window exist only during
             // the run. Setting `seen` records that the step ran at all, which is tested
             // afterwards.
             seen = fPanes[0].get();
             EXPECT_EQ(tolv::CTolvDialog::GetPlatformWindow(seen->GetDialog()), window);
             EXPECT_EQ(seen->GetContext(), &fContext);
             EXPECT_TRUE(user::InspectWindow(window).visible);
             EXPECT_EQ(user::InspectWindow(window).sheetParent, nullptr);
           },
           CloseBox()});
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(fJournal.front(), "setup A");
}

TEST_F(MultiPaneHostTest, CallsOutsideTheEventLoopAreAnsweredPassOn) {
  // The callback is static and gets its host through the last argument, which lets the test call
  // it directly on a host that was never run.
  TolvMultiPaneWFHostDialog host("");
  tolv::CDescriptor data;
  for (uint32_t what : {tolv::kTolvCallbackBeforeShow, tolv::kTolvCallbackWindowCreated,
                        tolv::kTolvCallbackControlCreated, tolv::kTolvCallbackEvent}) {
    // No pane yet: even an event passes on.
    EXPECT_EQ(TolvMultiPaneWFHostDialog::WorkFlowTolvCallback(what, data, &host),
              tolv::kTolvEventPassOn);
  }
}

TEST_F(MultiPaneHostTest, ABadLayoutFailsTheRunWithTheLayoutEnginesError) {
  // The unclosed "dialog(" makes Run throw instead of answering a number. The empty journal shows
  // that no pane was set up before the failure.
  HostWorkFlow workflow(&fContext, "dialog(", [this](T_MultiPaneWFEngine& e) { LinearGraph(e); });
  EXPECT_THROW(workflow.Run(false), std::logic_error);
  EXPECT_TRUE(fJournal.empty());
}

// Two panes of a wizard, each a cluster that its pane shows while its state is current.
constexpr const char* kPanesLayout = R"(
  dialog(name: '$$$/test/wizard=Wizard', view_id: 1) {
    group(view_id: 5, placement: place_offscreen) {
      cluster(name: '$$$/t/a=Welcome', view_id: 10, width: 240) {
        static_text(name: '$$$/t/w=Hello', view_id: 11, width: 100);
      }
      cluster(name: '$$$/t/b=Details', view_id: 20, width: 240, visible: false) {
        check_box(name: '$$$/t/c=Remember', view_id: 23);
        edit_text(view_id: 21, width: 150, height: 22);
        edit_text(view_id: 22, width: 150, height: 22);
      }
    }
    group(placement: place_row) {
      button(name: '$$$/t/k=Back', view_id: 2);
      button(name: '$$$/t/k=Next', view_id: 3);
    }
  }
)";

// Also shows its cluster on setup and hides it on cleanup. Because the old pane is cleaned up
// before the new one is set up, the two clusters are not visible together.
class ShowingPane : public JournalPane {
 public:
  ShowingPane(std::string name, Journal& journal, uint16_t cluster)
      : JournalPane(std::move(name), journal), fCluster(cluster) {}
  void SetupTolvPane() override {
    JournalPane::SetupTolvPane();
    tolv::CTolvDialog::ShowWidget(fDialog, fCluster);
  }
  void CleanupTolvPane() override {
    tolv::CTolvDialog::HideWidget(fDialog, fCluster);
    JournalPane::CleanupTolvPane();
  }

 private:
  uint16_t fCluster;
};

TEST_F(MultiPaneHostTest, AShownPaneGivesTheFocusToItsFirstField) {
  ShowingPane welcome("A", fJournal, 10), details("B", fJournal, 20);
  auto graph = [&](T_MultiPaneWFEngine& e) {
    e.RegisterTransition(1, 2, "Next");
    e.RegisterTransition(2, 1, kTransitionGoBack);
    e.RegisterTransition(1, kCancelState, kTolvCloseWindow);
    e.RegisterTransition(2, kCancelState, kTolvCloseWindow);
    e.RegisterStateProperty(1, kPropertyKeyPaneObject, ToStatePropertyValue(&welcome));
    e.RegisterStateProperty(2, kPropertyKeyPaneObject, ToStatePropertyValue(&details));
    e.fStartState = 1;
  };
  auto field = [](WindowRef window, uint16_t id) {
    return user::FindControlByID(window, FourCC("Tolv"), id);
  };
  std::vector<std::string> texts;
  auto type = [](const char* text) {
    return [text](WindowRef window) { ASSERT_EQ(user::Type(window, text), noErr); };
  };
  auto tab = [](WindowRef window) { user::PressKey(window, user::kKeyTab, '\t'); };
  auto read = [&](WindowRef window) {
    texts.push_back(user::InspectControl(field(window, 21)).text + "|" +
                    user::InspectControl(field(window, 22)).text);
  };
  // The Welcome cluster holds only static text, so the window must have no focus while it shows,
  // also when Back returns to it.
  auto noFocus = [](WindowRef window) {
    EXPECT_EQ(user::InspectWindow(window).focus, nullptr) << "the welcome pane takes no typing";
  };
  // No click into a field: the person types as soon as the pane shows.
  RunWith(graph,
          {noFocus, ClickOn(kNext), type("Ada"), tab, type("x"), read, ClickOn(kBack), noFocus,
           ClickOn(kNext), type("!"), read, CloseBox()},
          false, kPanesLayout);
  // Shown again, the pane's first field has the focus with its text selected, as Tab leaves it.
  EXPECT_EQ(texts, (std::vector<std::string>{"Ada|x", "!|x"}));
}

// Tests a pane with no dialog, context or engine around it. Class and kind must both match for
// kTolvCloseWindow, so the next kind in the window class still passes up.
TEST(TolvMultiPaneWFPaneTest, TheDefaultPaneAnswersTheCloseBoxAndPassesEverythingElseUp) {
  struct Case {
    UInt32 eventClass;
    UInt32 kind;
    const char* answer;
  };
  const Case cases[] = {
      {kEventClassWindow, kEventWindowClose, kTolvCloseWindow},
      {kEventClassWindow, kEventWindowClose + 1, kTolvPassUpEventChain},
      {kEventClassCommand, kEventCommandProcess, kTolvPassUpEventChain},
      {kEventClassKeyboard, kEventRawKeyDown, kTolvPassUpEventChain},
  };
  TolvMultiPaneWFPane pane;
  for (const Case& c : cases) {
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, c.eventClass, c.kind, 0, kEventAttributeNone, &event), noErr);
    tolv::CDescriptor data;
    // The descriptor holds the address of the local EventRef, not the reference itself, so `event`
    // must stay in place and unreleased until the handler returns.
    data.set(tolv::kPlatformEventRecordKey, static_cast<const void*>(&event));
    EXPECT_EQ(pane.TolvEventHandler(7, data), c.answer);
    ReleaseEvent(event);
  }
  // Neither a descriptor without an event record nor a null event is an error; both get the
  // pass-up answer.
  tolv::CDescriptor empty;
  EXPECT_EQ(pane.TolvEventHandler(0, empty), kTolvPassUpEventChain);
  EXPECT_EQ(pane.MacEventHandler(nullptr), kTolvPassUpEventChain);
}

}  // namespace
}  // namespace velto
