// The context of a wizard run: a store shared by the client and every pane, which can also
// perform the client's named actions. The client always supplies the concrete context.
#pragma once

#include <string>

#include "generic/storage_interface.h"

namespace velto {

class T_WorkFlowContext : public T_StorageInterface {
 public:
  ~T_WorkFlowContext() override = default;

  bool SetValue(const std::string& key, const std::string& typeTag, const void* value) override = 0;
  bool GetValue(const std::string& key, const std::string& typeTag, void* out) override = 0;
  void RemoveValue(const std::string& key, const std::string& typeTag) override = 0;

  // Performs the named action for the wizard and answers its outcome. Only the client's panes
  // call it; the framework never does.
  virtual std::string PerformAction(const std::string& action) = 0;
};

}  // namespace velto
