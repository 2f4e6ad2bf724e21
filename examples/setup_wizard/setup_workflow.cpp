/*
 * Builds the assistant's state graph for a run and takes it down again. Setup creates the host
 * dialog, then an engine on top of it, and registers the named transitions, the pane object of
 * each state and the start state. The names must match what the panes' event handlers return,
 * since they are what links a button to a step.
 */
#include "setup_workflow.h"

namespace setup_wizard {

using velto::kCancelState;
using velto::kFinishState;

void SetupHost::EntryAction(velto::T_StateMachine* machine, short state) {
  TolvMultiPaneWFHostDialog::EntryAction(machine, state);
  // Calling an empty std::function throws, so a host without a listener skips the call.
  if (fListener) fListener(state, GetWindow());
}

void SetupAssistant::SetupWorkFlow() {
  fHost = std::make_unique<SetupHost>(fLayoutText, fListener);
  fOwnEngine = std::make_unique<velto::T_MultiPaneWFEngine>(*fHost);
  // The base class's pointer only borrows the engine; fOwnEngine owns it.
  fEngine = fOwnEngine.get();
  velto::T_MultiPaneWFEngine& engine = *fOwnEngine;

  struct Step {
    short from;
    short to;
    const char* name;
  };
  const Step steps[] = {
      {kWelcomeState, kDetailsState, kNext},
      {kWelcomeState, kSummaryState, kExpress},
      {kDetailsState, kOptionsState, kNext},
      {kDetailsState, kWelcomeState, velto::kTransitionGoBack},
      {kOptionsState, kSummaryState, kNext},
      {kOptionsState, kDetailsState, velto::kTransitionGoBack},
      {kSummaryState, kFinishState, kFinish},
      {kSummaryState, kOptionsState, velto::kTransitionGoBack},
  };
  for (const Step& step : steps) engine.RegisterTransition(step.from, step.to, step.name);
  for (short state : {kWelcomeState, kDetailsState, kOptionsState, kSummaryState}) {
    engine.RegisterTransition(state, kCancelState, kCancel);
    engine.RegisterTransition(state, kCancelState, velto::kTolvCloseWindow);
  }
  // After Express the summary's Back leads to the options, which Express skipped.
  engine.RegisterAlternateBackTransition(kSummaryState, kWelcomeState, kOptionsState);

  // The panes are members of the assistant and are registered by address, so they must stay in
  // place while the engine exists.
  engine.RegisterStateProperty(kWelcomeState, velto::kPropertyKeyPaneObject,
                               velto::ToStatePropertyValue(&fWelcome));
  engine.RegisterStateProperty(kDetailsState, velto::kPropertyKeyPaneObject,
                               velto::ToStatePropertyValue(&fDetails));
  engine.RegisterStateProperty(kOptionsState, velto::kPropertyKeyPaneObject,
                               velto::ToStatePropertyValue(&fOptions));
  engine.RegisterStateProperty(kSummaryState, velto::kPropertyKeyPaneObject,
                               velto::ToStatePropertyValue(&fSummary));
  engine.fStartState = kWelcomeState;
}

// Drops the engine before the host it refers to. The destructor calls this too, because the panes
// are declared after the engine and would otherwise be destroyed before it. Resetting an empty
// pointer does nothing, so a second call is harmless.
void SetupAssistant::CleanupWorkFlow() {
  fEngine = nullptr;
  fOwnEngine.reset();
  fHost.reset();
}

}  // namespace setup_wizard
