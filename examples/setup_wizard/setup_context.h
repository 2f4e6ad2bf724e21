// The context of one set-up run: the run's input values and what the panes leave behind, in a
// typed store, listed in a fixed order for the report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "generic/storage.h"
#include "generic/workflow_context.h"

namespace setup_wizard {

// Keys of the context, in the order the report lists them.
inline constexpr const char kKeyProduct[] = "product";
inline constexpr const char kKeyUserName[] = "user_name";
inline constexpr const char kKeyUserEmail[] = "user_email";
inline constexpr const char kKeyInstallDocs[] = "install_docs";
inline constexpr const char kKeyCheckUpdates[] = "check_updates";
inline constexpr const char kKeySetupType[] = "setup_type";
inline constexpr const char kKeyPath[] = "path";

class SetupContext : public velto::T_WorkFlowContext {
 public:
  // The inputs a run starts from.
  SetupContext();

  bool SetValue(const std::string& key, const std::string& typeTag, const void* value) override;
  bool GetValue(const std::string& key, const std::string& typeTag, void* out) override;
  void RemoveValue(const std::string& key, const std::string& typeTag) override;
  // "express" and "full" record the path the user took; anything else is unknown.
  std::string PerformAction(const std::string& action) override;

  // One "KEY = VALUE" line for each key the context holds a value for, in the fixed order.
  void Report(std::ostream& out);

 private:
  velto::T_Storage fStore;
};

}  // namespace setup_wizard
