// A complete wizard client in one file: two panes (a name field and a colour pop-up, then a
// newsletter check box), run headless by a scripted simulated user.
// Usage: minimal_wizard [locale] [resources folder]
#include <iostream>
#include <memory>
#include <string>

#include "generic/storage.h"
#include "generic/workflow_context.h"
#include "layout/dialog/tolv_dialog.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/user.h"
#include "wizard/multi_pane_wf_engine.h"
#include "wizard/resources/resource_manager_helper.h"
#include "wizard/tolv_helper.h"
#include "wizard/tolv_multi_pane_wf_host_dialog.h"
#include "wizard/tolv_multi_pane_wf_pane.h"
#include "wizard/workflow.h"

namespace user = velto::platform::testing;
using velto::jep::JEP_ResourceManagerHelper;
using velto::tolv::CDescriptor;
using velto::tolv::CTolvDialog;

// View ids of minimal_wizard.exv; a button's view id is also its command id.
enum : unsigned short {
  kAboutPane = 10,
  kNameField = 11,
  kColourPopup = 12,
  kNewsPane = 20,
  kLetterCheckBox = 21,
  kCancelButton = 90,
  kBackButton = 91,
  kNextButton = 92,
};
enum : short { kAboutState = 1, kNewsState = 2 };

// The framework's context is abstract: this one keeps the values in a typed store.
class StoreContext : public velto::T_WorkFlowContext {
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

// A pane shows its own group while its state is current and reads its widgets back on leaving.
class Pane : public velto::TolvMultiPaneWFPane {
 public:
  explicit Pane(unsigned short group) : fGroup(group) {}

  // A button's command arrives as a command event; its id becomes a transition name.
  std::string MacEventHandler(EventRef* event) override {
    HICommand command{};
    if (GetEventClass(*event) == kEventClassCommand &&
        GetEventKind(*event) == kEventCommandProcess &&
        GetEventParameter(*event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                          nullptr, &command) == noErr) {
      if (command.commandID == kNextButton) return "Next";
      if (command.commandID == kBackButton) return velto::kTransitionGoBack;
      if (command.commandID == kCancelButton) return "Cancel";
    }
    return TolvMultiPaneWFPane::MacEventHandler(event);  // the close box: kTolvCloseWindow
  }
  void SetupTolvPane() override {
    CTolvDialog::ShowWidget(fDialog, fGroup);
    const bool first = fGroup == kAboutPane;
    if (first) {
      CTolvDialog::DisableWidget(fDialog, kBackButton);
    } else {
      CTolvDialog::EnableWidget(fDialog, kBackButton);
    }
    velto::TolvHelper::SetWidgetStringValue(
        fDialog, kNextButton,
        CTolvDialog::ZStringLookup(first ? "$$$/minimal/next=Next" : "$$$/minimal/finish=Finish"));
  }
  void CleanupTolvPane() override {
    ReadWidgets();
    CTolvDialog::HideWidget(fDialog, fGroup);
  }

 protected:
  virtual void ReadWidgets() = 0;
  // The string a field or a pop-up gives; "" when it gives none.
  std::string Text(unsigned short viewId) {
    CDescriptor data;
    CTolvDialog::GetWidgetValue(fDialog, viewId, data, false);
    std::unique_ptr<char[]> text(data.get_str(velto::tolv::kGetValueStringKey));
    return text ? text.get() : "";
  }
  long Boolean(unsigned short viewId) {
    CDescriptor data;
    CTolvDialog::GetWidgetValue(fDialog, viewId, data, false);
    return data.get_int(velto::tolv::kGetValueBooleanKey);
  }

 private:
  const unsigned short fGroup;
};

class AboutPane : public Pane {
 public:
  AboutPane() : Pane(kAboutPane) {}

 protected:
  void ReadWidgets() override {
    fContext->SetStringValue("name", Text(kNameField));
    fContext->SetStringValue("colour", Text(kColourPopup));
  }
};

class NewsPane : public Pane {
 public:
  NewsPane() : Pane(kNewsPane) {}

 protected:
  void ReadWidgets() override { fContext->SetLongValue("newsletter", Boolean(kLetterCheckBox)); }
};

class SignUp : public velto::T_WorkFlow {
 public:
  SignUp(velto::T_WorkFlowContext* context, std::string layout)
      : T_WorkFlow(context), fLayout(std::move(layout)) {}
  ~SignUp() override { CleanupWorkFlow(); }

