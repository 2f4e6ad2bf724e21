// What a person sees of each widget, probed on the painted window: one dialog per case, built
// through the layout engine, painted as the screen shows it.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>

#include "layout/dialog/descriptor.h"
#include "layout/dialog/tolv_dialog.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/user.h"
#include "platform/testing/window_picture.h"
#include "wizard/pane_helpers.h"
#include "wizard/tolv_helper.h"

namespace velto {
namespace {

namespace user = velto::platform::testing;
using tolv::CTolvDialog;
using Pixel = std::function<bool(uint32_t)>;

// Pixels hold red, green and blue from the high byte to the low one, and the masks drop what lies
// above. For 0xFF8000 the three functions give 255, 128 and 0.
int Red(uint32_t p) {
  return int(p >> 16) & 0xFF;
}
int Green(uint32_t p) {
  return int(p >> 8) & 0xFF;
}
int Blue(uint32_t p) {
  return int(p) & 0xFF;
}

// Dark needs all three channels low, ink needs just one below 0xC0. So dark pixels are ink as
// well, while pure red is ink but not dark. Tests use dark to find strokes of text and ink to
// prove that an area is empty, where even a faint trace counts.
const Pixel kDark = [](uint32_t p) { return Red(p) < 0x70 && Green(p) < 0x70 && Blue(p) < 0x70; };
const Pixel kInk = [](uint32_t p) { return Red(p) < 0xC0 || Green(p) < 0xC0 || Blue(p) < 0xC0; };
const Pixel kReddish = [](uint32_t p) {
  return Red(p) > 0xA0 && Green(p) < 0x60 && Blue(p) < 0x60;
};
// Blue has to be above 0xA0 here and below 0x70 for dark, so no pixel is both. The link test
// builds on that.
const Pixel kBluish = [](uint32_t p) { return Blue(p) > 0xA0 && Red(p) < 0x80 && Green(p) < 0x90; };
// The limit on blue is what keeps white, which has red and green high too, from counting as
// yellow.
const Pixel kYellowish = [](uint32_t p) {
  return Red(p) > 0xC0 && Green(p) > 0x90 && Blue(p) < 0x60;
};

// Rect lists top, left, bottom, right. A box of 13 by 13 inset by 2 leaves the 9 by 9 in its
// middle, which takes a border out of a count.
Rect Inset(const Rect& r, short by) {
  return Rect{short(r.top + by), short(r.left + by), short(r.bottom - by), short(r.right - by)};
}

// Tests describe the body of a dialog, let Build show it, paint the window once the values are set
// and then count pixels inside frames. The painted pixels are a copy taken at that moment, so a
// value set later would not show in them.
class WidgetPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    CTolvDialog::ClearDictionary();
    TolvHelper::InitTolvLib();
  }
  void TearDown() override {
    gTextBoxCtl = nullptr;
    if (fDialog) CTolvDialog::Dispose(fDialog);
    CTolvDialog::ClearDictionary();
    user::Reset();
  }

  // The dialog of the body, shown.
  void Build(const std::string& body) {
    // A test may call this repeatedly, as the one for line ends does for nine dialogs. The old
    // dialog goes first, and TearDown disposes the last.
    if (fDialog) CTolvDialog::Dispose(fDialog);
    tolv::TolvDialogInitRecord record{nullptr, 0, nullptr, nullptr, nullptr};
    fDialog = CTolvDialog::Make(&record);
    // The margin of 40 is also room for probing outside a frame: tests look 40 pixels below an
    // edit box and 30 to either side of a small button. A smaller margin would push those areas
    // out of the window, which Count reports as a failure.
    CTolvDialog::AppendDefinition(fDialog,
                                  ("dialog(margin: 40, spacing: 12) { " + body + " }").c_str());
    fWindow = CTolvDialog::BuildDialog(fDialog, nullptr);
    ASSERT_NE(fWindow, nullptr);
    ShowWindow(fWindow);
  }

