// The scrolling text box in a window: its scroll view, text, keys, scrolling, focus, drawing.
#include <gtest/gtest.h>

#include <vector>

#include "controls/scrolling_text_box.h"
#include "platform/platform.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/display_list.h"
#include "platform/testing/system_testing.h"
#include "platform/testing/user.h"
#include "platform/testing/window_picture.h"

namespace {

namespace user = velto::platform::testing;
using velto::platform::DrawOp;

// Six lines of the small system font (12 pixels each) make an image of 6 x 12 + 23 = 95
// pixels; in a box 35 pixels high the origin goes from 0 to 60.
constexpr const char* kSixLines = "one\ntwo\nthree\nfour\nfive\nsix";
constexpr CGFloat kBoxHeight = 35;

// Virtual key codes, which name the key pressed and not a character.
enum : UInt16 {
  kHome = 0x73,
  kPageUp = 0x74,
  kEnd = 0x77,
  kPageDown = 0x79,
  kDown = 0x7D,
  kUp = 0x7E,
};

// Puts one text box in its scroll view into a visible window for every test, and checks afterwards
// that disposing of the window left no control or handler alive. A test that makes a further box
// outside the window must therefore dispose of it itself.
class ScrollingTextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    const Rect bounds{100, 100, 400, 500};
    ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass,
                              kWindowStandardHandlerAttribute | kWindowCompositingAttribute,
                              &bounds, &fWindow),
              noErr);
    const CGRect frame = CGRectMake(10, 20, 200, kBoxHeight);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the window
    // and both views without checking them.
    ASSERT_EQ(MyCreateScrollingTextBox(&frame, &fScrollView, &fBox), noErr);
    ControlRef root = nullptr;
    GetRootControl(fWindow, &root);
    ASSERT_EQ(HIViewAddSubview(root, fScrollView), noErr);
    ShowWindow(fWindow);
  }

  void TearDown() override {
    // These are the test's own references. The box holds a separate retain, so its text stays
    // valid until the window goes.
    for (CFStringRef text : fTexts) CFRelease(text);
    DisposeWindow(fWindow);
    // The counts are read before the reset, so that it can't hide a leaked control or handler.
    EXPECT_EQ(user::LiveControlCount(), 0u);
    EXPECT_EQ(user::LiveHandlerCount(), 0u);
    user::Reset();
  }

  // Keeps the created reference in fTexts until TearDown, so a test can pass the string around
  // freely and compare retain counts without releasing it.
  CFStringRef Text(const char* utf8) {
    fTexts.push_back(CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8));
    return fTexts.back();
  }

  OSStatus SetText(CFStringRef text, ResType tag = kScrollingTextBoxTextTag,
                   Size size = sizeof(CFStringRef)) {
    // The data is the reference itself, so the address of the local parameter is passed, not the
    // string. The pointer is good only for this call; the box has to copy the reference out.
    return SetControlData(fBox, 0, tag, size, &text);
  }

  // The box scrolls by moving the origin of its bounds, so that origin is the scroll position. The
  // scroll view keeps its own idea of it, read with ScrollInfo, and the two have to agree.
  CGFloat OriginY() const {
    CGRect bounds{};
    HIViewGetBounds(fBox, &bounds);
    return bounds.origin.y;
  }

  HIScrollViewInfo ScrollInfo() const {
    HIScrollViewInfo info{};
    EXPECT_EQ(HIScrollViewGetInfo(fScrollView, &info), noErr);
    return info;
  }

  // A failed assertion in a helper returns only from the helper, so the test would go on without
  // the focus and its key checks would fail next.
  void Focus() { ASSERT_EQ(SetKeyboardFocus(fWindow, fBox, kControlFocusNextPart), noErr); }

  // Every key is sent with the same character code, so the box can tell them apart only by key
  // code.
  OSStatus Press(UInt16 keyCode) { return user::PressKey(fWindow, keyCode, 0x10); }

  WindowRef fWindow = nullptr;
  ControlRef fScrollView = nullptr;
  ControlRef fBox = nullptr;
  std::vector<CFStringRef> fTexts;
};

