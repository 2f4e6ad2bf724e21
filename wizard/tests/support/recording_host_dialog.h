// A pane host for engine tests: it records every call into a shared journal (with the engine's
// current state at the time), plays a script of pane answers as its event loop, and can be told
// to throw at any recorded step.
#pragma once

#include <string>
#include <vector>

#include "wizard/multi_pane_wf_host_dialog.h"

namespace velto::testing {

using Journal = std::vector<std::string>;

class RecordingHostDialog : public T_MultiPaneWFHostDialog {
 public:
  explicit RecordingHostDialog(Journal& journal) : fJournal(journal) {}

  // Lines look like "entry 2 (current 1)", "exit 1 (current 1)", "answer Next -> 2".
  void EntryAction(T_StateMachine* machine, short state) override;
  void ExitAction(T_StateMachine* machine, short state) override;
  WindowRef CreateWFHostDialog() override;
  void DestroyWFHostDialog() override;
  // Feeds each answer to the engine's Transit as the real host does, ending with 1 on the
  // finishing state and 0 on the cancelling one; running out of answers ends with 0 too.
  long RunEventLoop() override;

  // The pane answers, one per event of the loop.
  std::vector<std::string> answers;
  // A journal line, or the start of one, at which to throw std::runtime_error(line) once the
  // line has been recorded. Empty: never throw.
  std::string failAt;

  // What the engine handed over, as seen when the dialog was created.
  T_WorkFlowContext* contextAtCreate = nullptr;
  T_WorkFlowEngine* engineAtCreate = nullptr;
  // Machines passed to the actions that were not the host's engine.
  int foreignMachines = 0;

 private:
  void Record(const std::string& line);

  Journal& fJournal;
};

}  // namespace velto::testing
