// The four panes of the set-up assistant. Each shows its own group of the stacked panes while
// its state is current, arranges the navigation buttons, and turns their commands into the
// workflow's transition names.
#pragma once

#include <cstdint>
#include <string>

#include "wizard/tolv_multi_pane_wf_pane.h"

namespace setup_wizard {

// View ids of the layout description.
enum ViewId : uint16_t {
  kWelcomePane = 10,
  kWelcomePicture = 11,
  kDetailsPane = 20,
  kNameField = 21,
  kEmailField = 22,
  kOptionsPane = 30,
  kDocsCheckBox = 31,
  kUpdatesCheckBox = 32,
  kTypicalRadio = 34,
  kCustomRadio = 35,
  kSummaryPane = 40,
  kSummaryText = 41,
  kCancelButton = 90,
  kBackButton = 91,
  kExpressButton = 92,
  kNextButton = 93,
  kFinishButton = 94,
};

// Transition names of the workflow.
inline constexpr const char kNext[] = "Next";
inline constexpr const char kCancel[] = "Cancel";
inline constexpr const char kFinish[] = "Finish";
inline constexpr const char kExpress[] = "Express";

class SetupPane : public velto::TolvMultiPaneWFPane {
 public:
  // Which navigation buttons the pane offers.
  struct Buttons {
    bool back;
    bool express;
    bool finish;  // Finish in place of Next
  };
  SetupPane(uint16_t paneId, Buttons buttons) : fPaneId(paneId), fButtons(buttons) {}

  // The navigation buttons' commands become transition names; the close box and everything
  // else get the default answers.
  std::string MacEventHandler(EventRef* event) override;
  void SetupTolvPane() override;
  void CleanupTolvPane() override;

 protected:
  virtual void FillWidgets() {}
  virtual void ReadWidgets() {}

  void SetNumber(uint16_t viewId, int32_t value);
  // False when the widget gives no answer.
  bool GetBoolean(uint16_t viewId, bool& value);
  // An empty field gives an empty text.
  bool GetText(uint16_t viewId, std::string& value);

 private:
  void ShowButton(uint16_t viewId, bool shown);

  const uint16_t fPaneId;
  const Buttons fButtons;
};

class WelcomePane : public SetupPane {
 public:
  WelcomePane() : SetupPane(kWelcomePane, {false, true, false}) {}
  // Records which path the user takes from here.
  std::string MacEventHandler(EventRef* event) override;

 protected:
  void FillWidgets() override;
};

class DetailsPane : public SetupPane {
 public:
  DetailsPane() : SetupPane(kDetailsPane, {true, false, false}) {}

 protected:
  void FillWidgets() override;
  void ReadWidgets() override;
};

class OptionsPane : public SetupPane {
 public:
  OptionsPane() : SetupPane(kOptionsPane, {true, false, false}) {}

 protected:
  void FillWidgets() override;
  void ReadWidgets() override;
};

class SummaryPane : public SetupPane {
 public:
  SummaryPane() : SetupPane(kSummaryPane, {true, false, true}) {}

 protected:
  void FillWidgets() override;
};

}  // namespace setup_wizard
