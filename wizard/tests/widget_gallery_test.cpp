// Every kind of widget in one dialog, built through the layout engine and painted as the
// screen shows it, compared with a picture a person has looked at. After a deliberate change
// of the look, write a new reference with VELTO_UPDATE_GALLERY=1 and look at it before
// committing it.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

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

// The view ids tie this layout to the code below: SetUp fills widgets by id, and the click test
// aims at 14, 16 and 17. The dictionary is empty when the dialog is built, so the text after the
// equals sign of a key is what appears. A change of a size, a spacing or a text moves pixels and
// calls for a new reference picture.
constexpr char kGallery[] = R"(
dialog(name: '$$$/g/title=Widget gallery', margin: 12, spacing: 10) {
  group(placement: place_row, spacing: 16) {
    group(spacing: 8) {
      cluster(name: '$$$/g/buttons=Buttons', view_id: 10, width: 230, spacing: 6) {
        group(placement: place_row, spacing: 8) {
          button(name: '$$$/g/ok=OK', view_id: 11, default: true);
          button(name: '$$$/g/cancel=Cancel', view_id: 12);
          button(name: '$$$/g/off=Off', view_id: 13, enabled: false);
        }
        check_box(name: '$$$/g/check=A check box', view_id: 14);
        radio_group(view_id: 15) {
          radio(name: '$$$/g/one=First choice', view_id: 16);
          radio(name: '$$$/g/two=Second choice', view_id: 17);
        }
        group(placement: place_row, spacing: 8) {
          popup(view_id: 18, items: '$$$/g/fruit=Apple{a};Banana{b};Cherry{c}');
          button_popup(name: '$$$/g/more=More', view_id: 19, width: 70, height: 20,
                       items: '$$$/g/acts=Open{o};Close{c}');
          button_popup(name: '$$$/g/tiny=Tiny', view_id: 20, items: '$$$/g/acts=Open{o};Close{c}');
        }
      }
      cluster(name: '$$$/g/texts=Texts', view_id: 30, width: 230, spacing: 6) {
        static_text(name: '$$$/g/plain=Plain static text', view_id: 31);
        static_text(name: '$$$/g/red=Red static text', view_id: 32, font_color: '{65535,0,0}');
        static_text(view_id: 33, width: 200, height: 32);
        static_text_enum(name: '$$$/g/enum=Enumerated', view_id: 34,
                         items: '$$$/g/answers=Yes{y};No{n}');
        edit_text(view_id: 35, width: 200, height: 22);
        edit_number(view_id: 36, width: 80, height: 22);
        static_text(view_id: 37, width: 200, height: 16);
      }
    }
    group(spacing: 8) {
      cluster(name: '$$$/g/ranges=Ranges', view_id: 40, width: 230, spacing: 6) {
        slider(view_id: 41, width: 200, max_value: 10, default_value: 3, num_tick_marks: 6,
               pointing: slider_point_down);
        slider(view_id: 42, width: 200, max_value: 10, default_value: 7);
        progress_bar(view_id: 43, width: 200, max_value: 10, default_value: 4);
        progress_bar(view_id: 44, width: 200, is_indeterminate: true);
        group(placement: place_row, spacing: 8) {
          scroller(view_id: 45, width: 15, height: 60, max_value: 10, default_value: 5,
                   view_size: 5);
          list_box(view_id: 46, width: 80, height: 60);
          table(view_id: 47, width: 80, height: 60);
        }
        separator(horizontal: align_fill);
        group(placement: place_row, spacing: 8) {
          icon(view_id: 48, builtin_icon: builtin_icon_stop);
          icon(view_id: 49, builtin_icon: builtin_icon_alert);
          icon(view_id: 50, builtin_icon: builtin_icon_warning);
          picture(view_id: 51, width: 32, height: 32);
        }
      }
      tab_group(name: '$$$/g/tabs=General;Advanced', view_id: 60, width: 230, height: 70) {
        check_box(name: '$$$/g/intab=Inside a tab', view_id: 61);
      }
    }
    group(spacing: 8) {
      cluster(name: '$$$/g/long=Long texts', view_id: 70, width: 230, spacing: 6) {
        edit_text(view_id: 71, width: 200, height: 50, v_scroller: true, locked: true);
        edit_text(view_id: 72, width: 200, height: 50, v_scroller: true);
        static_text(view_id: 73, width: 200, height: 20);
        static_text(view_id: 74, width: 200, height: 40);
      }
    }
  }
}
)";