  void SetText(uint16_t id, const std::string& text) {
    tolv::CDescriptor data;
    data.set(tolv::kSetValueKey, text.c_str());
    EXPECT_TRUE(CTolvDialog::SetWidgetValue(fDialog, id, data)) << id;
  }

  ControlRef Control(uint16_t id) { return CTolvDialog::GetPlatformControl(fDialog, id); }

  // The control's frame in content coordinates.
  static Rect ContentFrame(ControlRef control) {
    Rect frame{};
    GetControlBounds(control, &frame);
    // Bounds are relative to the superview, so the origin of each view on the way up is added. A
    // control at left 10 in a group at left 20, inside a root at 0, ends up at 30. Both corners
    // move together, so the size stays.
    for (HIViewRef up = HIViewGetSuperview(control); up; up = HIViewGetSuperview(up)) {
      Rect outer{};
      GetControlBounds(up, &outer);
      OffsetRect(&frame, outer.left, outer.top);
    }
    return frame;
  }
  Rect FrameOf(uint16_t id) { return ContentFrame(Control(id)); }

  static int Count(const user::WindowPixels& pixels, const Rect& area, const Pixel& is) {
    // Without this check a count of 0 could pass just because the area lay beyond the picture.
    EXPECT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= pixels.width &&
                area.bottom <= pixels.height)
        << "probing outside the window";
    int count = 0;
    // Right and bottom are exclusive, so a rectangle from x to x + 1 is a single column and an
    // empty one counts 0.
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) count += is(pixels.At(x, y)) ? 1 : 0;
    }
    return count;
  }

  // The rightmost column of the area holding ink, -1 when none does.
  static int RightmostInk(const user::WindowPixels& pixels, const Rect& area) {
    // Goes from right to left and stops at the first column with a dark pixel. The result is a
    // window coordinate, so callers take off the left of the frame before they compare two
    // widgets.
    for (int x = area.right - 1; x >= area.left; --x) {
      for (int y = area.top; y < area.bottom; ++y) {
        if (kDark(pixels.At(x, y))) return x;
      }
    }
    return -1;
  }

  tolv::_opaque_tolv_ref* fDialog = nullptr;
  WindowRef fWindow = nullptr;
};

TEST_F(WidgetPaint, LineEndsBreakTheLineAndDrawNoGlyph) {
  struct Widget {
    const char* name;
    const char* layout;  // view 5 gets the text with a line end, view 6 the first line alone
    int lineHeight;
    int inset;  // from the frame's top left to where the text starts
  };
  // The line height decides where the probe splits the first line from the second, so it has to
  // match the text of the widget: 16 for the static text, 12 for the edits.
  const Widget widgets[] = {
      {"static text",
       "static_text(view_id: 5, width: 200, height: 40); static_text(view_id: 6, width: 200, "
       "height: 40);",
       16, 0},
      {"locked multi-line edit",
       "edit_text(view_id: 5, width: 200, height: 50, v_scroller: true, locked: true);"
       "edit_text(view_id: 6, width: 200, height: 50, v_scroller: true, locked: true);",
       12, 0},
      {"multi-line edit",
       "edit_text(view_id: 5, width: 200, height: 50, v_scroller: true);"
       "edit_text(view_id: 6, width: 200, height: 50, v_scroller: true);",
       12, 0},
  };
  for (const Widget& widget : widgets) {
    for (const char* end : {"\n", "\r", "\r\n"}) {
      // The second character tells the two that start with a carriage return apart: it is the
      // terminating zero for CR alone and the line feed for CRLF.
      SCOPED_TRACE(std::string(widget.name) + (end[0] == '\n' ? " LF" : end[1] ? " CRLF" : " CR"));
      Build(widget.layout);
      SetText(5, std::string("Abc") + end + "Def");
      SetText(6, "Abc");
      const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
      const Rect with = FrameOf(5);
      const Rect without = FrameOf(6);
      // The first line ends where the same text without its line end ends.
      const int firstLine = 6 + widget.lineHeight;
      // The probe for the first line is the line height plus 6: the top 22 rows for static text,
      // 18 for the edits. The last 16 columns are left out, so that what stands at the right edge
      // is not taken for the end of the text.
      const int a = RightmostInk(
          pixels, Rect{with.top, with.left, short(with.top + firstLine), short(with.right - 16)});
      const int b =
          RightmostInk(pixels, Rect{without.top, without.left, short(without.top + firstLine),
                                    short(without.right - 16)});
      // If neither widget drew anything, both results would be -1 and could agree in the next
      // check; this rules that out.
      ASSERT_GT(b, 0);
      // A glyph drawn for the line end would stand after the c and move the first end to the right
      // of the second.
      EXPECT_EQ(a - with.left, b - without.left);
      // The second line is drawn below the first.
      EXPECT_GT(Count(pixels,
                      Rect{short(with.top + firstLine), with.left,
                           short(with.top + firstLine + widget.lineHeight + 2), with.right},
                      kDark),
                10);
    }
  }
}

