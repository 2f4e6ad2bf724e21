// The pointer at points of a window: hit testing, the parts of the standard controls, drags,
// pop-up menus and the insertion point in text, all through the simulated user's point calls.
#include "platform/menus.h"
#include "platform/testing/window_picture.h"
#include "platform/text_view.h"
#include "support/platform_fixture.h"

#include <png.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstring>

namespace velto::platform::testing {
namespace {

class Pointer : public ControlEventsTest {
 protected:
  void SetUp() override {
    ControlEventsTest::SetUp();
    ShowWindow(window_);
  }

  ControlRef Button(const Rect& frame, UInt32 command) {
    ControlRef c = nullptr;
    EXPECT_EQ(CreatePushButtonControl(window_, &frame, Str("OK"), &c), noErr);
    SetControlCommandID(c, command);
    return c;
  }

  ControlRef Field(const Rect& frame, const char* text) {
    ControlRef c = nullptr;
    EXPECT_EQ(CreateEditUnicodeTextControl(window_, &frame, Str(text), false, nullptr, &c), noErr);
    return c;
  }

  static ControlEditTextSelectionRec Selection(ControlRef field) {
    ControlEditTextSelectionRec selection{};
    GetControlData(field, 0, kControlEditTextSelectionTag, sizeof(selection), &selection, nullptr);
    return selection;
  }

