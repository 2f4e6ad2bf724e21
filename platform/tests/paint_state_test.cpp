// The painter sets every drawing state it relies on, so the screen, whose context comes with
// the toolkit's own settings, shows the same pixels as a picture painted into a fresh one.
#include "paint/paint.h"
#include "support/platform_fixture.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <vector>

namespace velto::platform::testing {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The content painted into a context the caller has prepared, as raw pixels.
template <typename Prepare>
std::vector<unsigned char> Paint(WindowRef window, Prepare prepare) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  prepare(cr);
  paint::PaintWindowContent(cr, window);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> pixels(
      data, data + size_t(cairo_image_surface_get_stride(surface)) * kHeight);
  cairo_surface_destroy(surface);
  // Painted outside the picture writers, the font caches are released here as they do it.
  cairo_debug_reset_static_data();
  FcFini();
  return pixels;
}

class PaintState : public PlatformTest {};

TEST_F(PaintState, TheContextHandedInChangesNoPixel) {
  WindowRef window = NewWindow();
  ControlRef c = nullptr;
  Rect frame{10, 10, 30, 100};
  CreatePushButtonControl(window, &frame, Str("OK"), &c);
  frame = Rect{40, 10, 58, 200};
  CreateCheckBoxControl(window, &frame, Str("Checked"), 1, true, &c);
  frame = Rect{60, 10, 78, 200};
  CreateCheckBoxControl(window, &frame, Str("Mixed"), 2, true, &c);
  frame = Rect{80, 10, 98, 200};
  CreateRadioButtonControl(window, &frame, Str("On"), 1, true, &c);
  frame = Rect{100, 10, 118, 200};
  CreateRadioButtonControl(window, &frame, Str("Off"), 0, true, &c);
  frame = Rect{120, 10, 150, 200};
  CreateSliderControl(window, &frame, 3, 0, 10, kControlSliderPointsDownOrRight, 6, false, nullptr,
                      &c);
  frame = Rect{160, 10, 176, 200};
  CreateProgressBarControl(window, &frame, 4, 0, 10, false, &c);
  frame = Rect{10, 220, 120, 235};
  CreateScrollBarControl(window, &frame, 5, 0, 10, 5, false, nullptr, &c);
  frame = Rect{130, 220, 230, 380};
  CreateGroupBoxControl(window, &frame, Str("Group"), true, &c);
  frame = Rect{240, 10, 262, 200};
  CreateEditUnicodeTextControl(window, &frame, Str("Text"), false, nullptr, &c);
  ShowWindow(window);
  SetKeyboardFocus(window, c, kControlFocusNextPart);

  const std::vector<unsigned char> fresh = Paint(window, [](cairo_t*) {});
  // What a toolkit may leave in the context it hands over.
  const std::vector<unsigned char> handed = Paint(window, [](cairo_t* cr) {
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    cairo_set_miter_limit(cr, 1);
    const double dashes[] = {2, 3};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_tolerance(cr, 1);
    cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
    cairo_move_to(cr, 3, 3);
  });
  ASSERT_EQ(fresh.size(), handed.size());
  size_t differing = 0;
  for (size_t i = 0; i < fresh.size(); ++i) differing += fresh[i] != handed[i];
  EXPECT_EQ(differing, 0u) << "of " << fresh.size() << " bytes";
}

}  // namespace
}  // namespace velto::platform::testing