  void SetupWorkFlow() override {
    fHost = std::make_unique<velto::TolvMultiPaneWFHostDialog>(fLayout);
    fOwnEngine = std::make_unique<velto::T_MultiPaneWFEngine>(*fHost);
    fEngine = fOwnEngine.get();
    velto::T_MultiPaneWFEngine& engine = *fOwnEngine;
    engine.RegisterTransition(kAboutState, kNewsState, "Next");
    engine.RegisterTransition(kNewsState, kAboutState, velto::kTransitionGoBack);
    engine.RegisterTransition(kNewsState, velto::kFinishState, "Next");
    for (short state : {kAboutState, kNewsState}) {
      engine.RegisterTransition(state, velto::kCancelState, "Cancel");
      engine.RegisterTransition(state, velto::kCancelState, velto::kTolvCloseWindow);
    }
    engine.RegisterStateProperty(kAboutState, velto::kPropertyKeyPaneObject,
                                 velto::ToStatePropertyValue(&fAbout));
    engine.RegisterStateProperty(kNewsState, velto::kPropertyKeyPaneObject,
                                 velto::ToStatePropertyValue(&fNews));
    engine.fStartState = kAboutState;
  }
  void CleanupWorkFlow() override {
    fEngine = nullptr;
    fOwnEngine.reset();
    fHost.reset();
  }
  // The control of a view id in the running wizard.
  ControlRef Control(unsigned short viewId) const {
    return CTolvDialog::GetPlatformControl(fHost->GetDialog(), viewId);
  }

 private:
  std::string fLayout;
  std::unique_ptr<velto::TolvMultiPaneWFHostDialog> fHost;
  std::unique_ptr<velto::T_MultiPaneWFEngine> fOwnEngine;
  AboutPane fAbout;
  NewsPane fNews;
};

int main(int argc, char** argv) {
  const std::string locale = argc > 1 ? argv[1] : "en_US";
  const std::string resources = argc > 2 ? argv[2] : MINIMAL_WIZARD_RESOURCES;

  velto::TolvHelper::InitTolvLib();
  // The dictionary's name table first: InitResourceManager hands it to the dictionary reader.
  JEP_ResourceManagerHelper::SetDictionaryNameTable({{"minimal_wizard", "minimal_wizard"}});
  JEP_ResourceManagerHelper::InitResourceManager(locale);
  JEP_ResourceManagerHelper::SetVQResourceFolder(resources);  // <resources>/VQResources
  JEP_ResourceManagerHelper::LoadZstringDct("minimal_wizard");
  const std::string layout = JEP_ResourceManagerHelper::GetTolvDef("minimal_wizard");
  if (layout.empty()) {
    std::cerr << "minimal_wizard: no minimal_wizard.exv in " << resources << "/VQResources\n";
    return 3;
  }
  std::cout << "title: " << CTolvDialog::ZStringLookup("$$$/minimal/title=Sign-up") << "\n";

  StoreContext context;
  SignUp wizard(&context, layout);
  // Each action runs when the dialog waits for input; after the last one the input runs out.
  user::SetScript({
      [&] { user::Click(wizard.Control(kNameField)); },
      [&] { user::Type(GetControlOwner(wizard.Control(kNameField)), "Ada"); },
      [&] { user::ChooseMenuItem(wizard.Control(kColourPopup), 3); },
      [&] { user::Click(wizard.Control(kNextButton)); },
      [&] { user::Click(wizard.Control(kLetterCheckBox)); },
      [&] { user::Click(wizard.Control(kNextButton)); },
  });
  const ItemCount ranOutBefore = user::NoMoreInputCount();
  const long finished = wizard.Run(false);
  const bool ranOut = user::NoMoreInputCount() != ranOutBefore;
  user::SetAgent(nullptr);
  JEP_ResourceManagerHelper::TermResourceManager();

  // Running out of input ends the dialog as a cancel would: the loop's count tells them apart.
  std::cout << "result: "
            << (ranOut          ? "ran out of input"
                : finished == 1 ? "finished"
                                : "cancelled")
            << "\n";
  std::string text;
  long number = 0;
  if (context.GetStringValue("name", text)) std::cout << "name = " << text << "\n";
  if (context.GetStringValue("colour", text)) std::cout << "colour = " << text << "\n";
  if (context.GetLongValue("newsletter", number)) std::cout << "newsletter = " << number << "\n";
  return ranOut ? 2 : finished == 1 ? 0 : 1;
}
