/*
 * Drives the state machine on its own, without an engine or dialog: tests register transitions and
 * properties, start the machine, move it by name, then check the resulting state and the journal.
 * The fixture's delegates write to one shared journal, so a single list gives the order of calls
 * across them. They reach the machine as property values under kPropertyKeyActionDelegate, set
 * either for one state or for kAllStates as the default. Each journal line carries the current
 * state at the time of the call, which shows whether an action ran before or after the state
 * changed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/recording_delegate.h"
#include "wizard/state_machine.h"

namespace velto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::RecordingDelegate;

class StateMachineTest : public ::testing::Test {
 protected:
  // Must be declared ahead of the delegates, which keep a reference to it. The machine comes last
  // and so is destroyed first, while the delegates it points to still exist.
  Journal journal;
  RecordingDelegate fallback{"all", journal};
  RecordingDelegate own{"own", journal};
  T_StateMachine machine;
};

TEST_F(StateMachineTest, ANewMachineHasNoStateAndGoesNowhere) {
  // With a default delegate in place, any action run by mistake would leave a line, so the empty
  // journal means something. The last check also shows that a default property does not count as a
  // registered state.
  machine.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, fallback.AsProperty());
  EXPECT_EQ(machine.GetCurrentState(), kNoState);
  for (const char* name : {"Next", "", "GoBackToPreviousWorkFlowState"}) {
    EXPECT_FALSE(machine.WillTransit(name)) << name;
    EXPECT_EQ(machine.Transit(name), kNoState) << name;
  }
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_THAT(machine.GetRegisteredStates(), IsEmpty());
}

TEST_F(StateMachineTest, TransitFollowsOnlyTheCurrentStatesTransitions) {
  machine.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, fallback.AsProperty());
  machine.RegisterTransition(1, 2, "Next");
  machine.RegisterTransition(2, 3, "Other");
  machine.Start(4);  // no transition map at all
  // Start has just run the default entry action, so its line is dropped to let the later check for
  // an empty journal cover the refused moves alone.
  journal.clear();
  EXPECT_EQ(machine.Transit("Next"), 4);
  machine.Start(1);
  journal.clear();
  EXPECT_FALSE(machine.WillTransit("Other"));
  EXPECT_EQ(machine.Transit("Other"), 1);
  EXPECT_EQ(machine.Transit("next"), 1);  // names are case-sensitive
  // Has to come before the successful move below, which journals an exit and an entry.
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_TRUE(machine.WillTransit("Next"));
  EXPECT_EQ(machine.Transit("Next"), 2);
}

TEST_F(StateMachineTest, RegisteringATransitionAgainReplacesItsTarget) {
  machine.RegisterTransition(1, 2, "Next");
  machine.RegisterTransition(1, 9, "Next");
  machine.Start(1);
  EXPECT_EQ(machine.Transit("Next"), 9);
}

TEST_F(StateMachineTest, UnregisteringKeepsTheStateRegistered) {
  machine.RegisterTransition(7, 1, "a");
  machine.RegisterTransition(3, 1, "a");
  machine.RegisterTransition(12, 1, "a");
  // This was the only transition of state 3, yet 3 stays listed and can still be started.
  machine.UnRegisterTransition(3, "a");
  machine.UnRegisterTransition(3, "never there");
  machine.UnRegisterTransition(99, "a");  // no map: nothing happens, nothing is created
  EXPECT_THAT(machine.GetRegisteredStates(), ElementsAre(3, 7, 12));
  machine.Start(3);
  EXPECT_FALSE(machine.WillTransit("a"));
  EXPECT_EQ(machine.Transit("a"), 3);
}

TEST_F(StateMachineTest, RegisteredStatesAscendBySignedId) {
  for (short from : {kFinishState, short(100), short(-5), short(0), kAllStates}) {
    machine.RegisterTransition(from, 1, "x");
  }
  // Order is numeric and signed, not that of registration. Compared as unsigned 16-bit numbers, -5
  // and -3 would be 65531 and 65533 and would come after 0x7FF0, which is 32752.
  EXPECT_THAT(machine.GetRegisteredStates(), ElementsAre(-5, -3, 0, 100, 0x7FF0));
}

TEST_F(StateMachineTest, TheFirstPropertyValueWins) {
  machine.RegisterStateProperty(5, "k", 10);
  // Ignored because the key already has a value. Changing it takes an unregister, which hands back
  // the old 10, and then a new registration, as with 30 below.
  machine.RegisterStateProperty(5, "k", 20);
  StatePropertyValue value = 0;
  ASSERT_TRUE(machine.GetStateProperty(5, "k", value));
  EXPECT_EQ(value, 10);
  EXPECT_EQ(machine.UnregisterStateProperty(5, "k"), 10);
  EXPECT_FALSE(machine.GetStateProperty(5, "k", value));
  machine.RegisterStateProperty(5, "k", 30);
  ASSERT_TRUE(machine.GetStateProperty(5, "k", value));
  EXPECT_EQ(value, 30);
}

TEST_F(StateMachineTest, PropertyLookupFallsBackToTheDefaults) {
  struct Case {
    const char* name;
    bool inState, inDefaults;
    short asked;
    bool found;
    StatePropertyValue value;
  };
  // State 5 is current in each row, with 55 as its own value and 33 as the default. In "current
  // state falls back", kCurrentState stands for 5, which has no value of its own, so the lookup
  // goes on to the defaults and finds 33.
  const Case cases[] = {
      {"own value wins", true, true, 5, true, 55},
      {"default fills in", false, true, 5, true, 33},
      {"own only", true, false, 5, true, 55},
      {"neither", false, false, 5, false, -1},
      {"defaults asked directly", true, true, kAllStates, true, 33},
      {"defaults asked, absent", true, false, kAllStates, false, -1},
      {"current state stands in", true, true, kCurrentState, true, 55},
      {"current state falls back", false, true, kCurrentState, true, 33},
      {"other state, default", true, true, 6, true, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    T_StateMachine m;
    m.RegisterTransition(5, 6, "x");
    m.Start(5);
    if (c.inState) m.RegisterStateProperty(5, "k", 55);
    if (c.inDefaults) m.RegisterStateProperty(kAllStates, "k", 33);
    // No row registers -1, so finding it afterwards shows that a failed lookup leaves the output
    // alone.
    StatePropertyValue value = -1;
    EXPECT_EQ(m.GetStateProperty(c.asked, "k", value), c.found);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(StateMachineTest, UnregisteringAnAbsentPropertyAnswersZero) {
  machine.RegisterStateProperty(kAllStates, "k", 8);
  EXPECT_EQ(machine.UnregisterStateProperty(5, "k"), 0);  // state absent; defaults untouched
  machine.RegisterStateProperty(5, "other", 1);
  EXPECT_EQ(machine.UnregisterStateProperty(5, "k"), 0);  // key absent
  StatePropertyValue value = 0;
  // State 5 still has no "k" of its own, so the 8 comes from the defaults and proves that neither
  // failed removal reached them.
  EXPECT_TRUE(machine.GetStateProperty(5, "k", value));
  EXPECT_EQ(value, 8);
}

TEST_F(StateMachineTest, CurrentStateStandsInOnlyForPropertyOperations) {
  machine.RegisterTransition(4, 5, "x");
  machine.Start(4);
  machine.RegisterStateProperty(kCurrentState, "k", 44);
  StatePropertyValue value = 0;
  EXPECT_TRUE(machine.GetStateProperty(4, "k", value));
  EXPECT_EQ(value, 44);
  EXPECT_EQ(machine.UnregisterStateProperty(kCurrentState, "k"), 44);
  EXPECT_FALSE(machine.GetStateProperty(4, "k", value));

  // A transition "from -2" belongs to a state of that id, not to the current state.
  machine.RegisterTransition(kCurrentState, 9, "y");
  EXPECT_FALSE(machine.WillTransit("y"));
  EXPECT_EQ(machine.Transit("y"), 4);
  EXPECT_THAT(machine.GetRegisteredStates(), ElementsAre(-2, 4));
}

TEST_F(StateMachineTest, PropertiesHoldWholePointers) {
  auto* object = new RecordingDelegate("heap", journal);
  machine.RegisterStateProperty(1, kPropertyKeyPaneObject, ToStatePropertyValue(object));
  StatePropertyValue value = 0;
  ASSERT_TRUE(machine.GetStateProperty(1, kPropertyKeyPaneObject, value));
  EXPECT_EQ(FromStatePropertyValue<RecordingDelegate>(value), object);
  // The test keeps ownership: the property holds the address only, and registering it does not
  // make the machine responsible for the object.
  delete object;
}

TEST_F(StateMachineTest, ExitThenEntryWhileTheOldStateIsCurrent) {
  machine.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, fallback.AsProperty());
  machine.RegisterTransition(1, 2, "Next");
  // A transition back to the same state is a full move: it runs the exit and the entry action of
  // state 2.
  machine.RegisterTransition(2, 2, "Stay");
  machine.Start(1);
  EXPECT_EQ(machine.Transit("Next"), 2);
  EXPECT_EQ(machine.Transit("Stay"), 2);
  EXPECT_THAT(journal, ElementsAre("all entry 1 (current 1)",  // Start: entry only
                                   "all exit 1 (current 1)", "all entry 2 (current 1)",
                                   "all exit 2 (current 2)", "all entry 2 (current 2)"));
}

TEST_F(StateMachineTest, EachStateUsesItsOwnDelegateOrTheDefault) {
  machine.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, fallback.AsProperty());
  machine.RegisterStateProperty(1, kPropertyKeyActionDelegate, own.AsProperty());
  machine.RegisterTransition(1, 2, "Next");
  machine.RegisterTransition(2, 1, "Prev");
  machine.Start(1);
  machine.Transit("Next");
  machine.Transit("Prev");
  // State 2 has no delegate of its own, so the default handles it in both directions, while state
  // 1 never reaches the default. The last line reports current 2 because the entry action runs
  // before the move is completed.
  EXPECT_THAT(journal, ElementsAre("own entry 1 (current 1)", "own exit 1 (current 1)",
                                   "all entry 2 (current 1)", "all exit 2 (current 2)",
                                   "own entry 1 (current 2)"));
}

TEST_F(StateMachineTest, StatesWithoutDelegatesOnlyMove) {
  // The machine never visits state 1 here, so the empty journal shows that its delegate is not
  // borrowed by other states.
  machine.RegisterStateProperty(1, kPropertyKeyActionDelegate, own.AsProperty());
  machine.RegisterTransition(1, 2, "Next");
  machine.RegisterTransition(2, 3, "Next");
  machine.Start(2);
  EXPECT_EQ(machine.GetCurrentState(), 2);
  EXPECT_EQ(machine.Transit("Next"), 3);
  EXPECT_THAT(journal, IsEmpty());
  // A null delegate is no delegate.
  machine.RegisterStateProperty(3, kPropertyKeyActionDelegate, 0);
  machine.Start(3);
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(StateMachineTest, AFailingActionLeavesTheStateUnchanged) {
  // The first failure stops the move before any entry action. The second comes after the exit
  // action has finished, so the machine stays in state 1 although that state's exit has already
  // run. The strings leave out the delegate's name because it is not part of the comparison.
  const char* failures[] = {"exit 1 (current 1)", "entry 2 (current 1)"};
  for (const char* failure : failures) {
    SCOPED_TRACE(failure);
    T_StateMachine m;
    RecordingDelegate delegate("d", journal);
    m.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, delegate.AsProperty());
    m.RegisterTransition(1, 2, "Next");
    m.Start(1);
    delegate.failAt = failure;
    EXPECT_THROW(m.Transit("Next"), std::runtime_error);
    EXPECT_EQ(m.GetCurrentState(), 1);
  }
  // Start makes the state current before the entry action can fail.
  RecordingDelegate delegate("d", journal);
  T_StateMachine m;
  m.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, delegate.AsProperty());
  delegate.failAt = "entry 7 (current 7)";
  EXPECT_THROW(m.Start(7), std::runtime_error);
  EXPECT_EQ(m.GetCurrentState(), 7);
}

TEST_F(StateMachineTest, AnActionMayRewireTheGraphDuringTheMove) {
  machine.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, fallback.AsProperty());
  machine.RegisterTransition(1, 2, "Next");
  // The hook removes the very transition being followed and adds 50 others to the same state, 10
  // to 59. Transit must therefore not depend on the stored transition once actions start running;
  // it still has to arrive at 2.
  fallback.onEntry = [](T_StateMachine& m, short state) {
    // Start(1) triggers this hook too. Without the guard "Next" would be gone before the test
    // could follow it.
    if (state != 2) return;
    m.UnRegisterTransition(1, "Next");
    for (short s = 10; s < 60; ++s) m.RegisterTransition(1, s, "n" + std::to_string(s));
  };
  machine.Start(1);
  EXPECT_EQ(machine.Transit("Next"), 2);
}

}  // namespace
}  // namespace velto
