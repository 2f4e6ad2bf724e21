/*
 * Runs whole wizards from scripted answers and compares the recorded steps with the expected ones.
 * During set-up a builder lambda registers the transitions, the start state and the answers. Run
 * then hands over to the engine, which creates the dialog, enters and leaves states as the answers
 * come in and destroys the dialog, before the workflow cleans up. Workflow, host and delegate
 * write to one shared journal, so the place of a line shows the order of steps across them. The
 * last test drives an engine directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/recording_delegate.h"
#include "support/scripted_workflow.h"

namespace velto {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Journal;
using testing::RecordingDelegate;
using testing::RecordingHostDialog;
using testing::ScriptedWorkFlow;
using testing::StoredWorkFlowContext;

// A three-pane wizard: 1 -Next-> 2 -Next-> 3 -Finish-> finish, Back on 2 and 3, Cancel and the
// close box from every pane to the cancelling state.
void BuildThreePanes(T_MultiPaneWFEngine& engine, RecordingHostDialog& host,
                     std::vector<std::string> answers) {
  for (short pane : {1, 2, 3}) {
    engine.RegisterTransition(pane, kCancelState, "Cancel");
    engine.RegisterTransition(pane, kCancelState, "TolvCloseWindow");
  }
  engine.RegisterTransition(1, 2, "Next");
  engine.RegisterTransition(2, 3, "Next");
  engine.RegisterTransition(3, kFinishState, "Finish");
  engine.RegisterTransition(2, 1, kTransitionGoBack);
  // Aimed at 1 although pane 2 comes before 3 in the chain, so a run that goes back from 3 to 2
  // shows the engine replacing the registered target.
  engine.RegisterTransition(3, 1, kTransitionGoBack);
  engine.fStartState = 1;
  host.answers = std::move(answers);
}

// Each test gets a new fixture and so an empty journal, but a test that loops over several cases
// has to clear the journal itself before each run.
class WorkFlowRunTest : public ::testing::Test {
 protected:
  ScriptedWorkFlow ThreePanes(std::vector<std::string> answers) {
    // The lambda holds its own copy of the answers because it runs during set-up, after the
    // parameter is gone. It is not mutable, so each set-up copies the full script again instead of
    // using it up.
    return ScriptedWorkFlow(&context, journal,
                            [answers](T_MultiPaneWFEngine& engine, RecordingHostDialog& host) {
                              BuildThreePanes(engine, host, answers);
                            });
  }
  StoredWorkFlowContext context;
  Journal journal;
};

TEST_F(WorkFlowRunTest, ARunEndsFinishedOrCancelled) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    long result;
    std::string lastLine;
  };
  // In the fourth case pane 1 has no transition for Finish or Help, so both leave the run on 1 and
  // the remaining three answers lead to 2, 3 and the finish. In the fifth, Back returns from 2 to
  // 1, so Next is needed twice more.
  const Case cases[] = {
      {"finish", {"Next", "Next", "Finish"}, 1, "answer Finish -> 32752"},
      {"cancel", {"Next", "Cancel"}, 0, "answer Cancel -> 32753"},
      {"close box", {"TolvCloseWindow"}, 0, "answer TolvCloseWindow -> 32753"},
      {"unknown answers stay",
       {"Finish", "Help", "Next", "Next", "Finish"},
       1,
       "answer Finish -> 32752"},
      {"back and on",
       {"Next", kTransitionGoBack, "Next", "Next", "Finish"},
       1,
       "answer Finish -> 32752"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    ScriptedWorkFlow workflow = ThreePanes(c.answers);
    EXPECT_EQ(workflow.Run(false), c.result);
    // Has to stop the test when it fails: with fewer than three lines, size() - 3 would wrap round
    // to a huge index.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[journal.size() - 3], c.lastLine);
    EXPECT_EQ(journal[journal.size() - 2], "destroy");
    EXPECT_EQ(journal.back(), "cleanup");
  }
}

// Goes from 1 to 2 to 3, back to 2 and out by Cancel. The number in brackets shows that the
// current state changes only after the new state's entry action: going from 1 to 2 logs both "exit
// 1" and "entry 2" with current 1. The cancelling state is entered but not left.
TEST_F(WorkFlowRunTest, TheRunGoesThroughEveryStepInOrder) {
  ScriptedWorkFlow workflow = ThreePanes({"Next", "Next", "Next", kTransitionGoBack, "Cancel"});
  EXPECT_EQ(workflow.Run(false), 0);
  EXPECT_THAT(journal, ElementsAre("setup", "create", "entry 1 (current 1)", "loop",
                                   "exit 1 (current 1)", "entry 2 (current 1)", "answer Next -> 2",
                                   "exit 2 (current 2)", "entry 3 (current 2)", "answer Next -> 3",
                                   "answer Next -> 3",  // no such transition: nothing runs
                                   // Back of 3 was re-aimed from 1 to 2 on the way in.
                                   "exit 3 (current 3)", "entry 2 (current 3)",
                                   "answer GoBackToPreviousWorkFlowState -> 2",
                                   "exit 2 (current 2)", "entry 32753 (current 2)",
                                   "answer Cancel -> 32753", "destroy", "cleanup"));
}

TEST_F(WorkFlowRunTest, TheHostGetsTheEngineAndTheContext) {
  ScriptedWorkFlow workflow = ThreePanes({"Cancel"});
  workflow.Run(false);
  EXPECT_EQ(workflow.contextSeenByHost, &context);
  EXPECT_TRUE(workflow.hostSawItsEngine);
  EXPECT_EQ(workflow.foreignMachines, 0);

  ScriptedWorkFlow without(nullptr, journal,
                           [](T_MultiPaneWFEngine& engine, RecordingHostDialog& host) {
                             BuildThreePanes(engine, host, {"Cancel"});
                           });
  EXPECT_EQ(without.Run(false), 0);
  EXPECT_EQ(without.contextSeenByHost, nullptr);
}

TEST_F(WorkFlowRunTest, PropertiesTheWorkflowSetFirstWin) {
  // A context and a default delegate of the workflow's own keep their places.
  StoredWorkFlowContext own;
  RecordingDelegate delegate("own", journal);
  ScriptedWorkFlow workflow(
      &context, journal, [&](T_MultiPaneWFEngine& engine, RecordingHostDialog& host) {
        BuildThreePanes(engine, host, {"Next", "Cancel"});
        // This happens during set-up, before Run registers the workflow's context under the same
        // key for all states; that later registration must leave this value in place.
        engine.RegisterStateProperty(kAllStates, kPropertyKeyWorkflowContext,
                                     ToStatePropertyValue(&own));
        engine.RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate, delegate.AsProperty());
      });
  EXPECT_EQ(workflow.Run(false), 0);
  EXPECT_EQ(workflow.contextSeenByHost, &own);
  EXPECT_THAT(
      journal,
      ElementsAre("setup", "create", "own entry 1 (current 1)", "loop", "own exit 1 (current 1)",
                  "own entry 2 (current 1)", "answer Next -> 2", "own exit 2 (current 2)",
                  "own entry 32753 (current 2)", "answer Cancel -> 32753", "destroy", "cleanup"));
}

// Demo mode ignores fStartState and walks the registered states in ascending order: registered as
// 30, 10, 20 with start 20, the run goes 10, 20, 30 and then finishes with result 1. Each Cancel
// is just one step forward, and three of the four are used.
TEST_F(WorkFlowRunTest, DemoModeStepsThroughEveryStateWhateverTheAnswer) {
  ScriptedWorkFlow workflow(&context, journal,
                            [](T_MultiPaneWFEngine& engine, RecordingHostDialog& host) {
                              engine.RegisterTransition(30, kCancelState, "Cancel");
                              engine.RegisterTransition(10, 20, "Next");
                              engine.RegisterTransition(20, kCancelState, "Cancel");
                              engine.fStartState = 20;
                              host.answers = {"Cancel", "Cancel", "Cancel", "Cancel"};
                            });
  EXPECT_EQ(workflow.Run(true), 1);
  EXPECT_THAT(
      journal,
      ElementsAre("setup", "create", "entry 10 (current 10)", "loop", "exit 10 (current 10)",
                  "entry 20 (current 10)", "answer Cancel -> 20", "exit 20 (current 20)",
                  "entry 30 (current 20)", "answer Cancel -> 30", "exit 30 (current 30)",
                  "entry 32752 (current 30)", "answer Cancel -> 32752", "destroy", "cleanup"));
  // The next run decides afresh.
  journal.clear();
  EXPECT_EQ(workflow.Run(false), 0);
  EXPECT_EQ(journal[2], "entry 20 (current 20)");
  EXPECT_EQ(journal[journal.size() - 3], "answer Cancel -> 32753");
}

TEST_F(WorkFlowRunTest, RunningOutOfAnswersEndsUnfinished) {
  ScriptedWorkFlow workflow = ThreePanes({"Next"});
  // The result is the same 0 that a cancel gives, so only the journal line tells the two apart.
  EXPECT_EQ(workflow.Run(false), 0);
  EXPECT_EQ(journal[journal.size() - 3], "out of input");
}

// Without an engine DoRun is not called, so there is no create or destroy line, and the result
// keeps its initial 0.
TEST_F(WorkFlowRunTest, ASetupWithoutAnEngineGivesZero) {
  ScriptedWorkFlow workflow(&context, journal, nullptr);
  workflow.createNoEngine = true;
  EXPECT_EQ(workflow.Run(false), 0);
  EXPECT_THAT(journal, ElementsAre("setup", "cleanup"));
}

// Wherever a run fails, the dialog that was created is destroyed and the workflow cleans up
// before the failure reaches the caller.
TEST_F(WorkFlowRunTest, AFailureStillDestroysTheDialogAndCleansUp) {
  struct Case {
    const char* failAt;
    bool inWorkflow;  // the workflow's own step rather than the host's
    std::vector<std::string> expected;
  };
  // A failing set-up never reaches the engine, so no destroy line follows, whereas a failing
  // create is still followed by destroy. When destroy or cleanup is itself the failing step, its
  // line appears once: the step is not tried again.
  const Case cases[] = {
      {"setup", true, {"setup", "cleanup"}},
      {"create", false, {"setup", "create", "destroy", "cleanup"}},
      {"entry 1", false, {"setup", "create", "entry 1 (current 1)", "destroy", "cleanup"}},
      {"loop", false, {"setup", "create", "entry 1 (current 1)", "loop", "destroy", "cleanup"}},
      {"exit 1",
       false,
       {"setup", "create", "entry 1 (current 1)", "loop", "exit 1 (current 1)", "destroy",
        "cleanup"}},
      {"entry 2",
       false,
       {"setup", "create", "entry 1 (current 1)", "loop", "exit 1 (current 1)",
        "entry 2 (current 1)", "destroy", "cleanup"}},
      {"destroy",
       false,
       {"setup", "create", "entry 1 (current 1)", "loop", "exit 1 (current 1)",
        "entry 2 (current 1)", "answer Next -> 2", "exit 2 (current 2)", "entry 32753 (current 2)",
        "answer Cancel -> 32753", "destroy", "cleanup"}},
      {"cleanup",
       true,
       {"setup", "create", "entry 1 (current 1)", "loop", "exit 1 (current 1)",
        "entry 2 (current 1)", "answer Next -> 2", "exit 2 (current 2)", "entry 32753 (current 2)",
        "answer Cancel -> 32753", "destroy", "cleanup"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAt);
    journal.clear();
    const std::string failAt = c.failAt;
    const bool inWorkflow = c.inWorkflow;
    ScriptedWorkFlow workflow(&context, journal,
                              [failAt, inWorkflow](T_MultiPaneWFEngine& e, RecordingHostDialog& h) {
                                BuildThreePanes(e, h, {"Next", "Cancel"});
                                // The builder gets hold of the host only during set-up; the
                                // workflow's own failure point is set before Run, because set-up
                                // may be the step that fails.
                                if (!inWorkflow) h.failAt = failAt;
                              });
    if (inWorkflow) workflow.failAt = failAt;
    try {
      workflow.Run(false);
      ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const std::runtime_error& e) {
      // A match at position 0 means that the message begins with the step's name; more text may
      // follow.
      EXPECT_EQ(std::string(e.what()).rfind(failAt, 0), 0u) << e.what();
    }
    EXPECT_THAT(journal, ElementsAreArray(c.expected));
  }
}

// Tearing down after a failure may fail as well; the caller still sees the first failure and
// the clean-up still runs.
TEST_F(WorkFlowRunTest, TheFirstFailureIsTheOneReported) {
  class FailingTwice : public ScriptedWorkFlow {
   public:
    using ScriptedWorkFlow::ScriptedWorkFlow;
    // Records the clean-up first, then throws a type unrelated to runtime_error: if it replaced
    // the first failure, the catch below would not take it.
    void CleanupWorkFlow() override {
      ScriptedWorkFlow::CleanupWorkFlow();
      throw std::logic_error("cleanup failed too");
    }
  };
  FailingTwice workflow(&context, journal, [](T_MultiPaneWFEngine& e, RecordingHostDialog& h) {
    BuildThreePanes(e, h, {"Next"});
    h.failAt = "loop";
  });
  try {
    workflow.Run(false);
    ADD_FAILURE() << "the failure did not reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "loop");
  }
  EXPECT_THAT(journal,
              ElementsAre("setup", "create", "entry 1 (current 1)", "loop", "destroy", "cleanup"));
}

// There is no workflow around the engine here, so DoRun alone has to keep the first failure, and
// the journal has no setup or cleanup line.
TEST(MultiPaneWFEngineTest, DoRunFailingInDestroyAfterAFailureReportsTheFirst) {
  Journal journal;
  // The host fails entering the first state and again when its dialog is torn down.
  class TwiceFailingHost : public RecordingHostDialog {
   public:
    using RecordingHostDialog::RecordingHostDialog;
    // Throws a logic_error, so the EXPECT_THROW for runtime_error fails if this second failure
    // gets out in place of the first.
    void DestroyWFHostDialog() override {
      RecordingHostDialog::DestroyWFHostDialog();
      throw std::logic_error("destroy failed too");
    }
  };
  TwiceFailingHost host(journal);
  T_MultiPaneWFEngine engine(host);
  engine.RegisterTransition(1, 2, "Next");
  engine.fStartState = 1;
  host.failAt = "entry 1";
  EXPECT_THROW(engine.DoRun(), std::runtime_error);
  EXPECT_THAT(journal, ElementsAre("create", "entry 1 (current 1)", "destroy"));
}

}  // namespace
}  // namespace velto