// Returns the picture as packed rows of three bytes per pixel, so a picture of 10 by 4 gives 120
// values. On failure the result is empty and width and height keep what the caller put there; the
// comparison relies on that, as it starts both at 0.
std::vector<uint8_t> ReadPNG(const std::string& path, png_uint_32* width, png_uint_32* height) {
  png_image image;
  // libpng's simplified reader wants a zeroed struct with its version set before the first call.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  // The size macro works from the format, so the format has to be chosen first. A row stride of 0
  // in the call below means rows without padding, which is what this buffer has room for.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  return pixels;
}

// SetUp builds the whole gallery and gives it contents, so a test starts from a shown and filled
// window. When an ASSERT stops SetUp, the test body is skipped but TearDown still runs, possibly
// with only part of the members set.
class WidgetGallery : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    CTolvDialog::ClearDictionary();
    TolvHelper::InitTolvLib();
    tolv::TolvDialogInitRecord record{nullptr, 0, nullptr, nullptr, nullptr};
    fDialog = CTolvDialog::Make(&record);
    CTolvDialog::AppendDefinition(fDialog, kGallery);
    fWindow = CTolvDialog::BuildDialog(fDialog, nullptr);
    ASSERT_NE(fWindow, nullptr);
    ShowWindow(fWindow);
    SetText(33, "Two lines\nof static text");
    SetText(35, "Edited text");
    SetText(36, "42");
    // The value of this widget is a key in braces from its item list, so "n" stands for the item
    // written as No{n}.
    SetText(34, "n");
    SetText(71, "A locked text that is long enough to wrap over the lines of its box.");
    SetText(72, "one\ntwo\nthree\nfour\nfive\nsix");
    SetText(14, "1");
    // Turns the second radio button on and leaves the first off. The click test depends on this
    // start.
    SetText(17, "1");
    // Menu items count from 1, so 2 is Banana.
    ASSERT_EQ(user::ChooseMenuItem(CTolvDialog::GetPlatformControl(fDialog, 18), 2), noErr);
    CTolvDialog::PopulateDictionary(std::list<std::string>{"$$$/g/link=A link to follow"});
    ASSERT_NE(MakeHyperlink(37, 4242, "$$$/g/link=A link to follow", fWindow), nullptr);
    // The handler comes back through the last argument, and the check below takes a null there as
    // failure.
    MakeTextBox(73, fWindow, &fTextBoxHandler);
    ASSERT_NE(fTextBoxHandler, nullptr);
    SetText(74, "Carriage\rreturns\r\nand line feeds");
  }
  void TearDown() override {
    // Cleared before the dialog is disposed, so that the global does not carry a control of this
    // window into the next test.
    gTextBoxCtl = nullptr;
    if (fDialog) CTolvDialog::Dispose(fDialog);
    CTolvDialog::ClearDictionary();
    user::Reset();
  }

  // Check boxes, radio buttons and edit fields alike take their value as text here. A refused
  // value is reported with its id and SetUp goes on, so one run can show several refusals.
  void SetText(uint16_t id, const char* text) {
    tolv::CDescriptor data;
    data.set(tolv::kSetValueKey, text);
    EXPECT_TRUE(CTolvDialog::SetWidgetValue(fDialog, id, data)) << id;
  }

  tolv::_opaque_tolv_ref* fDialog = nullptr;
  WindowRef fWindow = nullptr;
  EventHandlerRef fTextBoxHandler = nullptr;
};

