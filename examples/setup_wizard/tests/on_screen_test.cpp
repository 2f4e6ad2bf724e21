// The sample answered on a real X server by xdotool, as a person would: clicks, typing with
// non-ASCII letters, Tab, Return, Escape and the close button. What the person does must give
// the same output and exit status as the same actions played by the simulated user. Skips
// without a desktop session.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "layout/dialog/tolv_dialog.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/user.h"
#include "setup_context.h"
#include "setup_workflow.h"
#include "wizard/resources/resource_manager_helper.h"
#include "wizard/tolv_helper.h"

// After the others: its macros would change their names.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

namespace user = velto::platform::testing;

constexpr char kTitle[] = "Set-up Assistant";

// Where a control is, in the window's content coordinates: the middle of its frame.
struct Spot {
  int x = 0;
  int y = 0;
};

// The view ids of the sample's layout that the person uses.
constexpr uint16_t kNextId = 93;
constexpr uint16_t kFinishId = 94;
constexpr uint16_t kNameId = 21;
constexpr uint16_t kDocumentationId = 31;
constexpr uint16_t kUpdatesId = 32;
constexpr uint16_t kCustomId = 35;

// Finds where the person has to click by running the sample's own wizard headless once, with
// the simulated user going Next through the panes and noting each control's frame: the screen
// shows the same layout, so the test follows the layout wherever it puts them.
std::map<uint16_t, Spot> ProbeSpots() {
  std::map<uint16_t, Spot> spots;
  velto::TolvHelper::InitTolvLib();
  velto::jep::JEP_ResourceManagerHelper::SetDictionaryNameTable({{"setup_wizard", "setup_wizard"}});
  velto::jep::JEP_ResourceManagerHelper::InitResourceManager("en_US");
  velto::jep::JEP_ResourceManagerHelper::SetVQResourceFolder(SETUP_WIZARD_RESOURCES);
  velto::jep::JEP_ResourceManagerHelper::LoadZstringDct("setup_wizard");
  const std::string layout = velto::jep::JEP_ResourceManagerHelper::GetTolvDef("setup_wizard");
  setup_wizard::SetupContext context;
  {
    setup_wizard::SetupAssistant workflow(&context, layout, [](short, WindowRef) {});
    const std::vector<std::vector<uint16_t>> panes = {
        {kNextId},
        {kNameId, kNextId},
        {kDocumentationId, kUpdatesId, kCustomId, kNextId},
        {kFinishId}};
    std::size_t pane = 0;
    user::SetAgent([&] {
      setup_wizard::SetupHost* host = workflow.GetHost();
      if (!host || pane >= panes.size()) return false;
      ControlRef go = nullptr;
      for (uint16_t id : panes[pane]) {
        ControlRef control = velto::tolv::CTolvDialog::GetPlatformControl(host->GetDialog(), id);
        if (!control) return false;
        const Rect frame = user::InspectControl(control).windowFrame;
        spots[id] = Spot{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
        go = control;
      }
      ++pane;
      return user::Click(go) == noErr;
    });
    workflow.Run(false);
    user::SetAgent(nullptr);
  }
  velto::jep::JEP_ResourceManagerHelper::TermResourceManager();
  user::Reset();
  return spots;
}

const std::map<uint16_t, Spot>& Spots() {
  static const std::map<uint16_t, Spot> spots = ProbeSpots();
  return spots;
}
constexpr char kName[] = "Zoë Gödel żółć ж";

std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the sample, with its output kept in files.
class Sample {
 public:
  Sample(const std::string& name, const std::string& arguments,
         const std::string& environment = "") {
    dir_ = fs::temp_directory_path() /
           ("velto-wizard-on-screen-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    pid_ = fork();
    if (pid_ == 0) {
      const std::string line = environment + " exec '" + SETUP_WIZARD_PROGRAM + "' --resources '" +
                               SETUP_WIZARD_RESOURCES + "' " + arguments + " > '" +
                               (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
      execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Sample() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The output and the exit status, as the scripted runs' expected files have them.
  std::string Finish(double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (!exited_ && std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited_) return "still running\n" + Read(dir_ / "err");
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return Read(dir_ / "out") + "exit " + std::to_string(code) + "\n";
  }
  pid_t Pid() const { return pid_; }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

// The same actions through the simulated user, headless.
std::string Scripted(const std::string& name, const std::string& actions) {
  const fs::path file =
      fs::temp_directory_path() /
      ("velto-wizard-scripted-" + std::to_string(getpid()) + "-" + name + ".actions");
  std::ofstream(file, std::ios::binary) << actions;
  Sample sample(name + "-scripted", "--actions '" + file.string() + "'");
  return sample.Finish();
}

class WizardOnScreen : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no desktop session (DISPLAY is not set)";
  }

  // Waits for the wizard's window and answers its X window id.
  static std::string WindowOf(const Sample&) {
    return Shell(std::string("xdotool search --sync --onlyvisible --name '") + kTitle +
                 "' 2>/dev/null | head -n 1");
  }
  static void Click(const std::string& window, uint16_t id, int scale = 1) {
    ASSERT_EQ(Spots().count(id), 1u) << "view " << id << " not found in the layout";
    Spot spot = Spots().at(id);
    spot.x *= scale;
    spot.y *= scale;
    Shell("xdotool mousemove --window " + window + " " + std::to_string(spot.x) + " " +
          std::to_string(spot.y) + " click 1");
  }
  static void Key(const std::string& window, const std::string& key) {
    Shell("xdotool key --window " + window + " " + key);
  }
  static void Type(const std::string& window, const std::string& text) {
    Shell("xdotool type --window " + window + " --delay 40 '" + text + "'");
  }
  // Lets the wizard take in what was sent before the next step looks at the screen.
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
};

TEST_F(WizardOnScreen, PersonFinishesTheWizardAsTheScriptDoes) {
  Sample sample("finish", "--display");
  const std::string window = WindowOf(sample);
  ASSERT_FALSE(window.empty()) << Read(sample.Dir() / "err");
  Click(window, kNextId);
  Settle();
  Click(window, kNameId);
  // No upper-case letter beyond ASCII: xdotool types a letter the keyboard lacks on a borrowed
  // key, whose upper case the X server's case rules then turn into lower case.
  Type(window, kName);
  Key(window, "Tab");
  Type(window, "zoe@example.org");
  Click(window, kNextId);
  Settle();
  Click(window, kDocumentationId);
  Click(window, kUpdatesId);
  Click(window, kCustomId);
  Key(window, "Return");
  Settle();
  Click(window, kFinishId);
  const std::string onScreen = sample.Finish();
  const std::string scripted = Scripted("finish", std::string("click 93\n") + "type 21 " + kName +
                                                      "\ntype 22 zoe@example.org\n"
                                                      "click 93\n"
                                                      "click 31\nclick 32\nclick 35\n"
                                                      "key return\n"
                                                      "click 94\n");
  EXPECT_EQ(onScreen, scripted);
  EXPECT_NE(onScreen.find(std::string("user_name = ") + kName), std::string::npos);
  EXPECT_NE(onScreen.find("exit 0"), std::string::npos);
}

// The CPU time of a process so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long user = 0;
  unsigned long system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoul(field);
    if (i == 15) system = std::stoul(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST_F(WizardOnScreen, IdleWizardUsesNoCpuAndEscapeCancels) {
  Sample sample("idle", "--display");
  const std::string window = WindowOf(sample);
  ASSERT_FALSE(window.empty()) << Read(sample.Dir() / "err");
  Click(window, kNextId);
  Settle();
  Click(window, kNameId);
  Type(window, "Someone Else");
  // The typed keys are taken in before the measuring starts, even on a busy machine.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  constexpr double kWaitSeconds = 3.0;
  const double before = CpuSeconds(sample.Pid());
  std::this_thread::sleep_for(std::chrono::duration<double>(kWaitSeconds));
  const double used = CpuSeconds(sample.Pid()) - before;
  std::printf("idle wizard: %.3f s of CPU time in %.1f s of waiting\n", used, kWaitSeconds);
  RecordProperty("idle_cpu_seconds", std::to_string(used));
  // A busy wait would use the whole interval; a few clock ticks are allowed for the X events
  // that arrive while it waits.
  EXPECT_LT(used, 0.1);
  Key(window, "Escape");
  EXPECT_EQ(sample.Finish(), Scripted("cancel", "click 93\ntype 21 Someone Else\nkey escape\n"));
}

void RequestClose(const std::string& window) {
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
  XCloseDisplay(x);
}

TEST_F(WizardOnScreen, CloseButtonCancelsAsTheCloseBoxDoes) {
  Sample sample("close", "--display");
  const std::string window = WindowOf(sample);
  ASSERT_FALSE(window.empty()) << Read(sample.Dir() / "err");
  Click(window, kNextId);
  Settle();
  // What the window manager's close button sends.
  RequestClose(window);
  EXPECT_EQ(sample.Finish(), Scripted("close", "click 93\nclose\n"));
}

TEST_F(WizardOnScreen, ScreenScaleFactorDoublesTheWindowAndClicksStillHit) {
  Sample sample("scaled", "--display", "GDK_SCALE=2");
  const std::string window = WindowOf(sample);
  ASSERT_FALSE(window.empty()) << Read(sample.Dir() / "err");
  const std::string geometry = Shell("xwininfo -id " + window + " | grep -E 'Width|Height'");
  const Spot next = Spots().at(kNextId);
  // The content is painted at twice the size, so the window is at least twice as wide as the
  // middle of the Next button is far from its left.
  int width = 0;
  std::sscanf(geometry.c_str(), " Width: %d", &width);
  EXPECT_GT(width, 2 * next.x) << geometry;
  Click(window, kNextId, 2);
  Settle();
  RequestClose(window);
  EXPECT_EQ(sample.Finish(), Scripted("scaled", "click 93\nclose\n"));
}

}  // namespace