TEST_F(ScrollingTextBoxTest, LivesInAVerticalScrollViewAndAsksForFocus) {
  EXPECT_EQ(HIViewGetSuperview(fBox), fScrollView);
  const user::ControlInfo box = user::InspectControl(fBox);
  EXPECT_EQ(box.features, 0x106u);
  // The box fills the scroll view beside its vertical scroll bar.
  EXPECT_EQ(box.frame.right - box.frame.left, 200 - kScrollBarWidth);
  EXPECT_EQ(box.frame.bottom - box.frame.top, kBoxHeight);
  EXPECT_TRUE(box.visible);
  // Without a text the image is the view less the insets.
  EXPECT_EQ(ScrollInfo().imageSize.height, kBoxHeight - 10);
  // A second box uses the class already registered.
  ControlRef scroll2 = nullptr, box2 = nullptr;
  ASSERT_EQ(MyCreateScrollingTextBox(nullptr, &scroll2, &box2), noErr);
  EXPECT_TRUE(HIObjectIsOfClass(box2, GetScrollingTextBoxClass()));
  // This scroll view was never placed in the window, so DisposeWindow wouldn't reach it and the
  // live control count in TearDown would not be zero.
  DisposeControl(scroll2);
}

TEST_F(ScrollingTextBoxTest, KeepsItsOwnRetainOfTheText) {
  CFStringRef text = Text(kSixLines);
  // The starting count includes the reference held in fTexts, so only the difference of one
  // belongs to the box.
  const CFIndex before = CFGetRetainCount(text);
  ASSERT_EQ(SetText(text), noErr);
  EXPECT_EQ(CFGetRetainCount(text), before + 1);
  // The same text again stays alive: it is retained before the old one goes.
  ASSERT_EQ(SetText(text), noErr);
  EXPECT_EQ(CFGetRetainCount(text), before + 1);
  EXPECT_EQ(ScrollInfo().imageSize.height, 95);
  ASSERT_EQ(SetText(nullptr), noErr);
  EXPECT_EQ(CFGetRetainCount(text), before);
  ASSERT_EQ(SetText(text), noErr);
  // The box goes with its scroll view and must drop the retain it was just given. Both pointers
  // are dead from here on, and TearDown uses only the window.
  DisposeControl(fScrollView);
  EXPECT_EQ(CFGetRetainCount(text), before);
}

TEST_F(ScrollingTextBoxTest, RefusesOtherTagsAndSizesButRedrawsAnyway) {
  ASSERT_EQ(SetText(Text(kSixLines)), noErr);
  struct Case {
    ResType tag;
    Size size;
    OSStatus expected;
  };
  // One wrong tag that differs only in case, then one size below and one above that of a pointer.
  // The size must match exactly, so a larger buffer is refused too.
  const Case cases[] = {
      {FourCC("cfst"), sizeof(CFStringRef), errDataNotSupported},
      {kScrollingTextBoxTextTag, 2, errDataSizeMismatch},
      {kScrollingTextBoxTextTag, 16, errDataSizeMismatch},
  };
  for (const Case& c : cases) {
    const unsigned long marks = user::NeedsDisplayCount(fBox);
    // The refused text has a single line, whose image would be 12 + 23 = 35 high, so a height
    // still at 95 shows that the old text was kept.
    EXPECT_EQ(SetText(Text("x"), c.tag, c.size), c.expected);
    EXPECT_GT(user::NeedsDisplayCount(fBox), marks);
    EXPECT_EQ(ScrollInfo().imageSize.height, 95) << "the text stays as it was";
  }
  // No buffer at all changes nothing and is no failure.
  EXPECT_EQ(SetControlData(fBox, 0, kScrollingTextBoxTextTag, sizeof(CFStringRef), nullptr), noErr);
  EXPECT_EQ(ScrollInfo().imageSize.height, 95);
}

TEST_F(ScrollingTextBoxTest, KeysScrollByLinesAndPagesWithinTheImage) {
  ASSERT_EQ(SetText(Text(kSixLines)), noErr);
  // Key presses go to the focused control, so without this the box would see none of them.
  Focus();
  std::vector<CGFloat> downs;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Press(kDown), noErr);
    downs.push_back(OriginY());
  }
  // A line step is 13 pixels. The fifth press would reach 65 and is held at 95 - 35 = 60, and the
  // sixth has nowhere left to go.
  EXPECT_EQ(downs, (std::vector<CGFloat>{13, 26, 39, 52, 60, 60}));
  EXPECT_EQ(ScrollInfo().origin.y, 60) << "the scroll view is told every time";
  // A page is the height of the box: 60 - 35 = 25, then 25 - 35 = -10, held at 0. Further down,
  // End goes to 60 and Up takes one line off, 60 - 13 = 47.
  EXPECT_EQ(Press(kPageUp), noErr);
  EXPECT_EQ(OriginY(), 25);
  EXPECT_EQ(Press(kPageUp), noErr);
  EXPECT_EQ(OriginY(), 0);
  EXPECT_EQ(Press(kPageDown), noErr);
  EXPECT_EQ(OriginY(), 35);
  EXPECT_EQ(Press(kEnd), noErr);
  EXPECT_EQ(OriginY(), 60);
  EXPECT_EQ(Press(kUp), noErr);
  EXPECT_EQ(OriginY(), 47);
  EXPECT_EQ(Press(kHome), noErr);
  EXPECT_EQ(OriginY(), 0);
  // Other keys travel on.
  EXPECT_EQ(user::PressKey(fWindow, 0, 'a'), eventNotHandledErr);
}

