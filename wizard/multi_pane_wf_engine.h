// An engine bound to one pane host, which it runs the wizard in.
#pragma once

#include "wizard/multi_pane_wf_host_dialog.h"
#include "wizard/workflow_engine.h"

namespace velto {

class T_MultiPaneWFEngine : public T_WorkFlowEngine {
 public:
  // The host is not owned and must outlive the engine's runs.
  explicit T_MultiPaneWFEngine(T_MultiPaneWFHostDialog& host) : fHost(host) {}
  ~T_MultiPaneWFEngine() override = default;

  // Makes the host every state's default delegate, creates its dialog, enters the start state
  // and runs the dialog: 1 finished, 0 cancelled. The dialog is destroyed on every way out,
  // including an exception, which then goes on to the caller.
  long DoRun() override;

 private:
  T_MultiPaneWFHostDialog& fHost;
};

}  // namespace velto
