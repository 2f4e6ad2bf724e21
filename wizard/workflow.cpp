#include "wizard/workflow.h"

namespace velto {

long T_WorkFlow::Run(bool demo) {
  long result = 0;
  try {
    SetupWorkFlow();
    if (fEngine != nullptr) {
      // After the set-up, so demo mode chains every state the workflow registered.
      fEngine->SetDemoMode(demo);
      fEngine->RegisterStateProperty(kAllStates, kPropertyKeyWorkflowContext,
                                     ToStatePropertyValue(fContext));
      result = fEngine->DoRun();
    }
  } catch (...) {
    // The original failure is the one the caller needs to see.
    try {
      CleanupWorkFlow();
    } catch (...) {
    }
    throw;
  }
  CleanupWorkFlow();
  return result;
}

}  // namespace velto