// One line makes an image of 12 + 23 = 35, just the height of the box, so there is nothing to
// scroll. The downward keys then leave even an origin of 7 alone, while the upward keys bring it
// to 0.
TEST_F(ScrollingTextBoxTest, AShortTextStaysPutExceptForTheUpKeys) {
  ASSERT_EQ(SetText(Text("short")), noErr);
  Focus();
  const struct {
    UInt16 key;
    CGFloat from;
    CGFloat expected;
  } cases[] = {
      {kEnd, 0, 0},  {kPageDown, 0, 0}, {kDown, 0, 0},   {kEnd, 7, 7}, {kPageDown, 7, 7},
      {kDown, 7, 7}, {kHome, 7, 0},     {kPageUp, 7, 0}, {kUp, 7, 0},
  };
  for (const auto& c : cases) {
    // No key could move this text to 7, so the origin is set directly on the box, which accepts
    // it.
    ASSERT_EQ(user::ScrollTo(fBox, CGPointMake(0, c.from)), noErr);
    EXPECT_EQ(Press(c.key), noErr);
    EXPECT_EQ(OriginY(), c.expected) << c.key << " from " << c.from;
  }
}

TEST_F(ScrollingTextBoxTest, ScrollToClampsNegativesAndANewTextGoesBackToTheTop) {
  ASSERT_EQ(SetText(Text(kSixLines)), noErr);
  // Asked directly, the box keeps a coordinate beyond the image; the scroll view limits it.
  ASSERT_EQ(user::ScrollTo(fBox, CGPointMake(-4, 500)), noErr);
  // Only negative coordinates are held at 0 here. The upper limit of 95 - 35 = 60 applies when the
  // request goes through the scroll view, as below.
  EXPECT_EQ(OriginY(), 500);
  ASSERT_EQ(user::ScrollTo(fBox, CGPointMake(0, -20)), noErr);
  EXPECT_EQ(OriginY(), 0);
  ASSERT_EQ(user::ScrollTo(fScrollView, CGPointMake(0, 500)), noErr);
  EXPECT_EQ(OriginY(), 60);
  // Starts from the middle, so the return to 0 can come only from the new text.
  ASSERT_EQ(user::ScrollTo(fScrollView, CGPointMake(0, 30)), noErr);
  EXPECT_EQ(OriginY(), 30);
  ASSERT_EQ(SetText(Text("another text")), noErr);
  EXPECT_EQ(OriginY(), 0);
  EXPECT_EQ(ScrollInfo().origin.y, 0);
}

