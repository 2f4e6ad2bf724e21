// setup_wizard: runs the set-up assistant with a simulated user, or on the desktop for a person.
//
//   setup_wizard [--resources DIR] [--locale NAME] [--actions FILE] [--demo] [--snapshots DIR]
//                [--display]
//
// With --display the wizard is shown on the desktop and the person answers it; given actions
// too, they are played on screen slowly enough to follow, and the person takes over when they
// run out. Without a desktop session it says so and exits 2.
//
// Prints "state N" for each state entered, then the result and the context's values. Exits 0
// when the wizard finished, 1 when it was cancelled, 2 for bad arguments, a damaged dictionary,
// or when the actions ran out before the wizard ended.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "action_script.h"
#include "generic/jep_logger.h"
#include "layout/dialog/tolv_dialog.h"
#include "layout/text/uutilities.h"
#include "platform/display.h"
#include "platform/testing/user.h"
#include "platform/testing/window_picture.h"
#include "setup_context.h"
#include "setup_workflow.h"
#include "wizard/resources/resource_manager_helper.h"
#include "wizard/tolv_helper.h"

#ifndef SETUP_WIZARD_RESOURCES
#define SETUP_WIZARD_RESOURCES "resources"
#endif

namespace setup_wizard {
namespace {

namespace fs = std::filesystem;
namespace user = velto::platform::testing;
using velto::jep::JEP_ResourceManagerHelper;

constexpr int kExitFinished = 0;
constexpr int kExitCancelled = 1;
constexpr int kExitBadRun = 2;
// Demo mode without a script presses Return this often at most: more than any run needs.
constexpr int kDemoPresses = 64;
// On screen, the pause before each scripted action, so that a person can follow the demo.
constexpr double kScreenActionPause = 0.6;

constexpr char kUsage[] =
    "usage: setup_wizard [--resources DIR] [--locale NAME] [--actions FILE] [--demo] "
    "[--snapshots DIR] [--display]\n";

struct Options {
  std::string resources = SETUP_WIZARD_RESOURCES;
  std::string locale = "en_US";
  std::string actionsFile;
  std::string snapshots;
  bool demo = false;
  bool display = false;
};

int Fail(const std::string& message) {
  std::cerr << "setup_wizard: " << Printable(message) << "\n";
  return kExitBadRun;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (arg == "--resources" || arg == "--locale" || arg == "--actions" || arg == "--snapshots") {
      std::string& into = arg == "--resources" ? options.resources
                          : arg == "--locale"  ? options.locale
                          : arg == "--actions" ? options.actionsFile
                                               : options.snapshots;
      if (!value(into)) return false;
    } else if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--display") {
      options.display = true;
    } else {
      error = "unknown argument \"" + arg + "\"";
      return false;
    }
  }
  if (!IsPlainName(options.locale)) {
    error = "--locale needs a locale name such as en_US";
    return false;
  }
  if (options.actionsFile.empty() && !options.demo && !options.display) {
    error = "give the user's actions with --actions FILE, or run with --demo";
    return false;
  }
  return true;
}

// Plays the actions as the person in front of the window would, one each time the dialog waits
// for input, and takes the pictures.
class Player {
 public:
  Player(std::vector<Action> actions, std::string snapshots, bool onScreen)
      : fActions(std::move(actions)), fSnapshots(std::move(snapshots)), fOnScreen(onScreen) {}

  // Where the player finds the host of the run in progress.
  void SetHostSource(std::function<SetupHost*()> source) { fHostSource = std::move(source); }

  void StateEntered(short state, WindowRef window) {
    std::cout << "state " << state << std::endl;
    fLastState = state;
    if (state != velto::kFinishState && state != velto::kCancelState)
      Snapshot(window, "state-" + std::to_string(state));
  }

  // The agent: false when there is nothing more to do, or an action could not be done.
  bool Next() {
    if (fFailed || fNext >= fActions.size()) {
      fRanOut = true;
      return false;
    }
    const Action& action = fActions[fNext++];
    if (fOnScreen) velto::platform::display::Pause(kScreenActionPause);
    try {
      if (!Perform(action)) fFailed = true;
    } catch (const std::exception& error) {
      fError = error.what();
      fFailed = true;
    }
    if (fFailed) {
      fError = "line " + std::to_string(action.line) + ": " + fError;
      return false;
    }
    return true;
  }

  bool Failed() const { return fFailed; }
  bool RanOut() const { return fRanOut; }
  const std::string& Error() const { return fError; }
  short LastState() const { return fLastState; }
  bool SnapshotsFailed() const { return fSnapshotFailed; }

 private:
  bool Perform(const Action& action) {
    SetupHost* host = fHostSource ? fHostSource() : nullptr;
    velto::tolv::_opaque_tolv_ref* dialog = host != nullptr ? host->GetDialog() : nullptr;
    WindowRef window = host != nullptr ? host->GetWindow() : nullptr;
    if (dialog == nullptr || window == nullptr) return Refuse("the wizard has no window");

    switch (action.kind) {
      case Action::kClick:
      case Action::kType: {
        ControlRef control = ControlOf(dialog, action.viewId);
        if (control == nullptr)
          return Refuse("view " + std::to_string(action.viewId) + " has no control");
        if (action.kind == Action::kClick) {
          if (user::Click(control) != noErr)
            return Refuse("view " + std::to_string(action.viewId) +
                          " cannot be clicked: it is hidden or disabled");
          return true;
        }
        if (SetKeyboardFocus(window, control, kControlFocusNextPart) != noErr)
          return Refuse("view " + std::to_string(action.viewId) + " takes no typing");
        user::Type(window, action.text);
        return true;
      }
      case Action::kKey:
        if (action.text == "return") {
          user::PressKey(window, user::kKeyReturn, '\r');
        } else if (action.text == "escape") {
          user::PressKey(window, user::kKeyEscape, 0x1B);
        } else {
          user::PressKey(window, user::kKeyTab, '\t');
        }
        return true;
      case Action::kClose:
        user::Close(window);
        return true;
      case Action::kSnapshot:
        Snapshot(window, action.text);
        return true;
    }
    return true;
  }