TEST_F(WidgetGallery, LooksAsThePersonWhoCheckedItSaw) {
  const std::string reference = std::string(VELTO_TEST_DATA_DIR) + "/widget_gallery.png";
  // The process id keeps test runs that share a temporary directory from writing over each other's
  // picture.
  const std::string painted =
      ::testing::TempDir() + "/widget_gallery-" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(user::WriteWindowPNG(fWindow, painted), noErr);
  // Only the first character counts, so an unset or empty variable, or one that starts with 0,
  // leads to the comparison. The update run ends as skipped, so it is not mistaken for a passed
  // comparison.
  if (const char* update = std::getenv("VELTO_UPDATE_GALLERY"); update && *update == '1') {
    ASSERT_EQ(std::rename(painted.c_str(), reference.c_str()), 0);
    GTEST_SKIP() << "wrote " << reference << ": look at it before committing it";
  }
  png_uint_32 width = 0, height = 0, refWidth = 0, refHeight = 0;
  const std::vector<uint8_t> got = ReadPNG(painted, &width, &height);
  const std::vector<uint8_t> want = ReadPNG(reference, &refWidth, &refHeight);
  // Both pictures are in memory by now; removing the file before the checks keeps a failed one
  // from leaving it behind.
  std::remove(painted.c_str());
  ASSERT_FALSE(want.empty()) << "no reference picture at " << reference;
  // Equal sizes also make both buffers equally long, which the loop needs because it indexes want
  // by the length of got. If the painted picture could not be read, width is still 0 and the test
  // stops here.
  ASSERT_EQ(width, refWidth);
  ASSERT_EQ(height, refHeight);
  // The text is drawn with one fixed face and fixed options, so the same fonts give the same
  // pixels. The tolerance leaves room for another build of the rasterizer: at most one channel
  // value in a thousand may differ, and by more than 8 of 255 only.
  size_t differing = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    if (std::abs(int(got[i]) - int(want[i])) > 8) ++differing;
  }
  // The count is of channel values, so one wrong pixel can add up to three. A window of 400 by 300
  // has 360000 values and may have 360 that differ.
  EXPECT_LE(differing, got.size() / 1000) << "of " << got.size() << " channel values";
}

// A person aims at the box or the circle as often as at the title: every point of them takes
// the click, in a radio group inside a cluster as in a dialog.
TEST_F(WidgetGallery, TogglesTakeAClickAnywhereOnTheirBoxOrCircle) {
  // The offsets run from 0 to 11 because a side of 12 pixels starting at 0 ends at 11; the aims at
  // the edges use the outermost points that still belong to the box.
  struct Aim {
    const char* where;
    int dx, dy;  // from the top-left of the box or circle, whose side is 12
  };
  const Aim aims[] = {{"centre", 6, 6},
                      {"left edge", 0, 6},
                      {"right edge", 11, 6},
                      {"top edge", 6, 0},
                      {"bottom edge", 6, 11}};
  ControlRef check = CTolvDialog::GetPlatformControl(fDialog, 14);
  ControlRef first = CTolvDialog::GetPlatformControl(fDialog, 16);
  ControlRef second = CTolvDialog::GetPlatformControl(fDialog, 17);
  for (const Aim& aim : aims) {
    SCOPED_TRACE(aim.where);
    // The order keeps the precondition below true. SetUp turned the second button on, so the first
    // is clicked while the other is on; then the first is on when the second is clicked. After
    // both, the second is on again, ready for the next aim.
    for (ControlRef radio : {first, second}) {
      ControlRef other = radio == first ? second : first;
      ASSERT_EQ(GetControl32BitValue(other), 1);
      const Rect r = user::InspectControl(radio).windowFrame;
      // The circle is centred in the height of the frame and starts at its left edge. With a frame
      // from 100 to 118 the middle is 109 and the circle's top 103, so the bottom aim hits 114.
      // Point takes the vertical coordinate first.
      const SInt16 top = SInt16((r.top + r.bottom) / 2 - 6);
      EXPECT_EQ(user::ClickAt(fWindow, Point{SInt16(top + aim.dy), SInt16(r.left + aim.dx)}),
                noErr);
      EXPECT_EQ(GetControl32BitValue(radio), 1) << "radio " << user::InspectControl(radio).title;
      EXPECT_EQ(GetControl32BitValue(other), 0);
      // A miss must not hide what the next aims show.
      SetControl32BitValue(radio, 1);
      SetControl32BitValue(other, 0);
    }
    // The check box is not reset between aims, so the value is read afresh and the click has to
    // flip it: 1 becomes 0, then 0 becomes 1.
    const SInt32 before = GetControl32BitValue(check);
    const Rect r = user::InspectControl(check).windowFrame;
    const SInt16 top = SInt16((r.top + r.bottom) / 2 - 6);
    EXPECT_EQ(user::ClickAt(fWindow, Point{SInt16(top + aim.dy), SInt16(r.left + aim.dx)}), noErr);
    EXPECT_EQ(GetControl32BitValue(check), 1 - before) << "check box";
  }
}

}  // namespace
}  // namespace velto
