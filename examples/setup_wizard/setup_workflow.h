// The set-up assistant as a workflow: four panes in one dialog, Next, Back, Cancel and Finish
// between them, an Express path from the welcome pane straight to the summary (whose Back then
// leads to the options), and the close box as Cancel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "setup_panes.h"
#include "wizard/multi_pane_wf_engine.h"
#include "wizard/tolv_multi_pane_wf_host_dialog.h"
#include "wizard/workflow.h"

namespace setup_wizard {

enum State : short {
  kWelcomeState = 1,
  kDetailsState = 2,
  kOptionsState = 3,
  kSummaryState = 4,
};

// The host, telling the program of every state entered once its pane is set up.
class SetupHost : public velto::TolvMultiPaneWFHostDialog {
 public:
  using EntryListener = std::function<void(short state, WindowRef window)>;
  SetupHost(std::string layoutText, EntryListener listener)
      : TolvMultiPaneWFHostDialog(std::move(layoutText)), fListener(std::move(listener)) {}

  void EntryAction(velto::T_StateMachine* machine, short state) override;

 private:
  EntryListener fListener;
};

class SetupAssistant : public velto::T_WorkFlow {
 public:
  SetupAssistant(velto::T_WorkFlowContext* context, std::string layoutText,
                 SetupHost::EntryListener listener)
      : T_WorkFlow(context), fLayoutText(std::move(layoutText)), fListener(std::move(listener)) {}
  ~SetupAssistant() override { CleanupWorkFlow(); }

  void SetupWorkFlow() override;
  void CleanupWorkFlow() override;

  // The host of the run in progress (null outside a run), for the simulated user.
  SetupHost* GetHost() const { return fHost.get(); }

 private:
  std::string fLayoutText;
  SetupHost::EntryListener fListener;
  std::unique_ptr<SetupHost> fHost;
  std::unique_ptr<velto::T_MultiPaneWFEngine> fOwnEngine;
  WelcomePane fWelcome;
  DetailsPane fDetails;
  OptionsPane fOptions;
  SummaryPane fSummary;
};

}  // namespace setup_wizard