TEST_F(ScrollingTextBoxTest, ThePointerScrollsItThroughItsScrollBar) {
  // 120 high with twenty lines: the image is 20 x 12 + 23 = 263 and the origin goes to 143.
  // The bar (x 195 to 210) has arrows of 15 at each end and a track of 90, where the thumb is
  // 90 * 120 / 263 = 41 long, with 49 of room to move in.
  const CGRect frame = CGRectMake(10, 20, 200, 120);
  // The box has to follow its scroll view's new height: the page step and the largest origin
  // checked below both rest on 120.
  ASSERT_EQ(HIViewSetFrame(fScrollView, &frame), noErr);
  std::string lines = "1";
  for (int i = 2; i <= 20; ++i) lines += "\n" + std::to_string(i);
  ASSERT_EQ(SetText(Text(lines.c_str())), noErr);
  ASSERT_EQ(ScrollInfo().imageSize.height, 263);
  constexpr SInt16 kBarX = 202;
  // In window coordinates the view runs from 20 to 140, so the arrows cover 20 to 35 and 125 to
  // 140, and these points lie near their middles.
  const Point upArrow{27, kBarX};
  const Point downArrow{133, kBarX};
  ControlPartCode part = kControlNoPart;
  EXPECT_EQ(FindControlUnderMouse(downArrow, fWindow, &part), fScrollView);
  EXPECT_EQ(part, kControlDownButtonPart);
  EXPECT_EQ(FindControlUnderMouse(Point{80, 100}, fWindow, &part), fBox) << "the text, not the bar";

  // The rows build on each other, each starting where the last one stopped: 13 + 120 = 133, still
  // within 143, then 133 - 120 = 13. At origin 13 the thumb covers about 39 to 80, so a click at
  // 123 falls below it; at 133 it covers about 80 to 121, so 40 lies above it.
  const struct {
    Point at;
    ControlPartCode part;
    CGFloat origin;
  } clicks[] = {
      {downArrow, kControlDownButtonPart, 13},  // a line
      {downArrow, kControlDownButtonPart, 26},
      {upArrow, kControlUpButtonPart, 13},
      {Point{123, kBarX}, kControlPageDownPart, 133},  // a page: the view's height
      {Point{40, kBarX}, kControlPageUpPart, 13},
      {upArrow, kControlUpButtonPart, 0},
      {upArrow, kControlUpButtonPart, 0},  // no farther than the top
  };
  for (const auto& c : clicks) {
    EXPECT_EQ(FindControlUnderMouse(c.at, fWindow, &part), fScrollView);
    EXPECT_EQ(part, c.part) << c.at.v;
    EXPECT_EQ(user::ClickAt(fWindow, c.at), noErr);
    EXPECT_EQ(OriginY(), c.origin) << c.at.v;
    EXPECT_EQ(ScrollInfo().origin.y, c.origin) << "the scroll view follows";
  }

  // At the top the thumb spans 35 to 76; its middle is where the hit test finds it, painted.
  const unsigned long marks = user::NeedsDisplayCount(fScrollView);
  const user::WindowPixels top = user::PaintWindowPixels(fWindow);
  EXPECT_EQ(FindControlUnderMouse(Point{55, kBarX}, fWindow, &part), fScrollView);
  EXPECT_EQ(part, kControlIndicatorPart);
  const uint32_t thumb = top.At(kBarX, 55);
  // Taken well below the thumb, which ends at 76, to give the plain track colour that later checks
  // compare with.
  const uint32_t track = top.At(kBarX, 100);
  EXPECT_LT(thumb & 0xFF, (track & 0xFF) - 40) << "the thumb is darker than the track";
  EXPECT_EQ(top.At(kBarX, 77), track) << "the thumb ends where its part ends";
  // Dragged down by half its room, the view scrolls half way; past the end, to the end.
  EXPECT_EQ(user::DragFrom(fWindow, Point{55, kBarX}, Point{80, kBarX}), noErr);
  EXPECT_EQ(OriginY(), 73);  // 25 of 49 of 143
  EXPECT_GT(user::NeedsDisplayCount(fScrollView), marks) << "the thumb moved: paint it again";
  // The thumb now covers 60 to 101, so the drag has to start at 80 to catch it. Only 24 pixels of
  // room are left for the 220 asked for.
  EXPECT_EQ(user::DragFrom(fWindow, Point{80, kBarX}, Point{300, kBarX}), noErr);
  EXPECT_EQ(OriginY(), 143);
  EXPECT_EQ(ScrollInfo().origin.y, 143);
  // At the end the thumb spans 84 to 125.
  const user::WindowPixels end = user::PaintWindowPixels(fWindow);
  // The two sampled heights have traded places: 55 was on the thumb and is now track, and 100 the
  // reverse. The colours from the first picture serve as the reference.
  EXPECT_EQ(end.At(kBarX, 55), track) << "the thumb left the top";
  EXPECT_EQ(end.At(kBarX, 100), thumb);
  EXPECT_EQ(FindControlUnderMouse(Point{100, kBarX}, fWindow, &part), fScrollView);
  EXPECT_EQ(part, kControlIndicatorPart);
  // The arrows are painted at the ends: a dark triangle in the middle of each.
  EXPECT_LT(end.At(kBarX, upArrow.v) & 0xFF, (track & 0xFF) - 100);
  EXPECT_LT(end.At(kBarX, downArrow.v) & 0xFF, (track & 0xFF) - 100);

  // A disabled box's scroll bar takes no clicks.
  DisableControl(fScrollView);
  // An accepted click would take one line off and give 130, so an origin still at 143 shows that
  // it was ignored.
  EXPECT_EQ(user::ClickAt(fWindow, upArrow), eventNotHandledErr);
  EXPECT_EQ(OriginY(), 143);
}

