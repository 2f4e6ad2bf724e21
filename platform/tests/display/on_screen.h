// Tests on a real X server (xvfb-run): the display open, the person's side played by xdotool
// and X requests, screenshots taken from the X server. Without a desktop session they skip.
#pragma once

#include "platform/display.h"
#include "support/platform_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace velto::platform::testing {

class OnScreenTest : public PlatformTest {
 protected:
  void SetUp() override;
  // Removes OnScreenFolder(), kept only for a look at a failed test's pictures.
  void TearDown() override;
};

// Runs a shell command; its standard output, trailing newline removed. fails: set when the
// command exited with a status other than 0.
std::string Shell(const std::string& command, bool* failed = nullptr);

// The same for a command that talks to this process over the X server (a clipboard reader):
// the display keeps running while it does.
std::string ShellWhileScreenRuns(const std::string& command, double seconds = 10.0);

// Lets the display run until done() holds or the time is up; answers done().
bool RunScreenUntil(const std::function<bool()>& done, double seconds = 5.0);

// The window manager's close button: a WM_DELETE_WINDOW request to the X window.
void RequestClose(unsigned long xid);

// This process's folder for screenshots and pictures, made when first asked for; the pid in its
// name keeps test processes running at once apart.
std::filesystem::path OnScreenFolder();

// A PNG of the X window's content as the X server has it, in OnScreenFolder().
std::string Screenshot(unsigned long xid, const std::string& name);

struct PictureDifference {
  bool sameSize = false;
  int width = 0;
  int height = 0;
  int maxChannelDifference = 0;  // over red, green, blue
  long differingPixels = 0;      // pixels with any channel differing
};
// The height of the title bar WriteWindowPNG paints above the content.
inline constexpr int kPictureTitleBarHeight = 22;
// Compares a screenshot of the content with the content part of a picture: the picture's rows
// from skipTop on.
PictureDifference ComparePNG(const std::string& screen, const std::string& picture, int skipTop);

}  // namespace velto::platform::testing
