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

// The font caches would otherwise live to the end of the process; nothing else draws text
// while there is no display. With one open, the screen's text still uses them.
void ReleaseFonts() {
  if (display::IsOpen()) return;
  cairo_debug_reset_static_data();
  FcFini();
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
  ReleaseFonts();
  return error == 0 ? noErr : ioErr;
}

WindowPixels PaintWindowPixels(WindowRef window) {
  WindowPixels pixels;
  if (!IsLiveWindow(window)) return pixels;
  const Rect& bounds = window->contentBounds;
  pixels.width = std::max(1, bounds.right - bounds.left);
  pixels.height = std::max(1, bounds.bottom - bounds.top);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
  cairo_t* cr = cairo_create(surface);
  paint::PaintWindowContent(cr, window);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  pixels.rgb.resize(size_t(pixels.width) * size_t(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < pixels.width; ++x) {
      pixels.rgb[size_t(y) * size_t(pixels.width) + size_t(x)] = row[x] & 0xFFFFFF;
    }
  }
  cairo_surface_destroy(surface);
  ReleaseFonts();
  return pixels;
}

}  // namespace velto::platform::testing
