// A picture of a window for people to look at: a title bar like a window manager's, then the
// content as the screen shows it.
#include "platform/testing/window_picture.h"

#include "controls/cf_text.h"
#include "paint/paint.h"
#include "paint/painter.h"
#include "platform/display.h"
#include "platform/safe_files.h"
#include "windows/window_internal.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace velto::platform::testing {
namespace {

constexpr double kTitleBarHeight = 22;

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<FileSink*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                              : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

OSStatus WriteWindowPNG(WindowRef window, const std::string& path) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  const Rect& bounds = window->contentBounds;
  const int width = std::max(1, bounds.right - bounds.left);
  const int height = std::max(1, bounds.bottom - bounds.top) + int(kTitleBarHeight);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  paint::Painter p{cr};
  p.Color(0.92);
  cairo_paint(cr);
  p.Box(Rect{0, 0, SInt16(kTitleBarHeight), SInt16(width)}, window->active ? 0.8 : 0.88, 0.6);
  p.Text(ToUTF8(window->title), 0, 0, kTitleBarHeight, 13, true, !window->active, width);
  cairo_translate(cr, 0, kTitleBarHeight);
  cairo_rectangle(cr, 0, 0, width, height - kTitleBarHeight);
  cairo_clip(cr);
  paint::PaintWindowContent(cr, window);
  cairo_destroy(cr);
  // Pictures often go to a shared folder under names anyone can guess: a link planted there is
  // replaced, never followed, and a picture that fails part way leaves nothing behind.
  const int error =
      WriteFileSafely(path.c_str(), LinkAtTarget::kReplaceTheName, [&](FileSink& sink) {
        return cairo_surface_write_to_png_stream(surface, WriteToSink, &sink) ==
               CAIRO_STATUS_SUCCESS;
      });
  cairo_surface_destroy(surface);
  // The font caches would otherwise live to the end of the process; nothing else draws text
  // while there is no display. With one open, the screen's text still uses them.
  if (!display::IsOpen()) {
    cairo_debug_reset_static_data();
    FcFini();
  }
  return error == 0 ? noErr : ioErr;
}

}  // namespace velto::platform::testing