TEST_F(WidgetPaint, StaticTextHasItsFontColour) {
  // Colour channels in a layout go up to 65535, so this is full red. The second text has no colour
  // of its own and shows that red does not spread to its neighbour.
  Build(
      "static_text(view_id: 5, name: '$$$/t/r=Red text', font_color: '{65535,0,0}');"
      "static_text(view_id: 6, name: '$$$/t/p=Plain text');");
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  EXPECT_GT(Count(pixels, FrameOf(5), kReddish), 20);
  EXPECT_EQ(Count(pixels, FrameOf(6), kReddish), 0);
  EXPECT_GT(Count(pixels, FrameOf(6), kDark), 20);
}

TEST_F(WidgetPaint, AMultiLineEditDrawsNothingBelowItsBox) {
  Build("edit_text(view_id: 5, width: 200, height: 50, v_scroller: true);");
  // Seven lines at 12 pixels need 84 rows and the box has 50, so unclipped text would run on below
  // it.
  SetText(5, "one\ntwo\nthree\nfour\nfive\nsix\nseven");
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  const Rect box = FrameOf(5);
  EXPECT_GT(Count(pixels, box, kDark), 50);
  // Uses ink instead of dark, so the faint edge of a letter would also be found.
  EXPECT_EQ(Count(pixels, Rect{box.bottom, box.left, short(box.bottom + 40), box.right}, kInk), 0);
}

TEST_F(WidgetPaint, AScrollBarShowsItsThumbWhereItsValueIs) {
  Build(
      "group(placement: place_row, spacing: 20) {"
      "  scroller(view_id: 5, width: 15, height: 100, max_value: 10, view_size: 5);"
      "  scroller(view_id: 6, width: 15, height: 100, max_value: 10, default_value: 10,"
      "           view_size: 5);"
      "  scroller(view_id: 7, width: 120, height: 15, max_value: 10, default_value: 10,"
      "           view_size: 5); }");
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  // Matches the thumb's grey exactly; a change of that colour in the drawing has to be made here
  // too.
  const Pixel thumb = [](uint32_t p) { return p == 0xA6A6A6; };
  const Rect top = FrameOf(5);
  const Rect bottom = FrameOf(6);
  // The frame is split at its middle and the thumb has to lie wholly in one half: the upper one at
  // the minimum, the lower one at the maximum. That needs a thumb shorter than half the track, so
  // view_size has to stay small against max_value.
  const short topMiddle = short((top.top + top.bottom) / 2);
  const short bottomMiddle = short((bottom.top + bottom.bottom) / 2);
  EXPECT_GT(Count(pixels, Rect{top.top, top.left, topMiddle, top.right}, thumb), 100);
  EXPECT_EQ(Count(pixels, Rect{topMiddle, top.left, top.bottom, top.right}, thumb), 0);
  EXPECT_EQ(Count(pixels, Rect{bottom.top, bottom.left, bottomMiddle, bottom.right}, thumb), 0);
  EXPECT_GT(Count(pixels, Rect{bottomMiddle, bottom.left, bottom.bottom, bottom.right}, thumb),
            100);
  // The same for a horizontal bar at its maximum: nothing in the left half, the thumb in the right
  // one.
  const Rect across = FrameOf(7);
  const short middle = short((across.left + across.right) / 2);
  EXPECT_EQ(Count(pixels, Rect{across.top, across.left, across.bottom, middle}, thumb), 0);
  EXPECT_GT(Count(pixels, Rect{across.top, middle, across.bottom, across.right}, thumb), 100);
}

