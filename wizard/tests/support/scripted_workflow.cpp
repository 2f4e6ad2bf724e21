/*
 * Builds a host and an engine for one run and frees them afterwards, first copying what the host
 * saw so tests can still read it.
 */
#include "support/scripted_workflow.h"

#include <stdexcept>

namespace velto::testing {

void ScriptedWorkFlow::SetupWorkFlow() {
  if (createNoEngine) {
    Record("setup");
    return;
  }
  fHost = std::make_unique<RecordingHostDialog>(fJournal);
  auto* engine = new T_MultiPaneWFEngine(*fHost);
  fEngine = engine;
  fBuild(*engine, *fHost);
  Record("setup");
}

void ScriptedWorkFlow::CleanupWorkFlow() {
  if (fHost) {
    contextSeenByHost = fHost->contextAtCreate;
    hostSawItsEngine = fHost->engineAtCreate == fEngine && fEngine != nullptr;
    foreignMachines = fHost->foreignMachines;
  }
  // The engine was built on the host, so it has to go while the host still exists.
  delete fEngine;
  fEngine = nullptr;
  fHost.reset();
  Record("cleanup");
}

void ScriptedWorkFlow::Record(const std::string& line) {
  fJournal.push_back(line);
  if (!failAt.empty() && line == failAt) throw std::runtime_error(line);
}

}  // namespace velto::testing
