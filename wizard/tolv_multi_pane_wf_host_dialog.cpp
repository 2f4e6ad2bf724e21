/*
 * Connects the layout engine's dialog callback with the workflow engine. The dialog is built with
 * this object as its callback parameter, so the static callback can find the host again. The host
 * asks the current pane for a transition name and gives that name to the engine, whose state
 * changes come back as exit and entry actions that swap the pane. The state reached decides
 * whether the modal loop goes on or ends.
 */
#include "wizard/tolv_multi_pane_wf_host_dialog.h"

#include "wizard/workflow_engine.h"

namespace velto {

TolvMultiPaneWFHostDialog::TolvMultiPaneWFHostDialog(std::string layoutText)
    : fLayoutText(std::move(layoutText)) {}

void TolvMultiPaneWFHostDialog::EntryAction(T_StateMachine* machine, short state) {
  // Cleared first, so a state without a pane does not keep the previous one, which would go on
  // receiving events and be cleaned up twice.
  fCurrentPane = nullptr;
  StatePropertyValue value = 0;
  if (machine != nullptr && machine->GetStateProperty(state, kPropertyKeyPaneObject, value)) {
    fCurrentPane = FromStatePropertyValue<TolvMultiPaneWFPane>(value);
  }
  if (fCurrentPane == nullptr) return;
  fCurrentPane->fDialog = fDialog;
  fCurrentPane->fContext = fContext;
  fCurrentPane->SetupTolvPane();
}

void TolvMultiPaneWFHostDialog::ExitAction(T_StateMachine*, short) {
  if (fCurrentPane != nullptr) fCurrentPane->CleanupTolvPane();
}

WindowRef TolvMultiPaneWFHostDialog::CreateWFHostDialog() {
  tolv::TolvDialogInitRecord record{nullptr, 0, nullptr, &WorkFlowTolvCallback, nullptr};
  // Stored before the later steps, so that if one of them throws, DestroyWFHostDialog still has
  // the dialog to dispose of.
  fDialog = tolv::CTolvDialog::Make(&record);
  tolv::CTolvDialog::AppendDefinition(fDialog, fLayoutText);
  fWindow = tolv::CTolvDialog::BuildDialog(fDialog, this);
  return fWindow;
}

void TolvMultiPaneWFHostDialog::DestroyWFHostDialog() {
  tolv::CTolvDialog::Dispose(fDialog);
  fDialog = nullptr;
  fWindow = nullptr;
}

long TolvMultiPaneWFHostDialog::RunEventLoop() {
  return tolv::CTolvDialog::CallbackLoop(fDialog);
}

uint32_t TolvMultiPaneWFHostDialog::WorkFlowTolvCallback(uint32_t what, tolv::CDescriptor& data,
                                                         void* params) {
  auto* host = static_cast<TolvMultiPaneWFHostDialog*>(params);
  if (host == nullptr) return tolv::kTolvEventPassOn;
  return static_cast<uint32_t>(host->TolvEventHandler(what, data));
}

unsigned long TolvMultiPaneWFHostDialog::TolvEventHandler(unsigned long what,
                                                          tolv::CDescriptor& data) {
  if (what != tolv::kTolvCallbackEvent || fCurrentPane == nullptr) return tolv::kTolvEventPassOn;
  const std::string name = fCurrentPane->TolvEventHandler(tolv::kTolvCallbackEvent, data);
  if (name == kTolvPassUpEventChain) return tolv::kTolvEventPassOn;
  if (fEngine == nullptr) return 0;
  // May replace fCurrentPane on the way, so the pane that gave the name need not be current
  // afterwards.
  const short state = fEngine->Transit(name);
  if (state == kFinishState) return tolv::kTolvEventFinish;
  if (state == kCancelState) return tolv::kTolvEventCancel;
  return 0;
}

}  // namespace velto
