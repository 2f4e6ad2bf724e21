// From a pointer click that the X server receives (XTest, as a person's mouse) to the frame
// that shows its effect painted and on the X server: a check box is clicked 100 times, each
// click toggling it. Goal: within one frame of a 60 Hz screen (16.7 ms), median and worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "display/gtk/screen_windows.h"
#include "platform/display.h"
#include "platform/platform.h"

// After the others: its macros would change their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace display = velto::platform::display;

constexpr int kClicks = 100;
constexpr double kGoalMs = 1000.0 / 60.0;

void BM_ClickToRepaintedFrame(benchmark::State& state) {
  const display::OpenResult opened = display::Open();
  if (!opened) {
    state.SkipWithError(opened.message.c_str());
    return;
  }
  const Rect bounds{100, 100, 200, 400};
  WindowRef window = nullptr;
  CreateNewWindow(kMovableModalWindowClass, kWindowCompositingAttribute, &bounds, &window);
  CFStringRef title = CFStringCreateWithCString(nullptr, "Click me", kCFStringEncodingUTF8);
  const Rect frame{40, 40, 60, 240};
  ControlRef box = nullptr;
  CreateCheckBoxControl(window, &frame, title, 0, true, &box);
  ShowWindow(window);
  display::Flush();
  Display* x = XOpenDisplay(nullptr);
  // The pointer rests on the check box; the window has no frame on a bare X server, so its
  // content starts at its bounds.
  XTestFakeMotionEvent(x, -1, bounds.left + 50, bounds.top + 50, CurrentTime);
  XFlush(x);
  display::Pause(0.05);
  std::vector<double> latencies;
  for (auto _ : state) {
    const SInt32 value = GetControl32BitValue(box);
    const unsigned long draws = display::ScreenDrawCount(window);
    const auto start = Clock::now();
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    const auto giveUp = start + std::chrono::seconds(5);
    bool lost = false;
    while (GetControl32BitValue(box) == value || display::ScreenDrawCount(window) == draws) {
      if (Clock::now() > giveUp) {
        state.SkipWithError("the click was not repainted within 5 s");
        lost = true;
        break;
      }
      // A wait of a millisecond, not none: a timer that is always due would keep the
      // lower-priority frame drawing from running.
      display::Pause(0.001);
    }
    if (lost) break;
    display::Flush();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    latencies.push_back(seconds * 1000.0);
    state.SetIterationTime(seconds);
    // Clicks further apart than a double click, so each is a single click.
    display::Pause(0.45);
  }
  XCloseDisplay(x);
  DisposeWindow(window);
  CFRelease(title);
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2];
  const double worst = latencies.back();
  state.counters["median_ms"] = median;
  state.counters["worst_ms"] = worst;
  state.counters["goal_ms"] = kGoalMs;
  std::printf(
      "click to repainted frame over %zu clicks: median %.2f ms, worst %.2f ms "
      "(goal: both within %.1f ms)\n",
      latencies.size(), median, worst, kGoalMs);
}

BENCHMARK(BM_ClickToRepaintedFrame)
    ->Iterations(kClicks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
