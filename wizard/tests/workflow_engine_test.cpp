/*
 * Checks what the workflow engine adds to its state machine: demo mode, which walks through the
 * registered states in ascending order up to the finish, and Back, which is aimed at the state the
 * wizard has just left. The tests register transitions, start the engine in a state and then
 * compare the states that Transit returns. Registration comes before demo mode is switched on,
 * because its chain is built from the states known by then. To see where Back leads without
 * changing it, a helper takes it through the base class and puts the engine back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_delegate.h"
#include "wizard/workflow_engine.h"

namespace velto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::RecordingDelegate;

// The engine without a host: DoRun is what the multi-pane engine adds.
class BareEngine : public T_WorkFlowEngine {
 public:
  long DoRun() override { return 0; }
};

// Where Back of the current state leads, found by taking it and returning.
short WhereBackLeads(BareEngine& engine) {
  const short here = engine.GetCurrentState();
  // The qualified call goes past the engine's own Transit, so looking does not re-aim anything;
  // Start then returns to the state the test was in.
  const short there = engine.T_StateMachine::Transit(kTransitionGoBack);
  engine.Start(here);
  return there;
}

TEST(WorkFlowEngineTest, DemoModeChainsRegisteredStatesToTheFinish) {
  struct Case {
    const char* name;
    std::vector<short> froms;
    std::vector<short> expectedPath;  // start state first
  };
  // In the second case -4 has to come first; read as an unsigned 16-bit number it would be 65532
  // and come last.
  const Case cases[] = {
      {"registration order does not matter", {20, 10, 30}, {10, 20, 30, kFinishState}},
      {"ids ascend signed", {5, -4, 300}, {-4, 5, 300, kFinishState}},
      {"one state", {42}, {42, kFinishState}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BareEngine engine;
    // The only transition registered leads to the cancel state, so a path to the finish can come
    // from the demo steps alone.
    for (short from : c.froms) engine.RegisterTransition(from, kCancelState, "Cancel");
    // Starts from the state registered last, 30 in the first case, so that demo mode has to move
    // the start to 10 by itself.
    engine.fStartState = c.froms.back();
    engine.SetDemoMode(true);
    EXPECT_TRUE(engine.IsDemoMode());
    EXPECT_EQ(engine.fStartState, c.expectedPath.front());
    engine.Start(engine.fStartState);
    // Whatever the name asked for, the demo step is taken.
    const char* names[] = {"Cancel", "", kTransitionGoBack, "Anything"};
    std::vector<short> path{engine.GetCurrentState()};
    for (size_t step = 1; step < c.expectedPath.size(); ++step) {
      EXPECT_TRUE(engine.WillTransit(names[step % 4]));
      path.push_back(engine.Transit(names[step % 4]));
    }
    EXPECT_EQ(path, c.expectedPath);
    EXPECT_FALSE(engine.WillTransit("Cancel"));  // the finishing state has no transitions
    EXPECT_EQ(engine.Transit("Cancel"), kFinishState);
  }
}

TEST(WorkFlowEngineTest, DemoModeWithoutStatesOnlySetsTheFlag) {
  BareEngine engine;
  engine.fStartState = 6;
  engine.SetDemoMode(true);
  EXPECT_TRUE(engine.IsDemoMode());
  EXPECT_EQ(engine.fStartState, 6);
  // No chain is made up either: with nothing registered, nothing gets added.
  EXPECT_THAT(engine.GetRegisteredStates(), IsEmpty());
}

TEST(WorkFlowEngineTest, LeavingDemoModeKeepsItsTransitionsUnused) {
  BareEngine engine;
  engine.RegisterTransition(1, 2, "Next");
  engine.RegisterTransition(2, kCancelState, "Cancel");
  engine.SetDemoMode(true);
  engine.SetDemoMode(false);
  EXPECT_FALSE(engine.IsDemoMode());
  engine.Start(1);
  // State 1 has no Cancel of its own. With demo mode off the name counts again, so it is refused
  // here, and Transit below stays in state 1.
  EXPECT_FALSE(engine.WillTransit("Cancel"));
  EXPECT_TRUE(engine.WillTransit(kTransitionDemoStep));  // still registered, now an ordinary name
  EXPECT_EQ(engine.Transit("Cancel"), 1);
  EXPECT_EQ(engine.Transit("Next"), 2);
  EXPECT_EQ(engine.Transit("Cancel"), kCancelState);
}

TEST(WorkFlowEngineTest, DemoStepsDoNotReaimBack) {
  BareEngine engine;
  engine.RegisterTransition(1, 2, "Next");
  engine.RegisterTransition(2, 77, kTransitionGoBack);
  engine.SetDemoMode(true);
  engine.Start(1);
  EXPECT_EQ(engine.Transit("Next"), 2);
  engine.SetDemoMode(false);
  // An ordinary move from 1 to 2 would have aimed Back at 1; after the demo step the registered 77
  // is still there.
  EXPECT_EQ(WhereBackLeads(engine), 77);
}

// States 1 and 3 both lead to 2 under "Next"; 2 offers Back (first aimed at 99); 4 offers none.
void BuildBackGraph(BareEngine& engine) {
  engine.RegisterTransition(1, 2, "Next");
  engine.RegisterTransition(3, 2, "Next");
  engine.RegisterTransition(1, 4, "Skip");
  // No test expects 99, so a 99 turning up means that Back was not re-aimed.
  engine.RegisterTransition(2, 99, kTransitionGoBack);
  engine.RegisterTransition(2, 3, "Sideways");
  engine.RegisterTransition(2, 2, "Stay");
  engine.RegisterTransition(1, 42, kTransitionGoBack);
}

class BackTest : public ::testing::Test {
 protected:
  BackTest() { BuildBackGraph(engine); }
  BareEngine engine;
};

TEST(WorkFlowEngineBackTest, BackLeadsToWhereTheWizardCameFrom) {
  struct Case {
    const char* name;
    std::vector<std::pair<short, short>> alternates;  // (from, target) for state 2
    short start;
    short expectedBack;
  };
  const Case cases[] = {
      {"from 1", {}, 1, 1},
      {"from 3", {}, 3, 3},
      {"alternate from 1", {{1, 5}}, 1, 5},
      {"alternate names another from-state", {{1, 5}}, 3, 3},
      {"first matching alternate wins", {{3, 8}, {1, 5}, {1, 6}}, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, since both the alternates and a re-aimed Back stay in the
    // engine.
    BareEngine fresh;
    BuildBackGraph(fresh);
    // An alternate applies when the state left matches its first number: {1, 5} sends Back to 5
    // after coming from 1, but coming from 3 finds no match and Back leads to 3.
    for (auto [from, target] : c.alternates) fresh.RegisterAlternateBackTransition(2, from, target);
    fresh.Start(c.start);
    ASSERT_EQ(fresh.Transit("Next"), 2);
    EXPECT_EQ(WhereBackLeads(fresh), c.expectedBack);
  }
}

TEST_F(BackTest, BackIsReaimedOnEveryRealMove) {
  engine.Start(1);
  engine.Transit("Next");
  EXPECT_EQ(WhereBackLeads(engine), 1);
  // Goes from 2 to 3, and Next then returns to 2, so the state last left is 3 and no longer 1.
  engine.Transit("Sideways");
  engine.Transit("Next");
  EXPECT_EQ(WhereBackLeads(engine), 3);
}

TEST_F(BackTest, MovesThatGoNowhereReaimNothing) {
  engine.Start(1);
  engine.Transit("Next");
  // Stay leads from 2 to itself and the other two names are not registered for state 2. If these
  // re-aimed Back, it would point at 2 and the way to 1 would be lost.
  for (const char* name : {"Stay", "Unknown", "Next"}) {
    EXPECT_EQ(engine.Transit(name), 2) << name;
    EXPECT_EQ(WhereBackLeads(engine), 1) << name;
  }
}

TEST_F(BackTest, GoingBackLeavesTheEarlierStatesBackAlone) {
  engine.Start(1);
  engine.Transit("Next");
  EXPECT_EQ(engine.Transit(kTransitionGoBack), 1);
  // Had the move back counted as a normal one, state 1 would now point at 2 and Back would swing
  // between the two for good.
  EXPECT_EQ(WhereBackLeads(engine), 42);
}

TEST_F(BackTest, AStateWithoutBackNeverGetsOne) {
  engine.Start(1);
  EXPECT_EQ(engine.Transit("Skip"), 4);
  EXPECT_FALSE(engine.WillTransit(kTransitionGoBack));
  // State 4 is a target but has no transitions of its own, so its absence shows that the engine
  // did not add a Back to it.
  EXPECT_THAT(engine.GetRegisteredStates(), ElementsAre(1, 2, 3));
}

TEST_F(BackTest, BackIsReaimedAfterTheEntryAction) {
  // State 4's entry action gives it a Back of its own; the engine then points it home.
  Journal journal;
  RecordingDelegate delegate("d", journal);
  delegate.onEntry = [](T_StateMachine& m, short state) {
    if (state == 4) m.RegisterTransition(4, 99, kTransitionGoBack);
  };
  // The delegate is called for all states, so the action itself picks out state 4.
  engine.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, delegate.AsProperty());
  engine.Start(1);
  EXPECT_EQ(engine.Transit("Skip"), 4);
  // State 4 gets its Back only while it is being entered. Re-aiming before that would find nothing
  // to change, and Back would lead to 99.
  EXPECT_EQ(WhereBackLeads(engine), 1);
}

}  // namespace
}  // namespace velto
