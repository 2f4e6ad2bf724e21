// A client workflow for tests: its set-up creates a recording host and an engine bound to it,
// then lets the test build the state graph; its clean-up frees both. Both steps are journalled.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "generic/storage.h"
#include "generic/workflow_context.h"
#include "support/recording_host_dialog.h"
#include "wizard/multi_pane_wf_engine.h"
#include "wizard/workflow.h"

namespace velto::testing {

// The usual client context: an in-memory store plus actions that just echo their names.
class StoredWorkFlowContext : public T_WorkFlowContext {
 public:
  bool SetValue(const std::string& key, const std::string& tag, const void* value) override {
    return fStore.SetValue(key, tag, value);
  }
  bool GetValue(const std::string& key, const std::string& tag, void* out) override {
    return fStore.GetValue(key, tag, out);
  }
  void RemoveValue(const std::string& key, const std::string& tag) override {
    fStore.RemoveValue(key, tag);
  }
  std::string PerformAction(const std::string& action) override { return action; }

 private:
  T_Storage fStore;
};

class ScriptedWorkFlow : public T_WorkFlow {
 public:
  using GraphBuilder = std::function<void(T_MultiPaneWFEngine& engine, RecordingHostDialog& host)>;

  ScriptedWorkFlow(T_WorkFlowContext* context, Journal& journal, GraphBuilder build)
      : T_WorkFlow(context), fJournal(journal), fBuild(std::move(build)) {}

  void SetupWorkFlow() override;
  void CleanupWorkFlow() override;

  // When set, SetupWorkFlow creates nothing.
  bool createNoEngine = false;
  // Journal steps of the workflow itself ("setup", "cleanup") at which to throw.
  std::string failAt;
  // What the host of the last run saw, kept when the clean-up frees it.
  T_WorkFlowContext* contextSeenByHost = nullptr;
  bool hostSawItsEngine = false;
  int foreignMachines = 0;

 private:
  void Record(const std::string& line);

  Journal& fJournal;
  GraphBuilder fBuild;
  std::unique_ptr<RecordingHostDialog> fHost;
};

}  // namespace velto::testing
