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
#include <sstream>
#include <string>
#include <thread>

// After the others: its macros would change their names.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

// Where the sample's controls are, in the window's content coordinates (the layout is exact:
// text is measured by the platform's fixed metric model).
struct Spot {
  int x;
  int y;
};
constexpr Spot kNext{368, 179};
constexpr Spot kFinish{470, 179};
constexpr Spot kNameField{220, 57};
constexpr Spot kDocumentation{20, 45};
constexpr Spot kUpdates{20, 73};
constexpr Spot kCustom{60, 125};  // on its title
constexpr char kTitle[] = "Set-up Assistant";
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
  Sample(const std::string& name, const std::string& arguments) {
    dir_ = fs::temp_directory_path() / ("velto-wizard-on-screen-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    pid_ = fork();
    if (pid_ == 0) {
      const std::string line = std::string("exec '") + SETUP_WIZARD_PROGRAM + "' --resources '" +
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
  const fs::path file = fs::temp_directory_path() / ("velto-wizard-scripted-" + name + ".actions");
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
  static void Click(const std::string& window, Spot spot) {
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
  Click(window, kNext);
  Settle();
  Click(window, kNameField);
  // No upper-case letter beyond ASCII: xdotool types a letter the keyboard lacks on a borrowed
  // key, whose upper case the X server's case rules then turn into lower case.
  Type(window, kName);
  Key(window, "Tab");
  Type(window, "zoe@example.org");
  Click(window, kNext);
  Settle();
  Click(window, kDocumentation);
  Click(window, kUpdates);
  Click(window, kCustom);
  Key(window, "Return");
  Settle();
  Click(window, kFinish);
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
  Click(window, kNext);
  Settle();
  Click(window, kNameField);
  Type(window, "Someone Else");
  Settle();
  constexpr double kWaitSeconds = 3.0;
  const double before = CpuSeconds(sample.Pid());
  std::this_thread::sleep_for(std::chrono::duration<double>(kWaitSeconds));
  const double used = CpuSeconds(sample.Pid()) - before;
  std::printf("idle wizard: %.3f s of CPU time in %.1f s of waiting\n", used, kWaitSeconds);
  RecordProperty("idle_cpu_seconds", std::to_string(used));
  // A busy wait would use the whole interval; a clock tick or two is allowed for the X events
  // that arrive while it waits.
  EXPECT_LT(used, 0.05);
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
  Click(window, kNext);
  Settle();
  // What the window manager's close button sends.
  RequestClose(window);
  EXPECT_EQ(sample.Finish(), Scripted("close", "click 93\nclose\n"));
}

}  // namespace
