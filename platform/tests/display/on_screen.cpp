/*
 * Gives the on-screen tests their display, the person's actions and the means to compare pictures.
 * SetUp opens the display and skips the test if that fails. Commands run through Shell, which
 * blocks this process until they end, or through ShellWhileScreenRuns, which keeps the display
 * going in RunScreenUntil so that a command needing an answer from this process can get it. Files
 * go to one folder per process, which TearDown removes unless the test failed.
 */
#include "on_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace velto::platform::testing {

void OnScreenTest::SetUp() {
  PlatformTest::SetUp();
  const display::OpenResult opened = display::Open();
  // The skip returns from this function only. A derived SetUp goes on after calling it and must
  // check IsSkipped() before it touches the display.
  if (!opened) GTEST_SKIP() << opened.message;
}

namespace {

std::filesystem::path OnScreenFolderPath() {
  return std::filesystem::temp_directory_path() / ("velto-on-screen-" + std::to_string(getpid()));
}

}  // namespace

void OnScreenTest::TearDown() {
  if (!HasFailure()) {
    std::error_code ignored;
    // Uses the bare path, since OnScreenFolder() would create the folder just to delete it. A
    // folder that was never made is no error.
    std::filesystem::remove_all(OnScreenFolderPath(), ignored);
  }
  PlatformTest::TearDown();
}

std::string Shell(const std::string& command, bool* failed) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (failed) *failed = true;
    return output;
  }
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
  const int status = pclose(pipe);
  // This is the raw wait status, so a command ended by a signal counts as failed too.
  if (failed) *failed = status != 0;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

std::filesystem::path OnScreenFolder() {
  const std::filesystem::path dir = OnScreenFolderPath();
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ShellWhileScreenRuns(const std::string& command, double seconds) {
  const std::string out = (OnScreenFolder() / "shell.out").string();
  const pid_t child = fork();
  if (child == 0) {
    // The redirection binds to the last command of a list: with "a; b" only b's output reaches the
    // file.
    const std::string line = command + " > '" + out + "'";
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    // Reached only if exec fails. _exit leaves at once, without running the exit handlers and
    // stream flushes copied from the test process.
    _exit(127);
  }
  bool exited = false;
  RunScreenUntil(
      [&] {
        int status = 0;
        // The result has to be remembered: waitpid reports the child once, and RunScreenUntil asks
        // again before it returns. Without the flag that second call would turn success into a
        // timeout.
        exited = exited || waitpid(child, &status, WNOHANG) == child;
        return exited;
      },
      seconds);
  if (!exited) {
    // Time is up: the shell is killed and then waited for, so no zombie is left. What it wrote
    // until then is still returned.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::string output = Shell("cat '" + out + "'");
  std::filesystem::remove(out);
  return output;
}

// The condition is tested once more at the end, so a change during the last pause still counts. It
// must therefore bear repeated calls and keep its answer.
bool RunScreenUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) display::Pause(0.01);
  return done();
}

void RequestClose(unsigned long xid) {
  // A connection of its own makes the request come from another client, as a window manager's
  // would. Closing it also sends out what is still buffered.
  Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(x, xid, False, NoEventMask, &event);
  XCloseDisplay(x);
}

std::string Screenshot(unsigned long xid, const std::string& name) {
  const std::filesystem::path dir = OnScreenFolder();
  const std::string png = (dir / (name + ".png")).string();
  const std::string xwd = (dir / (name + ".xwd")).string();
  // The path is returned even if a command fails; ComparePNG then can't load the file and reports
  // sameSize as false.
  Shell("xwd -silent -id " + std::to_string(xid) + " -out '" + xwd + "' && convert 'xwd:" + xwd +
        "' 'png:" + png + "'");
  return png;
}

PictureDifference ComparePNG(const std::string& a, const std::string& b, int skipTop) {
  PictureDifference result;
  cairo_surface_t* first = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* second = cairo_image_surface_create_from_png(b.c_str());
  // Both are turned into the same format first: the screenshot has no alpha, the picture may.
  auto flatten = [](cairo_surface_t* surface, int top) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = std::max(0, cairo_image_surface_get_height(surface) - top);
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Shifts the picture up, so row skipTop lands on row 0: with 22 skipped, a picture 222 high
    // gives 200 rows. Transparent parts show the white beneath.
    cairo_set_source_surface(cr, surface, 0, -top);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(rgb);
    return rgb;
  };
  if (cairo_surface_status(first) == CAIRO_STATUS_SUCCESS &&
      cairo_surface_status(second) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_t* x = flatten(first, 0);
    cairo_surface_t* y = flatten(second, skipTop);
    result.width = cairo_image_surface_get_width(x);
    result.height = cairo_image_surface_get_height(x);
    result.sameSize = result.width == cairo_image_surface_get_width(y) &&
                      result.height == cairo_image_surface_get_height(y);
    if (result.sameSize) {
      const unsigned char* p = cairo_image_surface_get_data(x);
      const unsigned char* q = cairo_image_surface_get_data(y);
      // One stride serves both pictures, as they have the same format and width here.
      const int stride = cairo_image_surface_get_stride(x);
      for (int row = 0; row < result.height; ++row) {
        for (int col = 0; col < result.width; ++col) {
          int worst = 0;
          for (int channel = 0; channel < 3; ++channel) {
            const int at = row * stride + col * 4 + channel;
            worst = std::max(worst, std::abs(p[at] - q[at]));
          }
          result.maxChannelDifference = std::max(result.maxChannelDifference, worst);
          // A pixel counts once however many channels differ: differences of 0, 3 and 7 add one
          // pixel and a worst value of 7.
          if (worst) ++result.differingPixels;
        }
      }
    }
    cairo_surface_destroy(x);
    cairo_surface_destroy(y);
  }
  cairo_surface_destroy(first);
  cairo_surface_destroy(second);
  return result;
}

}  // namespace velto::platform::testing
