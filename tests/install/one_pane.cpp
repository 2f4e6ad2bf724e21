// An application built against an installed velto: a one-pane wizard answered by the
// simulated user, with the framework's resources found where the framework was installed.
// Prints the framework's resource folder, the result and the name typed; exits 0 when the
// wizard finished with that name and the framework's own resource was found.
#include <iostream>
#include <memory>
#include <string>

#include "generic/storage.h"
#include "generic/workflow_context.h"
#include "layout/dialog/tolv_dialog.h"
#include "platform/testing/user.h"
#include "wizard/multi_pane_wf_engine.h"
#include "wizard/resources/resource_manager.h"
#include "wizard/resources/resource_manager_helper.h"
#include "wizard/tolv_helper.h"
#include "wizard/tolv_multi_pane_wf_host_dialog.h"
#include "wizard/tolv_multi_pane_wf_pane.h"
#include "wizard/workflow.h"

namespace user = velto::platform::testing;
using velto::jep::JEP_ResourceManagerHelper;
using velto::tolv::CTolvDialog;

namespace {

const char kLayout[] = R"(
dialog(name: 'Installed', view_id: 1, margin: 12, spacing: 10) {
  cluster(name: 'Your name', view_id: 10, width: 260) {
    edit_text(view_id: 11, width: 200, height: 22);
  }
  group(placement: place_row, spacing: 8, horizontal: align_right) {
    button(name: 'Cancel', view_id: 90, default_cancel: true);
    button(name: 'OK', view_id: 92, default: true);
  }
})";

class Context : public velto::T_WorkFlowContext {
 public:
  bool SetValue(const std::string& key, const std::string& type, const void* value) override {
    return fStore.SetValue(key, type, value);
  }
  bool GetValue(const std::string& key, const std::string& type, void* out) override {
    return fStore.GetValue(key, type, out);
  }
  void RemoveValue(const std::string& key, const std::string& type) override {
    fStore.RemoveValue(key, type);
  }
  std::string PerformAction(const std::string&) override { return "unknown"; }

 private:
  velto::T_Storage fStore;
};

class NamePane : public velto::TolvMultiPaneWFPane {
 public:
  std::string MacEventHandler(EventRef* event) override {
    HICommand command{};
    if (GetEventClass(*event) == kEventClassCommand &&
        GetEventKind(*event) == kEventCommandProcess &&
        GetEventParameter(*event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                          nullptr, &command) == noErr) {
      if (command.commandID == 92) return "OK";
      if (command.commandID == 90) return "Cancel";
    }
    return TolvMultiPaneWFPane::MacEventHandler(event);
  }
  void CleanupTolvPane() override {
    velto::tolv::CDescriptor data;
    CTolvDialog::GetWidgetValue(fDialog, 11, data, false);
    std::unique_ptr<char[]> text(data.get_str(velto::tolv::kGetValueStringKey));
    fContext->SetStringValue("name", text ? text.get() : "");
  }
};

class OnePane : public velto::T_WorkFlow {
 public:
  explicit OnePane(velto::T_WorkFlowContext* context) : T_WorkFlow(context) {}
  ~OnePane() override { CleanupWorkFlow(); }
  void SetupWorkFlow() override {
    fHost = std::make_unique<velto::TolvMultiPaneWFHostDialog>(kLayout);
    fOwnEngine = std::make_unique<velto::T_MultiPaneWFEngine>(*fHost);
    fEngine = fOwnEngine.get();
    fOwnEngine->RegisterTransition(1, velto::kFinishState, "OK");
    fOwnEngine->RegisterTransition(1, velto::kCancelState, "Cancel");
    fOwnEngine->RegisterStateProperty(1, velto::kPropertyKeyPaneObject,
                                      velto::ToStatePropertyValue(&fPane));
    fOwnEngine->fStartState = 1;
  }
  void CleanupWorkFlow() override {
    fEngine = nullptr;
    fOwnEngine.reset();
    fHost.reset();
  }
  ControlRef Field() const { return CTolvDialog::GetPlatformControl(fHost->GetDialog(), 11); }

 private:
  std::unique_ptr<velto::TolvMultiPaneWFHostDialog> fHost;
  std::unique_ptr<velto::T_MultiPaneWFEngine> fOwnEngine;
  NamePane fPane;
};

std::string PathOf(CFURLRef url) {
  char path[4096] = "";
  if (url == nullptr ||
      !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    return "";
  return path;
}

}  // namespace

int main() {
  velto::TolvHelper::InitTolvLib();
  // No folder of the application's own: the framework's resources folder is the default.
  JEP_ResourceManagerHelper::InitResourceManager("en_US");
  velto::U_ResourceManager* manager = velto::U_ResourceManager::GetInstance();
  std::cout << "resources: " << PathOf(manager->GetVQResourceFolderURL()) << "\n";
  CFURLRef support = manager->LocateResourceFileAndCopyURL("PACSupport", "txt", "en_US",
                                                           velto::kResourceSearchFolder);
  const std::string supportPath = PathOf(support);
  if (support != nullptr) CFRelease(support);
  std::cout << "proxy script template: " << (supportPath.empty() ? "missing" : supportPath) << "\n";

  Context context;
  OnePane wizard(&context);
  user::SetScript({
      [&] { user::Click(wizard.Field()); },
      [&] { user::Type(GetControlOwner(wizard.Field()), "installed"); },
      [&] { user::PressKey(GetControlOwner(wizard.Field()), user::kKeyReturn, '\r'); },
  });
  const long finished = wizard.Run(false);
  user::SetAgent(nullptr);
  JEP_ResourceManagerHelper::TermResourceManager();

  std::string name;
  context.GetStringValue("name", name);
  std::cout << "result: " << (finished == 1 ? "finished" : "cancelled") << "\nname = " << name
            << "\n";
  return finished == 1 && name == "installed" && !supportPath.empty() ? 0 : 1;
}
