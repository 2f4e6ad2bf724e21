/*
 * Moves values between the wizard's widgets and the workflow context, and turns button commands
 * into transition names. Setting up a pane shows its group, arranges the navigation buttons and
 * then fills the widgets from the context; cleaning up reads the widgets back before the group is
 * hidden. The base class fixes this order and the derived panes supply the fill and read steps, so
 * the context is the one place where panes share what the user entered.
 */
#include "setup_panes.h"

#include <list>
#include <memory>

#include "layout/dialog/tolv_dialog.h"
#include "platform/controls.h"
#include "setup_context.h"
#include "wizard/resources/resource_manager_helper.h"
#include "wizard/tolv_helper.h"
#include "wizard/workflow_engine.h"

namespace setup_wizard {

using velto::tolv::CDescriptor;
using velto::tolv::CTolvDialog;

std::string SetupPane::MacEventHandler(EventRef* event) {
  if (event != nullptr && *event != nullptr && GetEventClass(*event) == kEventClassCommand &&
      GetEventKind(*event) == kEventCommandProcess) {
    HICommand command{};
    // When the command cannot be read, the event goes on to the base class, just as an unknown
    // command does.
    if (GetEventParameter(*event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                          nullptr, &command) == noErr) {
      switch (command.commandID) {
        // Command ids are compared with view ids, so each button in the layout has to send its own
        // id as its command, for example 93 for Next.
        case kCancelButton:
          return kCancel;
        case kBackButton:
          return velto::kTransitionGoBack;
        case kExpressButton:
          return kExpress;
        case kNextButton:
          return kNext;
        case kFinishButton:
          return kFinish;
        default:
          break;
      }
    }
  }
  return TolvMultiPaneWFPane::MacEventHandler(event);
}

void SetupPane::ShowButton(uint16_t viewId, bool shown) {
  if (shown) {
    CTolvDialog::ShowWidget(fDialog, viewId);
  } else {
    CTolvDialog::HideWidget(fDialog, viewId);
  }
}

void SetupPane::SetupTolvPane() {
  CTolvDialog::ShowWidget(fDialog, fPaneId);
  // The panes share these buttons, so each is set both ways; otherwise the previous pane's
  // arrangement would remain. The welcome pane's {false, true, false} gives Back disabled, Express
  // and Next shown, and Finish hidden.
  if (fButtons.back) {
    CTolvDialog::EnableWidget(fDialog, kBackButton);
  } else {
    CTolvDialog::DisableWidget(fDialog, kBackButton);
  }
  ShowButton(kExpressButton, fButtons.express);
  ShowButton(kNextButton, !fButtons.finish);
  ShowButton(kFinishButton, fButtons.finish);
  // Return presses whichever of Next and Finish the pane shows.
  const uint16_t defaultButton = fButtons.finish ? kFinishButton : kNextButton;
  SetWindowDefaultButton(CTolvDialog::GetPlatformWindow(fDialog),
                         CTolvDialog::GetPlatformControl(fDialog, defaultButton));
  FillWidgets();
}

void SetupPane::CleanupTolvPane() {
  // The read does not depend on which button ended the pane, so edits are kept on Back as well as
  // on Next.
  ReadWidgets();
  CTolvDialog::HideWidget(fDialog, fPaneId);
}

void SetupPane::SetNumber(uint16_t viewId, int32_t value) {
  CDescriptor data;
  data.set(velto::tolv::kSetValueKey, value);
  CTolvDialog::SetWidgetValue(fDialog, viewId, data);
}

bool SetupPane::GetBoolean(uint16_t viewId, bool& value) {
  CDescriptor data;
  // An answer without the boolean key counts as no answer. The caller's variable is then left as
  // it was, so the result has to be tested before the value is used.
  if (!CTolvDialog::GetWidgetValue(fDialog, viewId, data, false) ||
      !data.exists(velto::tolv::kGetValueBooleanKey))
    return false;
  value = data.get_int(velto::tolv::kGetValueBooleanKey) != 0;
  return true;
}

bool SetupPane::GetText(uint16_t viewId, std::string& value) {
  CDescriptor data;
  if (!CTolvDialog::GetWidgetValue(fDialog, viewId, data, false)) return false;
  // A text read from a widget is a new array that the reader frees; an empty text comes back
  // as none at all.
  std::unique_ptr<char[]> text(data.get_str(velto::tolv::kGetValueStringKey));
  value = text ? text.get() : "";
  return true;
}

std::string WelcomePane::MacEventHandler(EventRef* event) {
  std::string name = SetupPane::MacEventHandler(event);
  // Replaces the "full" that FillWidgets stored when the pane was shown.
  if (name == kExpress) fContext->PerformAction("express");
  return name;
}

void WelcomePane::FillWidgets() {
  // The image is read once and stays in the bitmap reader's cache for the rest of the run; the
  // picture control holds a reference of its own while it shows it.
  CGImageRef image =
      velto::jep::JEP_ResourceManagerHelper::GetBitMap("welcome", velto::kResourceUsageLayout);
  ControlRef picture = CTolvDialog::GetPlatformControl(fDialog, kWelcomePicture);
  // Without the image or the control the pane simply appears with no new picture.
  if (image != nullptr && picture != nullptr) {
    ControlButtonContentInfo content{};
    content.contentType = kControlContentCGImageRef;
    content.u.imageRef = image;
    SetControlData(picture, kControlNoPart, kControlPictureContentTag, sizeof(content), &content);
  }
  // Full is assumed whenever the pane is shown. A user who took Express, came back here with Back
  // and then presses Next is therefore recorded as full.
  fContext->PerformAction("full");
}

void DetailsPane::FillWidgets() {
  std::string text;
  if (fContext->GetStringValue(kKeyUserName, text))
    velto::TolvHelper::SetWidgetStringValue(fDialog, kNameField, text);
  if (fContext->GetStringValue(kKeyUserEmail, text))
    velto::TolvHelper::SetWidgetStringValue(fDialog, kEmailField, text);
}

void DetailsPane::ReadWidgets() {
  std::string text;
  // An emptied field overwrites the stored text with an empty one; only a failed read keeps the
  // old value.
  if (GetText(kNameField, text)) fContext->SetStringValue(kKeyUserName, text);
  if (GetText(kEmailField, text)) fContext->SetStringValue(kKeyUserEmail, text);
}

void OptionsPane::FillWidgets() {
  long number = 0;
  if (fContext->GetLongValue(kKeyInstallDocs, number)) SetNumber(kDocsCheckBox, number != 0);
  if (fContext->GetLongValue(kKeyCheckUpdates, number)) SetNumber(kUpdatesCheckBox, number != 0);
  std::string type;
  fContext->GetStringValue(kKeySetupType, type);
  // Anything but "custom" selects the typical radio, including the empty text left when the key is
  // missing.
  SetNumber(type == "custom" ? kCustomRadio : kTypicalRadio, 1);
}

void OptionsPane::ReadWidgets() {
  bool on = false;
  if (GetBoolean(kDocsCheckBox, on)) fContext->SetLongValue(kKeyInstallDocs, on ? 1 : 0);
  if (GetBoolean(kUpdatesCheckBox, on)) fContext->SetLongValue(kKeyCheckUpdates, on ? 1 : 0);
  // The custom radio alone decides between the two types, so a third type would need a read of its
  // own.
  if (GetBoolean(kCustomRadio, on))
    fContext->SetStringValue(kKeySetupType, on ? "custom" : "typical");
}

}  // namespace setup_wizard

namespace setup_wizard {

void SummaryPane::FillWidgets() {
  std::string product;
  std::string type;
  fContext->GetStringValue(kKeyProduct, product);
  // After Express the options pane has not been shown on the way here, so this is the
  // constructor's "typical" unless the user chose otherwise earlier.
  fContext->GetStringValue(kKeySetupType, type);
  const std::string typeText = CTolvDialog::ZStringLookup(
      type == "custom" ? "$$$/setup/options/custom=Custom installation"
                       : "$$$/setup/options/typical=Typical installation");
  // The order matters: the product fills ^0 and the type ^1. With the starting values and the
  // English texts this reads "Click Finish to set up Velto Demo: Typical installation."
  std::list<std::string> values{product, typeText};
  velto::TolvHelper::SetWidgetStringValue(
      fDialog, kSummaryText,
      CTolvDialog::ZStringLookupAndReplace("$$$/setup/summary/text=Click Finish to set up ^0: ^1.",
                                           values));
}

}  // namespace setup_wizard