TEST_F(WidgetPaint, AButtonPopupShowsItsMenuArrowAndStaysInItsFrame) {
  Build(
      "button_popup(view_id: 5, name: '$$$/t/m=More', width: 80, height: 20,"
      "             items: '$$$/t/i=Open{o};Close{c}');"
      "button_popup(view_id: 6, name: '$$$/t/t=Tiny', items: '$$$/t/i=Open{o};Close{c}');");
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  const Rect sized = FrameOf(5);
  // The arrow stands at the right, beside the title.
  EXPECT_GT(Count(pixels,
                  Rect{short(sized.top + 3), short(sized.right - 16), short(sized.bottom - 3),
                       short(sized.right - 2)},
                  kDark),
            6);
  // Without a size the button is as small as the layout makes it, and shows its arrow alone:
  // nothing of the title spills out of it.
  const Rect tiny = FrameOf(6);
  EXPECT_EQ(tiny.right - tiny.left, 13);
  EXPECT_EQ(tiny.bottom - tiny.top, 13);
  // The inset leaves the button's outline out, so the dark pixels counted are those of the arrow.
  EXPECT_GT(Count(pixels, Inset(tiny, 2), kDark), 3);
  // The area starts at the exclusive right edge, the first column outside the button. It reaches 6
  // pixels above and below the frame to catch a title that is taller than the button.
  EXPECT_EQ(
      Count(pixels,
            Rect{short(tiny.top - 6), tiny.right, short(tiny.bottom + 6), short(tiny.right + 30)},
            kInk),
      0);
  EXPECT_EQ(
      Count(pixels,
            Rect{short(tiny.top - 6), short(tiny.left - 30), short(tiny.bottom + 6), tiny.left},
            kInk),
      0);
}

TEST_F(WidgetPaint, ALinkIsInTheLinkColourAndUnderlined) {
  Build("static_text(view_id: 5, width: 160, height: 20);");
  CTolvDialog::PopulateDictionary(std::list<std::string>{"$$$/t/l=Follow me"});
  // The link is measured by the view returned here, so the colours are counted in its own frame.
  HIViewRef link = MakeHyperlink(5, 4242, "$$$/t/l=Follow me", fWindow);
  ASSERT_NE(link, nullptr);
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  const Rect frame = ContentFrame(link);
  EXPECT_GT(Count(pixels, frame, kBluish), 20);
  // The right side counts the pixels that are bluish and dark at once. No pixel can be both, so it
  // is 0 and the check says that the link has no dark pixel at all.
  EXPECT_EQ(Count(pixels, frame, kDark),
            Count(pixels, frame, kBluish) -
                Count(pixels, frame, [](uint32_t p) { return kBluish(p) && !kDark(p); }));
  // One row of the link is a line under its text.
  int longest = 0;
  // Letters leave gaps in a row, an underline does not, so the row with the most blue pixels is
  // taken for the line. More than 40 in one row is asked for.
  for (int y = frame.top; y < frame.bottom; ++y) {
    longest = std::max(
        longest, Count(pixels, Rect{short(y), frame.left, short(y + 1), frame.right}, kBluish));
  }
  EXPECT_GT(longest, 40);
}

