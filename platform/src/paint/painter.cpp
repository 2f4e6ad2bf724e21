// The plain theme's primitives: greys, one-pixel frames, and text in one fixed face with fixed
// font options, so a picture comes out the same on every machine and on the screen.
#include "paint/painter.h"

#include "controls/cf_text.h"
#include "fonts/text_metrics.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cstdint>

namespace velto::platform::paint {

void Painter::Color(double gray) {
  cairo_set_source_rgb(cr, gray, gray, gray);
}

void Painter::Rgb(double red, double green, double blue, double alpha) {
  cairo_set_source_rgba(cr, red, green, blue, alpha);
}

// The half-pixel inset puts the one-pixel stroke on whole pixels instead of smearing it over two.
// With left 10 and right 20 the path runs from 10.5 to 19.5, and the stroke covers columns 10 to
// 19, so the box never reaches outside r.
void Painter::Box(const Rect& r, double fill, double stroke) {
  cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
  Color(fill);
  // The path has to survive the fill, because the stroke below uses the same one; a plain
  // cairo_fill would clear it.
  cairo_fill_preserve(cr);
  Color(stroke);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void Painter::Frame(const Rect& r, double stroke) {
  cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
  Color(stroke);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void Painter::Line(double x1, double y1, double x2, double y2, double gray, double width) {
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  Color(gray);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void Painter::Image(CGImageRef image, const Rect& r) {
  const int width = static_cast<int>(CGImageGetWidth(image));
  const int height = static_cast<int>(CGImageGetHeight(image));
  const UInt8* pixels = CGImageGetRGBAPixels(image);
  // An image without size or pixels draws nothing. This also keeps the divisions by width and
  // height below from dividing by zero.
  if (width <= 0 || height <= 0 || pixels == nullptr) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* target = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::size_t rowBytes = CGImageGetBytesPerRow(image);
  cairo_surface_flush(surface);
  for (int y = 0; y < height; ++y) {
    const UInt8* from = pixels + static_cast<std::size_t>(y) * rowBytes;
    // Source and target rows are stepped by their own byte counts, since either may be padded
    // beyond width * 4.
    auto* to = reinterpret_cast<uint32_t*>(target + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < width; ++x, from += 4) {
      // Cairo wants premultiplied alpha in native-endian words.
      const uint32_t a = from[3];
      // Each channel is scaled by alpha with truncating division: red 200 at alpha 128 becomes 200
      // * 128 / 255 = 100.
      to[x] = (a << 24) | ((from[0] * a / 255) << 16) | ((from[1] * a / 255) << 8) |
              (from[2] * a / 255);
    }
  }
  // Cairo has to be told that the pixels were written directly, or it may go on using what it had
  // cached for the surface.
  cairo_surface_mark_dirty(surface);
  cairo_save(cr);
  cairo_translate(cr, r.left, r.top);
  // The translation comes first, so the offset is in content units and not in scaled image pixels.
  // A 32-pixel image in a 16-wide rectangle is scaled by 0.5.
  cairo_scale(cr, double(r.right - r.left) / width, double(r.bottom - r.top) / height);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

namespace {

// Measuring and drawing both select the font here, so a width from TextWidth matches what Text
// draws at the same size and weight.
void SelectFont(cairo_t* cr, double size, bool bold) {
  // The screen's own font settings (subpixel order, hinting) would make it differ from the
  // pictures, so the painter sets its own.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

}  // namespace

double Painter::TextWidth(const std::string& utf8, double size, bool bold) {
  SelectFont(cr, size, bold);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, utf8.c_str(), &extents);
  // The advance is used and not the inked width, so leading and trailing spaces count.
  return extents.x_advance;
}

void Painter::Text(const std::string& utf8, double x, double top, double bottom, double size,
                   bool bold, bool dim, double centreWidth) {
  if (utf8.empty()) return;
  SelectFont(cr, size, bold);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, utf8.c_str(), &extents);
  // Text of advance 60 in a centre width of 100 moves right by 20. Text wider than the space keeps
  // x and runs over on the right only.
  if (centreWidth > 0) x += std::max(0.0, (centreWidth - extents.x_advance) / 2);
  // The baseline lies a little below the middle: for top 0, bottom 20 and size 13 it is 10 + 4.55
  // = 14.55.
  const double baseline = (top + bottom) / 2 + size * 0.35;
  // Dimming wins over ink, so a coloured text turns the same grey as any other. The ink channels
  // are 16-bit, hence 65535.
  if (ink && !dim) {
    Rgb(ink->red / 65535.0, ink->green / 65535.0, ink->blue / 65535.0);
  } else {
    Color(dim ? 0.55 : 0.0);
  }
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, utf8.c_str());
  // cairo_show_text leaves a current point behind the last glyph; clearing it keeps it out of the
  // next path.
  cairo_new_path(cr);
}

// An explicit positive size wins over the font constant. A size of zero or less counts as not
// given and falls through.
double FontSize(ControlRef control) {
  const ControlFontStyleRec& style = control->fontStyle;
  if ((style.flags & kControlUseSizeMask) && style.size > 0) return style.size;
  if ((style.flags & kControlUseFontMask) && (style.font == kControlFontSmallSystemFont ||
                                              style.font == kControlFontSmallBoldSystemFont)) {
    return 11;
  }
  return 13;
}

bool Bold(ControlRef control) {
  const ControlFontStyleRec& style = control->fontStyle;
  return ((style.flags & kControlUseFaceMask) && (style.style & 1)) ||
         ((style.flags & kControlUseFontMask) && style.font == kControlFontSmallBoldSystemFont);
}

// The span is taken in double so that a wide range cannot overflow. Value 50 between 0 and 200
// gives 0.25, and an empty or reversed range gives 0.
double Fraction(ControlRef control) {
  const double span = double(control->maximum) - control->minimum;
  return span > 0 ? (control->value - control->minimum) / span : 0;
}

// line.start must not lie beyond the text, or substr throws. "ab\r\n" becomes "ab"; a line holding
// only its line end becomes empty, since the loop stops at line.start.
std::string LineText(const std::u16string& text, const TextLine& line) {
  size_t end = std::min(line.end, text.size());
  while (end > line.start && (text[end - 1] == u'\n' || text[end - 1] == u'\r')) --end;
  return ToUTF8(text.substr(line.start, end - line.start));
}

// A negative amount grows the rectangle, which is how the focus ring gets outside its frame.
Rect Inset(const Rect& r, short by) {
  return Rect{short(r.top + by), short(r.left + by), short(r.bottom - by), short(r.right - by)};
}

}  // namespace velto::platform::paint