TEST_F(ScrollingTextBoxTest, TabbingFocusesTheBoxAndTabbingAgainLeavesIt) {
  EXPECT_EQ(user::PressKey(fWindow, user::kKeyTab, '\t'), noErr);
  ControlRef focus = nullptr;
  GetKeyboardFocus(fWindow, &focus);
  EXPECT_EQ(focus, fBox);
  EXPECT_EQ(HIViewGetFocusPart(fBox), 5);

  // The box's own answers to focus requests.
  const struct {
    ControlPartCode desired;
    ControlPartCode expected;
  } cases[] = {{kControlFocusNextPart, 0}, {kControlFocusPrevPart, 0}, {0, 0}, {3, 5}};
  // Asking for the next or previous part answers 0, no part, which lets the focus leave the box.
  // Naming a part, here 3, is answered with 5, the part found focused above.
  for (const auto& c : cases) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassControl, kEventControlSetFocusPart, 0, 0, &event);
    SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof(c.desired),
                      &c.desired);
    SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof(fBox), &fBox);
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(fBox)), noErr);
    ControlPartCode part = -99;
    // The handler answers in the same parameter that carried the request, so the result is read
    // from the event after sending.
    GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part),
                      nullptr, &part);
    EXPECT_EQ(part, c.expected) << c.desired;
    ReleaseEvent(event);
  }
}

TEST_F(ScrollingTextBoxTest, DrawsAWhiteFramedBoxWithTheTextDimmedWhenDisabled) {
  ASSERT_EQ(SetText(Text(kSixLines)), noErr);
  for (bool enabled : {true, false}) {
    if (enabled) {
      EnableControl(fBox);
    } else {
      DisableControl(fBox);
    }
    const std::vector<DrawOp> ops = user::DrawView(fBox);
    std::vector<CGFloat> fillAlphas;
    bool whiteFill = false, stroked = false, text = false;
    for (const DrawOp& op : ops) {
      if (op.kind == DrawOp::Kind::FillColor) fillAlphas.push_back(op.values[3]);
      // Counts the fill colours set so far: the background must be filled after the first and
      // before the second, which belongs to the text.
      if (op.kind == DrawOp::Kind::FillRect) whiteFill = fillAlphas.size() == 1;
      if (op.kind == DrawOp::Kind::StrokeRect) stroked = true;
      if (op.kind == DrawOp::Kind::Text) {
        text = true;
        EXPECT_EQ(op.rect.origin.x, 5);
        // The width that remains is 200 less the scroll bar and 5 on each side.
        EXPECT_EQ(op.rect.size.width, 200 - kScrollBarWidth - 10);
      }
    }
    EXPECT_TRUE(whiteFill && stroked && text) << enabled;
    ASSERT_EQ(fillAlphas.size(), 2u);
    EXPECT_EQ(fillAlphas[0], 1);
    // Disabling halves the opacity of the text only; the white background stays opaque.
    EXPECT_EQ(fillAlphas[1], enabled ? 1 : 0.5);
  }
  // The scroll view draws only its frame.
  const std::vector<DrawOp> frame = user::DrawView(fScrollView);
  // A single operation shows that the draw handler replaces the scroll view's own drawing and
  // doesn't add to it.
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].kind, DrawOp::Kind::StrokeRect);
}

TEST_F(ScrollingTextBoxTest, OlderSystemsMeasureTheSameWrappedText) {
  const char* longText = "a long line of words that wraps in the box more than once or twice";
  ASSERT_EQ(SetText(Text(longText)), noErr);
  const CGFloat newer = ScrollInfo().imageSize.height;
  // One line would be 35 high, so anything above that proves the text wrapped. Otherwise the
  // comparison below would say nothing about wrapping.
  EXPECT_GT(newer, 12 + 23);
  // The version has to change before the next box is made, since creation is what sets
  // gUsingHIThemeAPI. That flag is shared by all boxes, so the height from the newer calls was
  // read beforehand.
  user::SetSystemVersion(0x1028);
  ControlRef scroll2 = nullptr, box2 = nullptr;
  // The same width as the first box, so that both ways of measuring wrap at the same place.
  const CGRect frame = CGRectMake(0, 0, 200, kBoxHeight);
  ASSERT_EQ(MyCreateScrollingTextBox(&frame, &scroll2, &box2), noErr);
  EXPECT_FALSE(gUsingHIThemeAPI);
  CFStringRef text = Text(longText);
  ASSERT_EQ(SetControlData(box2, 0, kScrollingTextBoxTextTag, sizeof(text), &text), noErr);
  HIScrollViewInfo info{};
  HIScrollViewGetInfo(scroll2, &info);
  EXPECT_EQ(info.imageSize.height, newer);
  DisposeControl(scroll2);
}

}  // namespace