TEST_F(WidgetPaint, TheTextBoxIsFramed) {
  Build("static_text(view_id: 5, width: 160, height: 40);");
  EventHandlerRef handler = nullptr;
  MakeTextBox(5, fWindow, &handler);
  ASSERT_NE(handler, nullptr);
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  const Rect box = FrameOf(5);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  // Each probe is one pixel thick and lies on the outermost row or column of the frame. Two pixels
  // may be missing, so for a width of 160 at least 158 have to be dark.
  EXPECT_GE(Count(pixels, Rect{box.top, box.left, short(box.top + 1), box.right}, kDark),
            width - 2);
  EXPECT_GE(Count(pixels, Rect{short(box.bottom - 1), box.left, box.bottom, box.right}, kDark),
            width - 2);
  EXPECT_GE(Count(pixels, Rect{box.top, box.left, box.bottom, short(box.left + 1)}, kDark),
            height - 2);
  // White inside.
  EXPECT_EQ(
      Count(pixels, Inset(box, 2), [](uint32_t p) { return Red(p) < 0xF4 || Blue(p) < 0xF4; }), 0);
}

TEST_F(WidgetPaint, AnIndeterminateProgressBarIsStriped) {
  Build(
      "progress_bar(view_id: 5, width: 200, is_indeterminate: true);"
      "progress_bar(view_id: 6, width: 200);");
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  // Walks along the middle row and counts the changes between dark and not dark. A dark stripe
  // makes two of them, one on each side, so the 10 asked for below stand for about five stripes.
  // The three columns at either end are left out to keep the bar's outline from counting.
  auto changes = [&](const Rect& bar) {
    const int y = (bar.top + bar.bottom) / 2;
    int count = 0;
    for (int x = bar.left + 3; x < bar.right - 3; ++x) {
      count += kDark(pixels.At(x, y)) != kDark(pixels.At(x - 1, y)) ? 1 : 0;
    }
    return count;
  };
  EXPECT_GE(changes(FrameOf(5)), 10);
  EXPECT_EQ(changes(FrameOf(6)), 0);  // empty, not busy
}

TEST_F(WidgetPaint, ASliderShowsItsTickMarksAndPointsAtThem) {
  Build(
      "slider(view_id: 5, width: 200, max_value: 10, num_tick_marks: 5,"
      "       pointing: slider_point_down);"
      "slider(view_id: 6, width: 200, max_value: 10, num_tick_marks: 3);"
      "slider(view_id: 7, width: 200, max_value: 10, num_tick_marks: 4,"
      "       pointing: slider_point_up);");
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  // Ticks: short marks in a row along the track, as many as asked for, on the side the thumb
  // points to (below when it does not point).
  auto tickColumns = [&](const Rect& slider, bool below) {
    // The strip is four rows high, at the bottom of the frame or at its top, depending on the side
    // the marks should be on.
    const short from = below ? short(slider.bottom - 4) : slider.top;
    int columns = 0;
    bool inMark = false;
    for (int x = slider.left; x < slider.right; ++x) {
      const bool mark =
          Count(pixels, Rect{from, short(x), short(from + 4), short(x + 1)}, kInk) > 0;
      // Counts where a mark begins, not its columns, so a mark two pixels wide is still one: the
      // pattern blank, ink, ink, blank, ink gives 2.
      columns += mark && !inMark ? 1 : 0;
      inMark = mark;
    }
    return columns;
  };
  const Rect down = FrameOf(5);
  const Rect round = FrameOf(6);
  const Rect up = FrameOf(7);
  // The sliders ask for different numbers of marks, so a fixed number drawn for all of them would
  // be noticed.
  EXPECT_EQ(tickColumns(down, true), 5);
  EXPECT_EQ(tickColumns(round, true), 3);
  EXPECT_EQ(tickColumns(up, false), 4);
  // A thumb that points stands on a flat side, away from its point; a round one has none.
  auto inkInRow = [&](const Rect& slider, int y) {
    // No slider here sets a value, so the thumb is at the left end. The probe covers 13 columns, 6
    // on either side of the thumb's middle.
    const int x = slider.left + 6;  // the thumb at the minimum
    return Count(pixels, Rect{short(y), short(x - 6), short(y + 1), short(x + 7)}, kInk);
  };
  // A flat side fills at least 9 of the 13 columns, while the top of a circle fills 6 at most. The
  // thumb that points up has its flat side at the bottom, so the last check looks there.
  EXPECT_GE(inkInRow(down, down.top + 1), 9);
  EXPECT_LE(inkInRow(round, round.top + 1), 6);
  EXPECT_GE(inkInRow(up, up.bottom - 2), 9);
}

