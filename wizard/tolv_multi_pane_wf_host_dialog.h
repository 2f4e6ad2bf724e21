// The pane host on the layout engine: one dialog built from the layout description of the whole
// wizard, run modally, whose panes are swapped in the states' entry and exit actions and whose
// events become transition names through the current pane.
#pragma once

#include <string>

#include "layout/dialog/tolv_dialog.h"
#include "wizard/multi_pane_wf_host_dialog.h"
#include "wizard/tolv_multi_pane_wf_pane.h"

namespace velto {

class TolvMultiPaneWFHostDialog : public T_MultiPaneWFHostDialog {
 public:
  explicit TolvMultiPaneWFHostDialog(std::string layoutText);
  // The dialog was disposed of by DestroyWFHostDialog; the panes belong to the workflow.
  ~TolvMultiPaneWFHostDialog() override = default;

  // The state's pane (property "Property_Key_Pane_Object", the all-states default applying)
  // becomes current, is given the dialog and the context, and is set up.
  void EntryAction(T_StateMachine* machine, short state) override;
  // The current pane is cleaned up.
  void ExitAction(T_StateMachine* machine, short state) override;
  // Builds the dialog as a window of its own; failures of the dialog API pass.
  WindowRef CreateWFHostDialog() override;
  void DestroyWFHostDialog() override;
  long RunEventLoop() override;

  // 1 (pass the event on) outside the event calls, without a pane, or when the pane passes it
  // up; otherwise the pane's answer goes to the engine: 2 on the finishing state, 3 on the
  // cancelling one, 0 (handled) for any other.
  virtual unsigned long TolvEventHandler(unsigned long what, tolv::CDescriptor& data);

  // The dialog callback; `params` is the host.
  static uint32_t WorkFlowTolvCallback(uint32_t what, tolv::CDescriptor& data, void* params);

  WindowRef GetWindow() const { return fWindow; }
  tolv::_opaque_tolv_ref* GetDialog() const { return fDialog; }
  TolvMultiPaneWFPane* GetCurrentPane() const { return fCurrentPane; }

 private:
  std::string fLayoutText;
  WindowRef fWindow = nullptr;
  tolv::_opaque_tolv_ref* fDialog = nullptr;
  TolvMultiPaneWFPane* fCurrentPane = nullptr;
};

}  // namespace velto
