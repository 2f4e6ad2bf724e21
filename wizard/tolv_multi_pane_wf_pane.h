// The base of a wizard's panes: while its state is current, a pane fills and reads the
// dialog's widgets and turns the user's actions into transition names for the host.
#pragma once

#include <string>

#include "generic/workflow_context.h"
#include "layout/dialog/tolv_dialog.h"
#include "platform/events.h"

namespace velto {

// A pane's answer for an event it leaves alone: the event goes on to the next handler.
inline constexpr const char kTolvPassUpEventChain[] = "TolvPassUpEventChain";
// The default pane's answer to the close box; a workflow that wants the close box to cancel
// registers it as a transition to the cancelling state.
inline constexpr const char kTolvCloseWindow[] = "TolvCloseWindow";

class TolvMultiPaneWFHostDialog;

class TolvMultiPaneWFPane {
 public:
  TolvMultiPaneWFPane() = default;
  TolvMultiPaneWFPane(const TolvMultiPaneWFPane&) = delete;
  TolvMultiPaneWFPane& operator=(const TolvMultiPaneWFPane&) = delete;
  virtual ~TolvMultiPaneWFPane() = default;

  // A transition name, or kTolvPassUpEventChain. By default the answer of MacEventHandler for
  // the event the descriptor carries.
  virtual std::string TolvEventHandler(unsigned long what, tolv::CDescriptor& data);
  // kTolvCloseWindow for the close box, kTolvPassUpEventChain for anything else.
  virtual std::string MacEventHandler(EventRef* event);
  // Fills the widgets from the context when the pane's state is entered.
  virtual void SetupTolvPane() {}
  // Reads the widgets back and releases what SetupTolvPane set up when the state is left.
  virtual void CleanupTolvPane() {}

  tolv::_opaque_tolv_ref* GetDialog() const { return fDialog; }
  T_WorkFlowContext* GetContext() const { return fContext; }

 protected:
  // Both given by the host on every entry into the pane's state; neither is owned.
  tolv::_opaque_tolv_ref* fDialog = nullptr;
  T_WorkFlowContext* fContext = nullptr;

 private:
  friend class TolvMultiPaneWFHostDialog;
};

}  // namespace velto
