// The abstract pane host of a wizard run: the delegate of every state, which owns the wizard's
// dialog between CreateWFHostDialog and DestroyWFHostDialog and runs it modally.
#pragma once

#include "generic/workflow_context.h"
#include "wizard/state_machine.h"

// The platform's window reference, declared exactly as the platform declares it: the host
// hands the window out but never looks inside.
using WindowRef = struct OpaqueWindowPtr*;

namespace velto {

class T_WorkFlowEngine;
class T_MultiPaneWFEngine;

class T_MultiPaneWFHostDialog : public T_StateActionDelegate {
 public:
  ~T_MultiPaneWFHostDialog() override = default;

  void EntryAction(T_StateMachine* machine, short state) override = 0;
  void ExitAction(T_StateMachine* machine, short state) override = 0;
  // Creates the wizard's dialog; the engine does not use the result.
  virtual WindowRef CreateWFHostDialog() = 0;
  virtual void DestroyWFHostDialog() = 0;
  // Runs the dialog modally: 1 when the wizard reached the finishing state, 0 otherwise.
  virtual long RunEventLoop() = 0;

  T_WorkFlowContext* GetContext() const { return fContext; }
  T_WorkFlowEngine* GetEngine() const { return fEngine; }

 protected:
  // Both set by the engine's DoRun before the dialog is created; neither is owned.
  T_WorkFlowContext* fContext = nullptr;
  T_WorkFlowEngine* fEngine = nullptr;

 private:
  friend class T_MultiPaneWFEngine;
};

}  // namespace velto
