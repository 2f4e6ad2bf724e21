// The pointer on a real X server, moved and clicked by xdotool: a pop-up menu opened and an
// item chosen, the open menu on screen as the painter paints it, the pointer's shape over text
// and a drag selecting text.
#include "display/gtk/screen_windows.h"
#include "on_screen.h"
#include "platform/menus.h"
#include "platform/testing/window_picture.h"

#include <filesystem>
#include <optional>

namespace velto::platform::testing {
namespace {

class PointerOnScreen : public OnScreenTest {
 protected:
  void SetUp() override {
    OnScreenTest::SetUp();
    if (IsSkipped()) return;
    const Rect bounds{80, 80, 280, 440};
    ASSERT_EQ(
        CreateNewWindow(kMovableModalWindowClass, kWindowCompositingAttribute, &bounds, &window_),
        noErr);
    SetWindowTitleWithCFString(window_, Str("Pointer"));
  }

  void ShowAndWait() {
    ShowWindow(window_);
    display::Flush();
    xid_ = std::to_string(display::ScreenWindowXid(window_));
  }

  // The person's pointer: moves to a point of the content (and clicks, or presses and drags).
  void MoveTo(Point where) {
    Shell("xdotool mousemove --window " + xid_ + " " + std::to_string(where.h) + " " +
          std::to_string(where.v));
  }
  void ClickOn(Point where) {
    MoveTo(where);
    Shell("xdotool click 1");
  }

  WindowRef window_ = nullptr;
  std::string xid_;
};

TEST_F(PointerOnScreen, PopupItemIsChosenWithThePointer) {
  ControlRef popup = NewPopup(window_, Rect{10, 10, 30, 150}, {"Red", "Green", "Blue"}, 0);
  ShowAndWait();
  ClickOn(Point{20, 60});
  ASSERT_TRUE(RunScreenUntil([&] { return OpenMenuIn(window_).has_value(); }));
  const OpenMenuInfo menu = *OpenMenuIn(window_);
  // The open menu is part of the window's content: the screen shows it as the picture does.
  display::Flush();
  const std::string screen = Screenshot(display::ScreenWindowXid(window_), "menu-screen");
  const std::string painted = (OnScreenFolder() / "menu-picture.png").string();
  ASSERT_EQ(WriteWindowPNG(window_, painted), noErr);
  const PictureDifference difference = ComparePNG(screen, painted, kPictureTitleBarHeight);
  ASSERT_TRUE(difference.sameSize);
  std::printf("open menu, screen vs painter: %ld pixels differ, largest channel difference %d\n",
              difference.differingPixels, difference.maxChannelDifference);
  EXPECT_LE(difference.differingPixels, difference.width * difference.height / 200);
  // The third item, Blue.
  ClickOn(Point{static_cast<SInt16>(menu.bounds.top + 2 * menu.itemHeight + menu.itemHeight / 2),
                static_cast<SInt16>(menu.bounds.left + 20)});
  EXPECT_TRUE(RunScreenUntil([&] { return GetControl32BitValue(popup) == 3; }));
  EXPECT_FALSE(OpenMenuIn(window_).has_value());
}

TEST_F(PointerOnScreen, PointerIsAnIBeamOverTextAndAnArrowElsewhere) {
  ControlRef field = nullptr;
  const Rect frame{20, 20, 42, 300};
  CreateEditUnicodeTextControl(window_, &frame, Str("Some text"), false, nullptr, &field);
  ShowAndWait();
  MoveTo(Point{30, 100});
  EXPECT_TRUE(RunScreenUntil([&] { return display::ScreenCursorShape(window_) == 1; }));
  MoveTo(Point{150, 100});
  EXPECT_TRUE(RunScreenUntil([&] { return display::ScreenCursorShape(window_) == 0; }));
  // The idle cursor: the arrow again, wherever the pointer is.
  MoveTo(Point{30, 100});
  ASSERT_TRUE(RunScreenUntil([&] { return display::ScreenCursorShape(window_) == 1; }));
  InitCursor();
  EXPECT_EQ(display::ScreenCursorShape(window_), 0);
}

TEST_F(PointerOnScreen, DragSelectsTextAndTypingReplacesIt) {
  ControlRef field = nullptr;
  const Rect frame{20, 20, 42, 300};
  CreateEditUnicodeTextControl(window_, &frame, Str("abcdef"), false, nullptr, &field);
  ShowAndWait();
  // From the left edge of the text to far beyond its end: all of it.
  MoveTo(Point{30, 22});
  Shell("xdotool mousedown 1");
  MoveTo(Point{30, 200});
  Shell("xdotool mouseup 1");
  // While the display runs: xdotool types a letter the keyboard lacks on a borrowed key and
  // gives the key back at once, so the key must be read while it is still borrowed.
  ShellWhileScreenRuns("xdotool type --delay 40 --window " + xid_ + " 'z\xC3\xA9'");
  EXPECT_TRUE(RunScreenUntil([&] { return InspectControl(field).text == "z\xC3\xA9"; }))
      << InspectControl(field).text;
}

}  // namespace
}  // namespace velto::platform::testing