  // The dialog answers a view id it does not know with a null-handle error.
  static ControlRef ControlOf(velto::tolv::_opaque_tolv_ref* dialog, uint16_t viewId) {
    try {
      return velto::tolv::CTolvDialog::GetPlatformControl(dialog, viewId);
    } catch (const std::logic_error&) {
      return nullptr;
    }
  }

  bool Refuse(const std::string& why) {
    fError = why;
    return false;
  }

  void Snapshot(WindowRef window, const std::string& name) {
    if (fSnapshots.empty() || window == nullptr) return;
    char number[16];
    std::snprintf(number, sizeof(number), "%02d-", ++fPictures);
    const fs::path path = fs::path(fSnapshots) / (number + name + ".png");
    if (user::WriteWindowPNG(window, path.string()) != noErr) {
      std::cerr << "setup_wizard: cannot write " << path.string() << "\n";
      fSnapshotFailed = true;
    }
  }

  std::vector<Action> fActions;
  std::string fSnapshots;
  std::function<SetupHost*()> fHostSource;
  std::size_t fNext = 0;
  int fPictures = 0;
  short fLastState = velto::kNoState;
  bool fOnScreen = false;
  bool fFailed = false;
  bool fRanOut = false;
  bool fSnapshotFailed = false;
  std::string fError;
};

int Run(const Options& options) {
  std::vector<Action> actions;
  if (!options.actionsFile.empty()) {
    // A folder opens and then reads as nothing at all.
    std::error_code ignored;
    if (fs::is_directory(options.actionsFile, ignored))
      return Fail("the actions file " + options.actionsFile + " is a folder, not a file");
    std::ifstream in(options.actionsFile, std::ios::binary);
    if (!in) return Fail("cannot read the actions file " + options.actionsFile);
    std::string error;
    if (!ParseActions(in, actions, error)) return Fail(options.actionsFile + ": " + error);
  } else if (options.demo) {
    for (int i = 0; i < kDemoPresses; ++i) actions.push_back(Action{Action::kKey, 0, "return", 0});
  }
  if (!options.snapshots.empty()) {
    std::error_code ignored;
    fs::create_directories(options.snapshots, ignored);
    if (!fs::is_directory(options.snapshots))
      return Fail("cannot make the snapshots folder " + options.snapshots);
  }
  if (!fs::is_directory(fs::path(options.resources) / velto::jep::kVQResourcesFolderName))
    return Fail("no folder VQResources in " + options.resources);

  if (options.display) {
    const velto::platform::display::OpenResult opened = velto::platform::display::Open();
    if (!opened) return Fail("cannot show the wizard: " + opened.message);
  }

  velto::TolvHelper::InitTolvLib();
  JEP_ResourceManagerHelper::SetDictionaryNameTable({{"setup_wizard", "setup_wizard"}});
  JEP_ResourceManagerHelper::InitResourceManager(options.locale);
  JEP_ResourceManagerHelper::SetVQResourceFolder(options.resources);
  JEP_ResourceManagerHelper::LoadZstringDct("setup_wizard");
  // Half a dictionary would show a window in two languages.
  if (const long damagedAt = velto::tolv::UUtilities::DictionaryDamageOffset(); damagedAt >= 0) {
    JEP_ResourceManagerHelper::TermResourceManager();
    return Fail("the dictionary setup_wizard.zdct for " + options.locale +
                " is damaged at offset " + std::to_string(damagedAt));
  }
  const std::string layout = JEP_ResourceManagerHelper::GetTolvDef("setup_wizard");
  if (layout.empty()) {
    JEP_ResourceManagerHelper::TermResourceManager();
    return Fail("no layout setup_wizard.exv in " + options.resources + "/VQResources");
  }

  Player player(std::move(actions), options.snapshots, options.display);
  SetupContext context;
  long result = 0;
  {
    SetupAssistant workflow(&context, layout, [&](short state, WindowRef window) {
      player.StateEntered(state, window);
    });
    player.SetHostSource([&] { return workflow.GetHost(); });
    user::SetAgent([&] { return player.Next(); });
    try {
      result = workflow.Run(options.demo);
    } catch (const std::exception& error) {
      user::SetAgent(nullptr);
      JEP_ResourceManagerHelper::TermResourceManager();
      return Fail(std::string("the wizard could not run: ") + error.what());
    }
    user::SetAgent(nullptr);
  }
  JEP_ResourceManagerHelper::TermResourceManager();

  if (player.Failed()) return Fail(player.Error());
  const short last = player.LastState();
  if (last != velto::kFinishState && last != velto::kCancelState)
    return Fail("the actions ran out before the wizard ended");
  std::cout << "result: " << (result == 1 ? "finished" : "cancelled") << "\n";
  context.Report(std::cout);
  if (player.SnapshotsFailed()) return kExitBadRun;
  return result == 1 ? kExitFinished : kExitCancelled;
}

}  // namespace
}  // namespace setup_wizard

int main(int argc, char** argv) {
  setup_wizard::Options options;
  std::string error;
  if (!setup_wizard::ParseOptions(argc, argv, options, error)) {
    std::cerr << "setup_wizard: " << setup_wizard::Printable(error) << "\n" << setup_wizard::kUsage;
    return setup_wizard::kExitBadRun;
  }
  JEP_Logger_Start();
  const int status = setup_wizard::Run(options);
  JEP_Logger_End();
  return status;
}
