// Opening the display without a desktop session: a clear failure, and the platform stays
// headless. In a process of its own, since a display once open stays open.
#include "platform/display.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using velto::platform::display::IsOpen;
using velto::platform::display::kDisplayNoSessionErr;
using velto::platform::display::Open;

TEST(DisplayOpenTest, WithoutASessionFailsAndStaysHeadless) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const auto opened = Open();
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.status, kDisplayNoSessionErr);
  EXPECT_EQ(opened.message, "no desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set");
  EXPECT_FALSE(IsOpen());

  // A display that is named but cannot be reached fails too, and says which.
  setenv("DISPLAY", ":59999", 1);
  const auto unreachable = Open();
  EXPECT_EQ(unreachable.status, kDisplayNoSessionErr);
  EXPECT_EQ(unreachable.message, "cannot open the desktop session's display \":59999\"");
  EXPECT_FALSE(IsOpen());

  // The modal loop still ends when nobody acts, instead of waiting for a screen.
  const Rect bounds{0, 0, 100, 100};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &window), noErr);
  ShowWindow(window);
  EXPECT_EQ(RunAppModalLoopForWindow(window), kPlatformNoMoreInputErr);
  DisposeWindow(window);
}

}  // namespace