TEST_F(WidgetPaint, TabContentStandsInsideTheTabFrame) {
  Build(
      "tab_group(view_id: 5, name: '$$$/t/k=General;Advanced', width: 200, height: 80) {"
      "  check_box(view_id: 6, name: '$$$/t/c=Inside'); }");
  const Rect tabs = FrameOf(5);
  const Rect inside = FrameOf(6);
  EXPECT_GE(inside.left - tabs.left, 8);
  // The 8 is the distance also asked for at the left; the 22 above it leaves room for the tabs
  // themselves.
  EXPECT_GE(inside.top - tabs.top, 22 + 8);
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  // The frame's left edge runs clear of the check box.
  EXPECT_EQ(
      Count(pixels, Rect{inside.top, short(inside.left - 4), inside.bottom, inside.left}, kInk), 0);
  // Looks at the first column of the tab frame, over the rows of the check box, for the line that
  // the content has to stay clear of.
  EXPECT_GT(Count(pixels, Rect{inside.top, tabs.left, inside.bottom, short(tabs.left + 1)}, kInk),
            5);
}

TEST_F(WidgetPaint, AlertIconsAreDrawn) {
  Build(
      "group(placement: place_row, spacing: 8) {"
      "  icon(view_id: 5, builtin_icon: builtin_icon_stop);"
      "  icon(view_id: 6, builtin_icon: builtin_icon_alert);"
      "  icon(view_id: 7, builtin_icon: builtin_icon_warning); }");
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  const Rect stop = FrameOf(5);
  const Rect note = FrameOf(6);
  const Rect caution = FrameOf(7);
  // The first icon gives the area for all three. If it were 32 by 32, that would be 1024 pixels,
  // and more than 341 would have to be red for stop and more than 256 yellow for caution.
  const int area = (stop.right - stop.left) * (stop.bottom - stop.top);
  EXPECT_GT(Count(pixels, stop, kReddish), area / 3);
  EXPECT_GT(Count(pixels, note, kBluish), area / 3);
  EXPECT_GT(Count(pixels, caution, kYellowish), area / 4);
  for (const Rect& icon : {stop, note}) {
    EXPECT_GT(Count(pixels, icon, [](uint32_t p) { return p == 0xFFFFFF; }), 10);  // the mark
  }
}

TEST_F(WidgetPaint, AClusterTitleStaysClearOfItsFirstView) {
  Build(
      "cluster(view_id: 5, name: '$$$/t/c=Title', width: 200) {"
      "  static_text(view_id: 6, name: '$$$/t/s=First line'); }");
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  const Rect cluster = FrameOf(5);
  const Rect first = FrameOf(6);
  // Makes sure that there are rows between the cluster's top and the view; otherwise the area
  // probed for the title would be empty.
  ASSERT_GT(first.top, cluster.top);
  // The title's ink is above the first view; the top rows of the view are its own blank space.
  EXPECT_GT(
      Count(pixels, Rect{cluster.top, short(cluster.left + 6), first.top, short(cluster.left + 40)},
            kDark),
      10);
  // Covers the same columns as the probe for the title, so a title that hangs too low leaves ink
  // in these two rows.
  EXPECT_EQ(Count(pixels,
                  Rect{first.top, short(cluster.left + 6), short(first.top + 2),
                       short(cluster.left + 40)},
                  kDark),
            0);
}

}  // namespace
}  // namespace velto
