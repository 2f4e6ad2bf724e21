/*
 * Journals the calls made on the host and feeds the scripted answers to the engine's Transit, so a
 * dialog run needs no window. Each step passes through Record, which also raises the requested
 * failure.
 */
#include "support/recording_host_dialog.h"

#include <stdexcept>

#include "wizard/workflow_engine.h"

namespace velto::testing {

namespace {

std::string During(T_StateMachine* machine) {
  return " (current " + std::to_string(machine->GetCurrentState()) + ")";
}

}  // namespace

void RecordingHostDialog::EntryAction(T_StateMachine* machine, short state) {
  if (machine != GetEngine()) ++foreignMachines;
  Record("entry " + std::to_string(state) + During(machine));
}

void RecordingHostDialog::ExitAction(T_StateMachine* machine, short state) {
  if (machine != GetEngine()) ++foreignMachines;
  Record("exit " + std::to_string(state) + During(machine));
}

WindowRef RecordingHostDialog::CreateWFHostDialog() {
  contextAtCreate = GetContext();
  engineAtCreate = GetEngine();
  Record("create");
  return nullptr;
}

void RecordingHostDialog::DestroyWFHostDialog() {
  Record("destroy");
}

long RecordingHostDialog::RunEventLoop() {
  Record("loop");
  for (const std::string& answer : answers) {
    const short state = GetEngine()->Transit(answer);
    // Written after Transit returns, so lines journalled by actions during the move come before
    // it.
    Record("answer " + answer + " -> " + std::to_string(state));
    if (state == kFinishState) return 1;
    if (state == kCancelState) return 0;
  }
  Record("out of input");
  return 0;
}

void RecordingHostDialog::Record(const std::string& line) {
  fJournal.push_back(line);
  // Matches at the start of the line only, so "exit 1" also stops at "exit 12 (current 12)".
  if (!failAt.empty() && line.rfind(failAt, 0) == 0) throw std::runtime_error(line);
}

}  // namespace velto::testing