  // The middle of an item of the open menu.
  Point MenuItemPoint(UInt16 item) {
    const std::optional<OpenMenuInfo> menu = OpenMenuIn(window_);
    EXPECT_TRUE(menu.has_value());
    if (!menu) return Point{0, 0};
    return Point{SInt16(menu->bounds.top + (item - 1) * menu->itemHeight + menu->itemHeight / 2),
                 SInt16(menu->bounds.left + 10)};
  }
};

TEST_F(Pointer, FindsTheDeepestVisibleControlTopmostFirst) {
  ControlRef group = nullptr;
  const Rect groupFrame{10, 10, 110, 210};
  ASSERT_EQ(CreateGroupBoxControl(window_, &groupFrame, Str("G"), true, &group), noErr);
  ControlRef inside = Button(Rect{20, 20, 40, 100}, 1);
  ASSERT_EQ(HIViewAddSubview(group, inside), noErr);  // frame now relative to the group
  ControlRef under = Button(Rect{200, 10, 220, 110}, 2);
  ControlRef over = Button(Rect{200, 50, 220, 150}, 3);

  ControlPartCode part = -1;
  EXPECT_EQ(FindControlUnderMouse(Point{35, 40}, window_, &part), inside);
  EXPECT_EQ(part, kControlButtonPart);
  EXPECT_EQ(FindControlUnderMouse(Point{15, 15}, window_, &part), group);
  EXPECT_EQ(part, kControlNoPart) << "a group box has no part of its own";
  EXPECT_EQ(FindControlUnderMouse(Point{210, 60}, window_, &part), over);
  EXPECT_EQ(FindControlUnderMouse(Point{210, 20}, window_, &part), under);
  HideControl(over);
  EXPECT_EQ(FindControlUnderMouse(Point{210, 60}, window_, &part), under);
  DisableControl(under);
  EXPECT_EQ(FindControlUnderMouse(Point{210, 60}, window_, &part), under)
      << "a disabled control is found, with no part";
  EXPECT_EQ(part, kControlNoPart);
  EXPECT_EQ(FindControlUnderMouse(Point{290, 390}, window_, &part), nullptr);
  EXPECT_EQ(FindControlUnderMouse(Point{500, 10}, window_, &part), nullptr);

  HIViewRef hit = nullptr;
  HIViewRef content = nullptr;
  GetRootControl(window_, &content);
  const HIPoint point{40, 35};
  ASSERT_EQ(HIViewGetSubviewHit(content, &point, false, &hit), noErr);
  EXPECT_EQ(hit, group);
  ASSERT_EQ(HIViewGetSubviewHit(content, &point, true, &hit), noErr);
  EXPECT_EQ(hit, inside);
  const HIPoint inGroup{30, 25};  // the group's own coordinates
  ASSERT_EQ(HIViewGetSubviewHit(group, &inGroup, false, &hit), noErr);
  EXPECT_EQ(hit, inside);
  const HIPoint nowhere{300, 250};
  ASSERT_EQ(HIViewGetSubviewHit(content, &nowhere, true, &hit), noErr);
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(HIViewGetSubviewHit(content, nullptr, true, &hit), paramErr);
}

TEST_F(Pointer, AButtonClicksOnlyWhenReleasedOverIt) {
  ControlRef button = Button(Rect{10, 10, 30, 110}, 7);
  EXPECT_EQ(ClickAt(window_, Point{20, 60}), noErr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 7 part 10", "command 7"}));
  // Pressed, then dragged off before the release: nothing happens, and the hilite is gone.
  EXPECT_EQ(DragFrom(window_, Point{20, 60}, Point{100, 300}), noErr);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(GetControlHilite(button), kControlNoPart);
  // Dragged off and back on clicks.
  EXPECT_EQ(DragFrom(window_, Point{20, 60}, Point{25, 100}), noErr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hit 7 part 10", "command 7"}));
  EXPECT_EQ(ClickAt(window_, Point{200, 200}), eventNotHandledErr) << "nothing there";
  DisableControl(button);
  EXPECT_EQ(ClickAt(window_, Point{20, 60}), eventNotHandledErr);
  EXPECT_TRUE(Take().empty());
}

TEST_F(Pointer, ScrollBarPartsUnderThePointer) {
  // 200 long and 16 thick: square arrows at 10-26 and 194-210, and between them a track of
  // 168 where the thumb is 168 * 30 / 130 = 38 long, with 130 of room to move in.
  ControlRef bar = nullptr;
  const Rect frame{50, 10, 66, 210};
  ASSERT_EQ(CreateScrollBarControl(window_, &frame, 50, 0, 100, 30, false, nullptr, &bar), noErr);
  SetControlCommandID(bar, 9);
  struct Case {
    SInt16 x;
    ControlPartCode part;
    SInt32 value;
  } cases[] = {
      // At 50 the thumb spans 91 to 129, at 20 it spans 52 to 90.
      {30, kControlPageUpPart, 20},
      {190, kControlPageDownPart, 50},
      {190, kControlPageDownPart, 80},
  };
  for (const Case& c : cases) {
    ControlPartCode part = 0;
    FindControlUnderMouse(Point{58, c.x}, window_, &part);
    EXPECT_EQ(part, c.part) << c.x;
    EXPECT_EQ(ClickAt(window_, Point{58, c.x}), noErr);
    EXPECT_EQ(GetControl32BitValue(bar), c.value) << c.x;
  }
  Take();
  // At 80 the thumb spans 130 to 168; dragged by its room to the left it reaches the minimum.
  ControlPartCode part = 0;
  FindControlUnderMouse(Point{58, 150}, window_, &part);
  EXPECT_EQ(part, kControlIndicatorPart);
  EXPECT_EQ(DragFrom(window_, Point{58, 150}, Point{58, 150 - 130}), noErr);
  EXPECT_EQ(GetControl32BitValue(bar), 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 9 to 0", "hit 9 part 129", "command 9"}))
      << "without live tracking the value is told once, on release";
  // At 0 the thumb spans 26 to 64.
  EXPECT_EQ(DragFrom(window_, Point{58, 40}, Point{58, 400}), noErr);
  EXPECT_EQ(GetControl32BitValue(bar), 100) << "dragging past the end stops at the maximum";
  // With nothing to scroll there is no thumb: the track is all page.
  SetControl32BitMaximum(bar, 0);
  FindControlUnderMouse(Point{58, 40}, window_, &part);
  EXPECT_EQ(part, kControlPageDownPart);
}

// What ClickPart sends for one part of the bar, from the given value; the value is put back.
std::vector<std::string> ClickPartLog(ControlRef bar, ControlPartCode part, SInt32 from,
                                      HandlerLog& log) {
  SetControl32BitValue(bar, from);
  log.entries.clear();
  EXPECT_EQ(ClickPart(bar, part), noErr);
  std::vector<std::string> entries = std::move(log.entries);
  log.entries.clear();
  SetControl32BitValue(bar, from);
  return entries;
}

TEST_F(Pointer, APointerClickOnAnArrowStepsAsTheArrowPartDoes) {
  // A vertical bar 15 wide (arrows 15 long) and a horizontal one 16 high (arrows 16 long).
  struct Case {
    Rect frame;
    Point up;    // the middle of the arrow at the top or the left
    Point down;  // the middle of the arrow at the bottom or the right
  } cases[] = {
      {Rect{20, 300, 220, 315}, Point{27, 307}, Point{212, 307}},
      {Rect{250, 20, 266, 220}, Point{258, 28}, Point{258, 212}},
  };
  for (const Case& c : cases) {
    ControlRef bar = nullptr;
    ASSERT_EQ(CreateScrollBarControl(window_, &c.frame, 5, 0, 10, 3, false, nullptr, &bar), noErr);
    SetControlCommandID(bar, 8);
    struct Step {
      Point at;
      ControlPartCode part;
      SInt32 from;
      SInt32 to;
    } steps[] = {
        {c.up, kControlUpButtonPart, 5, 4},
        {c.down, kControlDownButtonPart, 5, 6},
        {c.up, kControlUpButtonPart, 0, 0},  // already at the end: hit and command, no change
        {c.down, kControlDownButtonPart, 10, 10},
    };
    for (const Step& s : steps) {
      const std::vector<std::string> partLog = ClickPartLog(bar, s.part, s.from, log_);
      ControlPartCode part = 0;
      EXPECT_EQ(FindControlUnderMouse(s.at, window_, &part), bar);
      EXPECT_EQ(part, s.part) << s.at.v << "," << s.at.h;
      ASSERT_EQ(ClickAt(window_, s.at), noErr);
      EXPECT_EQ(GetControl32BitValue(bar), s.to) << s.at.v << "," << s.at.h;
      EXPECT_EQ(Take(), partLog) << s.at.v << "," << s.at.h;
      SetControl32BitValue(bar, s.from);
    }
    // A press on an arrow released off it does nothing, as with a button.
    SetControl32BitValue(bar, 5);
    Take();
    EXPECT_EQ(DragFrom(window_, c.up, Point{SInt16(c.up.v + 100), SInt16(c.up.h + 100)}), noErr);
    EXPECT_EQ(GetControl32BitValue(bar), 5);
    EXPECT_TRUE(Take().empty());
    DisposeControl(bar);
  }
}

TEST_F(Pointer, ScrollBarsArePaintedWhereTheHitTestFindsTheirParts) {
  struct Case {
    Rect frame;
    bool vertical;
  } cases[] = {{Rect{20, 300, 220, 315}, true}, {Rect{250, 20, 266, 220}, false}};
  for (const Case& c : cases) {
    ControlRef bar = nullptr;
    ASSERT_EQ(CreateScrollBarControl(window_, &c.frame, 3, 0, 10, 3, false, nullptr, &bar), noErr);
    const WindowPixels pixels = PaintWindowPixels(window_);
    // Along the bar's middle line, each part found by the hit test as a run of pixels.
    const int across =
        c.vertical ? (c.frame.left + c.frame.right) / 2 : (c.frame.top + c.frame.bottom) / 2;
    const int from = c.vertical ? c.frame.top : c.frame.left;
    const int to = c.vertical ? c.frame.bottom : c.frame.right;
    struct Run {
      ControlPartCode part;
      int start;
      int end;
    };
    std::vector<Run> runs;
    for (int along = from; along < to; ++along) {
      const Point at =
          c.vertical ? Point{SInt16(along), SInt16(across)} : Point{SInt16(across), SInt16(along)};
      ControlPartCode part = 0;
      FindControlUnderMouse(at, window_, &part);
      if (runs.empty() || runs.back().part != part) runs.push_back(Run{part, along, along});
      runs.back().end = along + 1;
    }
    auto grey = [&](int along) {
      return int((c.vertical ? pixels.At(across, along) : pixels.At(along, across)) & 0xFF);
    };
    std::vector<ControlPartCode> parts;
    for (const Run& run : runs) parts.push_back(run.part);
    ASSERT_EQ(parts, (std::vector<ControlPartCode>{kControlUpButtonPart, kControlPageUpPart,
                                                   kControlIndicatorPart, kControlPageDownPart,
                                                   kControlDownButtonPart}));
    const int track = grey(runs[1].start + 1);
    EXPECT_GT(track, 200) << "the track is light";
    EXPECT_EQ(grey(runs[3].end - 1), track);
    for (const Run& arrow : {runs[0], runs[4]}) {
      const int middle = (arrow.start + arrow.end) / 2;
      EXPECT_LT(grey(middle), track - 100) << "a dark triangle in the middle of the arrow";
      // The arrow's box ends where the hit test's arrow ends; the track follows.
      const int edge = arrow.part == kControlUpButtonPart ? arrow.end - 1 : arrow.start;
      const int beyond = arrow.part == kControlUpButtonPart ? arrow.end : arrow.start - 1;
      EXPECT_LT(grey(edge), track - 40) << "the arrow's frame at " << edge;
      EXPECT_EQ(grey(beyond), track) << "the track at " << beyond;
      EXPECT_GT(grey(middle + (arrow.part == kControlUpButtonPart ? -5 : 5)), track - 40)
          << "the box is light around the triangle";
    }
    const Run& thumb = runs[2];
    const int thumbGrey = grey((thumb.start + thumb.end) / 2);
    EXPECT_LT(thumbGrey, track - 40) << "the thumb is darker than the track";
    EXPECT_EQ(grey(thumb.start - 1), track);
    EXPECT_EQ(grey(thumb.end), track);
    EXPECT_EQ(grey(thumb.start + 2), thumbGrey) << "the thumb starts where its part starts";
    EXPECT_EQ(grey(thumb.end - 3), thumbGrey);
    DisposeControl(bar);
  }
}

TEST_F(Pointer, LiveSlidersFollowThePointer) {
  ControlRef slider = nullptr;
  const Rect frame{80, 10, 100, 112};  // track from 16 to 106
  ASSERT_EQ(CreateSliderControl(window_, &frame, 5, 0, 45, kControlSliderDoesNotPoint, 0, true,
                                nullptr, &slider),
            noErr);
  SetControlCommandID(slider, 4);
  // The thumb at 5 stands at 16 + 5 * 2 = 26; grabbed 2 to its right, it keeps that grip.
  EXPECT_EQ(DragFrom(window_, Point{90, 28}, Point{90, 28 + 40}), noErr);
  EXPECT_EQ(GetControl32BitValue(slider), 25);
  std::vector<std::string> log = Take();
  ASSERT_GE(log.size(), 3u);
  EXPECT_GT(log.size(), 3u) << "a live slider tells each step";
  EXPECT_EQ(log[log.size() - 2], "hit 4 part 129");
  // A press on the track brings the thumb under the pointer.
  EXPECT_EQ(ClickAt(window_, Point{90, 16 + 80}), noErr);
  EXPECT_EQ(GetControl32BitValue(slider), 40);
}

TEST_F(Pointer, TabsAreChosenByTheirOwnRectangles) {
  ControlRef tabs = nullptr;
  ControlTabEntry entries[] = {{nullptr, Str("One"), true}, {nullptr, Str("Two"), true}};
  const Rect frame{100, 10, 200, 300};
  ASSERT_EQ(CreateTabsControl(window_, &frame, kControlTabSizeLarge, kControlTabDirectionNorth, 2,
                              entries, &tabs),
            noErr);
  SetControlCommandID(tabs, 5);
  // The first tab spans 18 to 55, the second 55 to 92, both 22 high.
  EXPECT_EQ(ClickAt(window_, Point{110, 70}), noErr);
  EXPECT_EQ(GetControl32BitValue(tabs), 2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 5 to 2", "hit 5 part 2", "command 5"}));
  EXPECT_EQ(ClickAt(window_, Point{150, 70}), eventNotHandledErr) << "the tab pane is no tab";
  EXPECT_EQ(ClickAt(window_, Point{110, 30}), noErr);
  EXPECT_EQ(GetControl32BitValue(tabs), 1);
}

TEST_F(Pointer, PopupMenusOpenAndChooseWithThePointer) {
  ControlRef popup = NewPopup(window_, Rect{10, 10, 30, 120}, {"Red", "-", "Green", "Blue"}, 6);
  // A quick click opens the menu below the button, the chosen item highlighted.
  EXPECT_EQ(ClickAt(window_, Point{20, 50}), noErr);
  std::optional<OpenMenuInfo> menu = OpenMenuIn(window_);
  ASSERT_TRUE(menu.has_value());
  EXPECT_EQ(menu->popup, popup);
  EXPECT_EQ(menu->bounds.top, 30);
  EXPECT_EQ(menu->bounds.left, 10);
  EXPECT_EQ(menu->bounds.bottom - menu->bounds.top, 4 * menu->itemHeight);
  EXPECT_EQ(menu->highlighted, 1);
  EXPECT_TRUE(Take().empty()) << "opening chooses nothing";
  // Hovering highlights, a separator is never highlighted, a click chooses.
  ASSERT_EQ(ClickAt(window_, MenuItemPoint(3)), noErr);
  EXPECT_FALSE(OpenMenuIn(window_).has_value());
  EXPECT_EQ(GetControl32BitValue(popup), 3);
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 6 to 3", "hit 6 part 2", "command 6"}));
  EXPECT_EQ(GetControlHilite(popup), kControlNoPart);
  // Pressed on the button and dragged to an item: the release chooses it.
  ASSERT_EQ(DragFrom(window_, Point{20, 50}, Point{30 + 3 * 18 + 9, 40}), noErr);
  EXPECT_EQ(GetControl32BitValue(popup), 4);
  // Over the open menu the pointer is an arrow, whatever lies under it.
  ControlRef under = Field(Rect{40, 10, 60, 120}, "");
  ClickAt(window_, Point{20, 50});
  EXPECT_EQ(PointerShapeAt(window_, Point{50, 50}), PointerShape::kArrow);
  PressKey(window_, kKeyEscape, 27);
  EXPECT_EQ(PointerShapeAt(window_, Point{50, 50}), PointerShape::kIBeam);
  DisposeControl(under);
  // A click outside closes the menu and does nothing else.
  ClickAt(window_, Point{20, 50});
  ASSERT_TRUE(OpenMenuIn(window_).has_value());
  Take();
  EXPECT_EQ(ClickAt(window_, Point{250, 350}), noErr);
  EXPECT_FALSE(OpenMenuIn(window_).has_value());
  EXPECT_EQ(GetControl32BitValue(popup), 4);
  EXPECT_TRUE(Take().empty());
  // A click on a separator leaves the menu open.
  ClickAt(window_, Point{20, 50});
  ClickAt(window_, MenuItemPoint(2));
  EXPECT_TRUE(OpenMenuIn(window_).has_value());
  // The menu goes with its button.
  DisposeControl(popup);
  EXPECT_FALSE(OpenMenuIn(window_).has_value());
}

// The colour of one pixel of the window's content in its picture.
std::array<int, 3> ContentPixel(WindowRef window, Point at) {
  const std::string path =
      ::testing::TempDir() + "/velto_input_menu-" + std::to_string(getpid()) + ".png";
  EXPECT_EQ(WriteWindowPNG(window, path), noErr);
  png_image read;
  std::memset(&read, 0, sizeof(read));
  read.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&read, path.c_str())) return {-1, -1, -1};
  read.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(read));
  png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr);
  std::remove(path.c_str());
  Rect bounds{};
  GetWindowBounds(window, kWindowContentRgn, &bounds);
  const int titleBar = static_cast<int>(read.height) - (bounds.bottom - bounds.top);
  const std::size_t i = (static_cast<std::size_t>(at.v + titleBar) * read.width + at.h) * 3;
  return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

TEST_F(Pointer, TheOpenMenuIsPaintedInTheContent) {
  NewPopup(window_, Rect{10, 10, 30, 120}, {"Red", "-", "Green"}, 6);
  const Point onThird{30 + 2 * 18 + 2, 13};
  const std::array<int, 3> before = ContentPixel(window_, onThird);
  ClickAt(window_, Point{20, 50});
  PressKey(window_, kKeyDownArrow, 31);
  EXPECT_EQ(ContentPixel(window_, onThird), (std::array<int, 3>{56, 107, 199}))
      << "the highlighted item";
  EXPECT_EQ(ContentPixel(window_, Point{30 + 2, 13}), (std::array<int, 3>{255, 255, 255}))
      << "an item that is not highlighted";
  PressKey(window_, kKeyEscape, 27);
  EXPECT_EQ(ContentPixel(window_, onThird), before) << "closed, the menu is gone";
}

TEST_F(Pointer, TheInsertionPointAndTheSelectionArePainted) {
  ControlRef empty = Field(Rect{220, 10, 242, 210}, "");
  ControlRef words = Field(Rect{250, 10, 272, 210}, "hello world");
  const std::array<int, 3> white{255, 255, 255};
  EXPECT_EQ(ContentPixel(window_, Point{231, 14}), white) << "no focus, no insertion point";
  ClickAt(window_, Point{231, 100});
  const std::array<int, 3> caret = ContentPixel(window_, Point{231, 14});
  EXPECT_LT(caret[0], 80) << "the insertion point of the empty field";
  // All of the other field selected: its first line is tinted, above the letters too.
  ClickAt(window_, Point{261, 100});
  EXPECT_EQ(ContentPixel(window_, Point{231, 14}), white) << "the first field lost the focus";
  DragFrom(window_, Point{261, 12}, Point{261, 200});
  const std::array<int, 3> tint = ContentPixel(window_, Point{254, 30});
  EXPECT_LT(tint[0], tint[2]) << "blue over white";
  EXPECT_NE(tint, white);
  SetKeyboardFocus(window_, empty, kControlEditTextPart);
  EXPECT_EQ(ContentPixel(window_, Point{254, 30}), white);
  (void)words;
}

TEST_F(Pointer, AButtonFocusedFromTheKeyboardShowsARing) {
  Button(Rect{10, 10, 30, 110}, 1);
  const Point onRing{20, 8};  // two pixels left of the button's frame
  const std::array<int, 3> before = ContentPixel(window_, onRing);
  SetFullKeyboardAccess(true);
  PressKey(window_, kKeyTab, '\t');
  const std::array<int, 3> ring = ContentPixel(window_, onRing);
  EXPECT_LT(ring[0], before[0] - 60);
}

TEST_F(Pointer, PopupMenusAnswerTheKeysFirst) {
  ControlRef field = Field(Rect{100, 10, 122, 210}, "");
  SetKeyboardFocus(window_, field, kControlEditTextPart);
  ControlRef popup = NewPopup(window_, Rect{10, 10, 30, 120}, {"Red", "-", "Green", "Blue"}, 6);
  ClickAt(window_, Point{20, 50});
  PressKey(window_, kKeyDownArrow, 31);
  EXPECT_EQ(OpenMenuIn(window_)->highlighted, 3) << "the separator is skipped";
  PressKey(window_, kKeyDownArrow, 31);
  PressKey(window_, kKeyDownArrow, 31);
  EXPECT_EQ(OpenMenuIn(window_)->highlighted, 4) << "the last item stays";
  PressKey(window_, kKeyUpArrow, 30);
  EXPECT_EQ(Type(window_, "x"), noErr);
  EXPECT_EQ(InspectControl(field).text, "") << "the open menu holds the keyboard";
  PressKey(window_, kKeyReturn, 13);
  EXPECT_EQ(GetControl32BitValue(popup), 3);
  EXPECT_FALSE(OpenMenuIn(window_).has_value());
  ClickAt(window_, Point{20, 50});
  PressKey(window_, kKeyEscape, 27);
  EXPECT_FALSE(OpenMenuIn(window_).has_value());
  EXPECT_EQ(GetControl32BitValue(popup), 3);
  // ChooseMenuItem goes through the same menu.
  Take();
  EXPECT_EQ(ChooseMenuItem(popup, 1), noErr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 6 to 1", "hit 6 part 2", "command 6"}));
  EXPECT_FALSE(OpenMenuIn(window_).has_value());
}

TEST_F(Pointer, AClickInTextPutsTheInsertionPointAtTheCharacter) {
  // 13-point text from x 14: h e l l o are 8 8 4 4 8 wide, the space 4, w 12.
  ControlRef field = Field(Rect{220, 10, 242, 210}, "hello world");
  ControlRef other = Field(Rect{250, 10, 272, 210}, "x");
  struct Case {
    SInt16 x;  // from where the text starts
    SInt16 caret;
  } cases[] = {
      {-4, 0}, {0, 0},  {3, 0},  {4, 1},  {11, 1},   {12, 2},
      {21, 3}, {22, 4}, {32, 5}, {37, 6}, {186, 11},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ClickAt(window_, Point{231, SInt16(14 + c.x)}), noErr);
    EXPECT_EQ(InspectWindow(window_).focus, field);
    EXPECT_EQ(Selection(field).selStart, c.caret) << c.x;
    EXPECT_EQ(Selection(field).selEnd, c.caret) << c.x;
  }
  // Typing goes in at the insertion point.
  ClickAt(window_, Point{231, 14 + 32});
  Type(window_, ",");
  EXPECT_EQ(InspectControl(field).text, "hello, world");
  // A drag selects, whichever way it goes; shift-click extends the selection.
  DragFrom(window_, Point{231, 14}, Point{231, 14 + 32});
  EXPECT_EQ(Selection(field).selStart, 0);
  EXPECT_EQ(Selection(field).selEnd, 5);
  DragFrom(window_, Point{231, 14 + 32}, Point{231, 14});
  EXPECT_EQ(Selection(field).selStart, 0);
  EXPECT_EQ(Selection(field).selEnd, 5);
  ClickAt(window_, Point{231, 14 + 32});
  ClickAt(window_, Point{231, 200}, shiftKey);
  EXPECT_EQ(Selection(field).selStart, 5);
  EXPECT_EQ(Selection(field).selEnd, 12);
  // Shift-click into a field that had no focus just puts the insertion point.
  ClickAt(window_, Point{260, 200}, shiftKey);
  EXPECT_EQ(InspectWindow(window_).focus, other);
  EXPECT_EQ(Selection(other).selStart, 1);
  EXPECT_EQ(Selection(other).selEnd, 1);
}

TEST_F(Pointer, TheInsertionPointNeverSplitsAPair) {
  // One character beyond the 16-bit range: two units, each advancing 8 at 13 points.
  ControlRef field = Field(Rect{220, 10, 242, 210},
                           "a\xF0\x9F\x98\x80"
                           "b");
  ClickAt(window_, Point{231, SInt16(10 + 4 + 8 + 8)});
  EXPECT_EQ(Selection(field).selStart, 3) << "past the middle of the pair: after it";
  ClickAt(window_, Point{231, SInt16(10 + 4 + 8 + 6)});
  EXPECT_EQ(Selection(field).selStart, 1) << "before its middle: before it";
}

TEST_F(Pointer, AClickInATextViewFindsTheLineAndTheCharacterAsScrolled) {
  HIViewRef view = nullptr;
  const HIRect frame = CGRectMake(10, 100, 200, 60);
  ASSERT_EQ(HITextViewCreate(&frame, 0, 0, &view), noErr);
  HIViewRef content = nullptr;
  GetRootControl(window_, &content);
  ASSERT_EQ(HIViewAddSubview(content, view), noErr);
  TXNObject text = HITextViewGetTXNObject(view);
  const std::u16string lines = u"first\rsecond\rthird";
  TXNSetData(text, kTXNUnicodeTextData, lines.data(), lines.size() * 2, 0, kTXNEndOffset);
  // 11-point text from (12, 102), lines 12 high; "s e" are 7 wide.
  TXNOffset start = 0, end = 0;
  ASSERT_EQ(ClickAt(window_, Point{102 + 12 + 6, 12 + 14}), noErr);
  TXNGetSelection(text, &start, &end);
  EXPECT_EQ(start, 6u + 2u) << "after \"se\" on the second line";
  EXPECT_EQ(end, start);
  EXPECT_EQ(InspectWindow(window_).focus, view);
  // Scrolled down by a line, the same point is on the third line, after "thi" (4 7 4 wide).
  HIViewSetBoundsOrigin(view, 0, 12);
  ClickAt(window_, Point{102 + 12 + 6, 12 + 14});
  TXNGetSelection(text, &start, &end);
  EXPECT_EQ(start, 13u + 3u);
  DragFrom(window_, Point{102 + 6, 12}, Point{102 + 12 + 6, 200});
  TXNGetSelection(text, &start, &end);
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 18u) << "the end of the text";
}

TEST_F(Pointer, TheShapeFollowsWhatIsUnderIt) {
  Field(Rect{220, 10, 242, 210}, "text");
  ControlRef button = Button(Rect{10, 10, 30, 110}, 1);
  EXPECT_EQ(PointerShapeAt(window_, Point{230, 50}), PointerShape::kIBeam);
  EXPECT_EQ(PointerShapeAt(window_, Point{20, 50}), PointerShape::kArrow);
  EXPECT_EQ(PointerShapeAt(window_, Point{150, 150}), PointerShape::kArrow);
  (void)button;
}

}  // namespace
}  // namespace velto::platform::testing
