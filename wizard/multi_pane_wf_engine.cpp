#include "wizard/multi_pane_wf_engine.h"

namespace velto {

long T_MultiPaneWFEngine::DoRun() {
  // A delegate the workflow registered for every state stays: the first value wins.
  RegisterStateProperty(kAllStates, kPropertyKeyActionDelegate,
                        ToStatePropertyValue(static_cast<T_StateActionDelegate*>(&fHost)));
  StatePropertyValue contextValue = 0;
  T_WorkFlowContext* context = nullptr;
  if (GetStateProperty(kAllStates, kPropertyKeyWorkflowContext, contextValue)) {
    context = FromStatePropertyValue<T_WorkFlowContext>(contextValue);
  }
  fHost.fEngine = this;
  fHost.fContext = context;

  long result = 0;
  try {
    fHost.CreateWFHostDialog();
    Start(fStartState);
    result = fHost.RunEventLoop();
  } catch (...) {
    // The original failure is the one the caller needs to see; a second one while tearing the
    // dialog down must not replace it.
    try {
      fHost.DestroyWFHostDialog();
    } catch (...) {
    }
    throw;
  }
  fHost.DestroyWFHostDialog();
  return result;
}

}  // namespace velto
