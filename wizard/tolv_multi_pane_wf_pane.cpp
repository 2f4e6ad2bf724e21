/*
 * Takes the platform event out of the dialog's descriptor and answers with a transition name for
 * the window's close event only; a missing event is passed up like any other.
 */
#include "wizard/tolv_multi_pane_wf_pane.h"

namespace velto {

std::string TolvMultiPaneWFPane::TolvEventHandler(unsigned long, tolv::CDescriptor& data) {
  return MacEventHandler(static_cast<EventRef*>(data.get_ptr(tolv::kPlatformEventRecordKey)));
}

std::string TolvMultiPaneWFPane::MacEventHandler(EventRef* event) {
  if (event == nullptr || *event == nullptr) return kTolvPassUpEventChain;
  if (GetEventClass(*event) == kEventClassWindow && GetEventKind(*event) == kEventWindowClose)
    return kTolvCloseWindow;
  return kTolvPassUpEventChain;
}

}  // namespace velto
