// A state action delegate that journals its calls under its own name, with the machine's
// current state at the time ("A entry 2 (current 1)"), and can run a test's hook on entry.
#pragma once

#include <functional>
#include <string>

#include "support/recording_host_dialog.h"
#include "wizard/state_machine.h"

namespace velto::testing {

class RecordingDelegate : public T_StateActionDelegate {
 public:
  RecordingDelegate(std::string name, Journal& journal)
      : fName(std::move(name)), fJournal(journal) {}

  void EntryAction(T_StateMachine* machine, short state) override;
  void ExitAction(T_StateMachine* machine, short state) override;

  // Runs after an entry is journalled.
  std::function<void(T_StateMachine&, short)> onEntry;
  // A journal line (without the name) at which to throw std::runtime_error.
  std::string failAt;

  StatePropertyValue AsProperty() {
    return ToStatePropertyValue(static_cast<T_StateActionDelegate*>(this));
  }

 private:
  void Record(T_StateMachine* machine, const std::string& what, short state);

  std::string fName;
  Journal& fJournal;
};

}  // namespace velto::testing
