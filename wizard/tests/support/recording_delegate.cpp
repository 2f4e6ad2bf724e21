/*
 * Turns each action call into a journal line holding the machine's current state, then throws if
 * that line is the chosen one.
 */
#include "support/recording_delegate.h"

#include <stdexcept>

namespace velto::testing {

void RecordingDelegate::EntryAction(T_StateMachine* machine, short state) {
  Record(machine, "entry", state);
  if (onEntry) onEntry(*machine, state);
}

void RecordingDelegate::ExitAction(T_StateMachine* machine, short state) {
  Record(machine, "exit", state);
}

void RecordingDelegate::Record(T_StateMachine* machine, const std::string& what, short state) {
  const std::string line = what + " " + std::to_string(state) + " (current " +
                           std::to_string(machine->GetCurrentState()) + ")";
  fJournal.push_back(fName + " " + line);
  // Checked after journalling, so the failing step stays visible; on entry the throw also skips
  // the hook.
  if (line == failAt) throw std::runtime_error(line);
}

}  // namespace velto::testing
