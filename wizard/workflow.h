// The base of every client workflow. A subclass builds its engine, host, panes and state graph
// in SetupWorkFlow, frees them in CleanupWorkFlow, and calls Run.
#pragma once

#include "generic/workflow_context.h"
#include "wizard/workflow_engine.h"

namespace velto {

class T_WorkFlow {
 public:
  // The context stays the client's.
  explicit T_WorkFlow(T_WorkFlowContext* context) : fContext(context) {}
  T_WorkFlow(const T_WorkFlow&) = delete;
  T_WorkFlow& operator=(const T_WorkFlow&) = delete;
  virtual ~T_WorkFlow() = default;

  // One wizard run: 1 when it ended finished, 0 when cancelled. A SetupWorkFlow that creates
  // no engine gives 0. CleanupWorkFlow runs on every way out, including an exception from the
  // set-up or the run, which then goes on to the caller.
  long Run(bool demo);

  virtual void SetupWorkFlow() = 0;
  // Must cope with a set-up that stopped part way through.
  virtual void CleanupWorkFlow() = 0;

 protected:
  T_WorkFlowContext* fContext;
  // Created by SetupWorkFlow, freed by CleanupWorkFlow.
  T_WorkFlowEngine* fEngine = nullptr;
};

}  // namespace velto
