// Paints a window's controls in a plain, readable theme; it does not try to look like any
// particular desktop.
#include "platform/testing/window_picture.h"

#include "controls/cf_text.h"
#include "fonts/text_metrics.h"
#include "menus/menu_internal.h"
#include "platform/fonts.h"
#include "platform/hiobject.h"
#include "platform/scroll_view.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/display_list.h"
#include "platform/text_view.h"
#include "windows/window_internal.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velto::platform::testing {
namespace {

constexpr double kTitleBarHeight = 22;
constexpr double kBoxSize = 12;

struct Painter {
  cairo_t* cr;

  void Color(double gray) { cairo_set_source_rgb(cr, gray, gray, gray); }

  void Box(const Rect& r, double fill, double stroke) {
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
    Color(fill);
    cairo_fill_preserve(cr);
    Color(stroke);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }

  void Frame(const Rect& r, double stroke) {
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
    Color(stroke);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }

  void Line(double x1, double y1, double x2, double y2, double gray, double width = 1) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    Color(gray);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  }

  // The image's pixels scaled into the rectangle, blended over what is there.
  void Image(CGImageRef image, const Rect& r) {
    const int width = static_cast<int>(CGImageGetWidth(image));
    const int height = static_cast<int>(CGImageGetHeight(image));
    const UInt8* pixels = CGImageGetRGBAPixels(image);
    if (width <= 0 || height <= 0 || pixels == nullptr) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::size_t rowBytes = CGImageGetBytesPerRow(image);
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y) {
      const UInt8* from = pixels + static_cast<std::size_t>(y) * rowBytes;
      auto* to = reinterpret_cast<uint32_t*>(target + static_cast<std::size_t>(y) * stride);
      for (int x = 0; x < width; ++x, from += 4) {
        // Cairo wants premultiplied alpha in native-endian words.
        const uint32_t a = from[3];
        to[x] = (a << 24) | ((from[0] * a / 255) << 16) | ((from[1] * a / 255) << 8) |
                (from[2] * a / 255);
      }
    }
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_translate(cr, r.left, r.top);
    cairo_scale(cr, double(r.right - r.left) / width, double(r.bottom - r.top) / height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
  }

  // Text with its baseline placed to sit centred in [top, bottom), from x (or centred in the
  // width when centreWidth is positive).
  void Text(const std::string& utf8, double x, double top, double bottom, double size, bool bold,
            bool dim, double centreWidth = 0) {
    if (utf8.empty()) return;
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, utf8.c_str(), &extents);
    if (centreWidth > 0) x += std::max(0.0, (centreWidth - extents.x_advance) / 2);
    const double baseline = (top + bottom) / 2 + size * 0.35;
    Color(dim ? 0.55 : 0.0);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, utf8.c_str());
    cairo_new_path(cr);
  }
};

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

double Fraction(ControlRef control) {
  const double span = double(control->maximum) - control->minimum;
  return span > 0 ? (control->value - control->minimum) / span : 0;
}

// Views that draw themselves (registered classes, user panes with a drawing procedure) are
// painted from what their own drawing records: fills, frames and wrapped text, clipped to them.
void PaintRecorded(Painter& p, ControlRef control, const Rect& r, bool dim) {
  const bool pane = control->kind.kind == kControlKindUserPane;
  // A pane draws in its embedder's coordinates, a view in its own scrolled ones.
  const double dx = pane ? r.left - control->frame.left : r.left - control->boundsOrigin.x;
  const double dy = pane ? r.top - control->frame.top : r.top - control->boundsOrigin.y;
  cairo_save(p.cr);
  cairo_rectangle(p.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(p.cr);
  double fill = 1;
  for (const DrawOp& op : DrawView(control)) {
    const Rect box{short(op.rect.origin.y + dy), short(op.rect.origin.x + dx),
                   short(op.rect.origin.y + op.rect.size.height + dy),
                   short(op.rect.origin.x + op.rect.size.width + dx)};
    switch (op.kind) {
      case DrawOp::Kind::FillColor:
        fill = (op.values[0] + op.values[1] + op.values[2]) / 3;
        break;
      case DrawOp::Kind::FillRect:
        p.Box(box, fill, fill);
        break;
      case DrawOp::Kind::StrokeRect:
        p.Frame(box, 0.45);
        break;
      case DrawOp::Kind::Text: {
        const FontMetrics font{Long2Fix(11), false};
        double top = box.top;
        for (const TextLine& line :
             BreakLines(op.text, 0, op.text.size(), font, SInt32(op.rect.size.width))) {
          p.Text(ToUTF8(op.text.substr(line.start, line.end - line.start)), box.left, top,
                 top + LineHeight(font), 11, false, dim);
          top += LineHeight(font);
        }
        break;
      }
      default:
        break;
    }
  }
  cairo_restore(p.cr);
}

std::string ChosenItemText(ControlRef control) {
  const std::vector<std::string> items = MenuItemTexts(control->menu);
  const SInt32 chosen = control->value;
  return chosen >= 1 && size_t(chosen) <= items.size() ? items[size_t(chosen - 1)] : "";
}

void PaintControl(Painter& p, ControlRef control, const Rect& r, bool dim) {
  cairo_new_path(p.cr);  // text leaves a current point an arc would join
  const std::string title = ToUTF8(control->title);
  const double size = FontSize(control);
  const bool bold = Bold(control);
  const double width = r.right - r.left;
  const double midY = (r.top + r.bottom) / 2.0;
  switch (control->kind.kind) {
    case kControlKindPushButton: {
      const bool isDefault = control->window->defaultButton == control;
      p.Box(r, control->hilite ? 0.75 : 0.93, isDefault ? 0.1 : 0.45);
      if (isDefault)
        p.Frame(Rect{short(r.top + 1), short(r.left + 1), short(r.bottom - 1), short(r.right - 1)},
                0.1);
      p.Text(title, r.left, r.top, r.bottom, size, bold, dim, width);
      break;
    }
    case kControlKindCheckBox:
    case kControlKindRadioButton: {
      const double y = midY - kBoxSize / 2;
      if (control->kind.kind == kControlKindCheckBox) {
        p.Box(Rect{short(y), r.left, short(y + kBoxSize), short(r.left + kBoxSize)}, 1, 0.3);
        if (control->value == 1) {
          p.Line(r.left + 2, y + 6, r.left + 5, y + 10, 0.1, 2);
          p.Line(r.left + 5, y + 10, r.left + 10, y + 2, 0.1, 2);
        } else if (control->value == 2) {
          p.Line(r.left + 3, y + 6, r.left + 9, y + 6, 0.1, 2);
        }
      } else {
        cairo_arc(p.cr, r.left + kBoxSize / 2, midY, kBoxSize / 2 - 0.5, 0, 2 * M_PI);
        p.Color(1);
        cairo_fill_preserve(p.cr);
        p.Color(0.3);
        cairo_stroke(p.cr);
        if (control->value != 0) {
          cairo_arc(p.cr, r.left + kBoxSize / 2, midY, 3, 0, 2 * M_PI);
          p.Color(0.1);
          cairo_fill(p.cr);
        }
      }
      p.Text(title, r.left + kBoxSize + 5, r.top, r.bottom, size, bold, dim);
      break;
    }
    case kControlKindGroupBox:
      p.Frame(Rect{short(r.top + 8), r.left, r.bottom, r.right}, 0.6);
      if (!title.empty()) p.Text(title, r.left + 8, r.top, short(r.top + 16), 11, false, dim);
      break;
    case kControlKindStaticText: {
      // Wrapped as the text metric model wraps it, one line per line height.
      const std::u16string& text = control->text->Text();
      const FontMetrics font{Long2Fix(long(size)), bold};
      const double lineHeight = LineHeight(font);
      double top = r.top;
      for (const TextLine& line : BreakLines(text, 0, text.size(), font, SInt32(width))) {
        p.Text(ToUTF8(text.substr(line.start, line.end - line.start)), r.left, top,
               top + lineHeight, size, bold, dim);
        top += lineHeight;
      }
      break;
    }
    case kControlKindEditUnicodeText: {
      p.Box(r, 1, 0.5);
      std::u16string shown = control->text->Text();
      if (control->password) shown.assign(shown.size(), u'\u2022');
      p.Text(ToUTF8(shown), r.left + 4, r.top, r.bottom, size, bold, dim);
      if (control->window->focus == control) {
        p.Frame(Rect{short(r.top - 2), short(r.left - 2), short(r.bottom + 2), short(r.right + 2)},
                0.35);
      }
      break;
    }
    case kControlKindSlider: {
      p.Line(r.left + 4, midY, r.right - 4, midY, 0.5, 3);
      const double x = r.left + 4 + Fraction(control) * (width - 8);
      cairo_arc(p.cr, x, midY, 6, 0, 2 * M_PI);
      p.Color(dim ? 0.8 : 0.6);
      cairo_fill(p.cr);
      break;
    }
    case kControlKindScrollBar:
    case kControlKindProgressBar: {
      p.Box(r, 0.9, 0.6);
      Rect filled = r;
      const bool bar = control->kind.kind == kControlKindProgressBar;
      if (bar) {
        filled.right = short(r.left + Fraction(control) * width);
      } else {
        const double thumb = std::max(16.0, width / 4);
        filled.left = short(r.left + Fraction(control) * (width - thumb));
        filled.right = short(filled.left + thumb);
      }
      if (filled.right > filled.left) p.Box(filled, bar ? 0.35 : 0.65, 0.5);
      break;
    }
    case kControlKindSeparator:
      p.Line(r.left, midY, r.right, midY, 0.6);
      break;
    case kControlKindTabs: {
      double x = r.left + 8;
      for (size_t i = 0; i < control->tabTitles.size(); ++i) {
        const std::string label = ToUTF8(control->tabTitles[i]);
        const double tabWidth = 16 + 7.0 * label.size();
        const bool selected = SInt32(i + 1) == control->value;
        p.Box(Rect{r.top, short(x), short(r.top + 22), short(x + tabWidth)}, selected ? 1 : 0.85,
              0.5);
        p.Text(label, x, r.top, r.top + 22, 11, selected, dim, tabWidth);
        x += tabWidth;
      }
      p.Frame(Rect{short(r.top + 22), r.left, r.bottom, r.right}, 0.5);
      break;
    }
    case kControlKindDataBrowser:
      p.Box(r, 1, 0.5);
      break;
    case kControlKindIcon:
    case kControlKindPicture:
      if (control->content.contentType == kControlContentCGImageRef &&
          control->content.u.imageRef != nullptr) {
        p.Image(control->content.u.imageRef, r);
        break;
      }
      p.Box(r, 0.85, 0.6);
      p.Line(r.left, r.top, r.right, r.bottom, 0.7);
      p.Line(r.left, r.bottom, r.right, r.top, 0.7);
      break;
    case kControlKindPopupButton: {
      p.Box(r, 0.97, 0.45);
      p.Text(ChosenItemText(control), r.left + 8, r.top, r.bottom, size, bold, dim);
      p.Line(r.right - 16, midY - 2, r.right - 12, midY + 2, 0.3);
      p.Line(r.right - 12, midY + 2, r.right - 8, midY - 2, 0.3);
      break;
    }
    case kControlKindBevelButton:
      p.Box(r, control->hilite ? 0.75 : 0.93, 0.45);
      p.Text(title, r.left, r.top, r.bottom, size, bold, dim, width);
      break;
    case kControlKindHIScrollView:
      p.Frame(r, 0.45);
      p.Box(Rect{r.top, short(r.right - kScrollBarWidth), r.bottom, r.right}, 0.9, 0.6);
      break;
    case kControlKindHITextView: {
      p.Box(r, 1, 0.5);
      TXNObjectInfo info{};
      if (TXNGetObjectInfo(control->textObject, &info) != noErr) break;
      const FontMetrics font{Long2Fix(11), false};
      double top = r.top + 2 - control->boundsOrigin.y;
      for (const TextLine& line :
           BreakLines(info.text, 0, info.text.size(), font, SInt32(width - 4))) {
        p.Text(ToUTF8(info.text.substr(line.start, line.end - line.start)), r.left + 2, top,
               top + LineHeight(font), 11, false, dim);
        top += LineHeight(font);
      }
      break;
    }
    default:
      if (control->kind.signature == kControlKindSignatureHIObject ||
          (control->kind.kind == kControlKindUserPane &&
           control->paneProcs.count(kControlUserPaneDrawProcTag))) {
        PaintRecorded(p, control, r, dim);
      }
      break;  // other panes and groups have no look of their own
  }
}

void PaintTree(Painter& p, ControlRef control, double originX, double originY) {
  if (!control->visible) return;
  Rect r = control->frame;
  OffsetRect(&r, SInt16(originX), SInt16(originY));
  if (control->kind.kind != kControlKindRoot && control->kind.kind != kControlKindContentView) {
    PaintControl(p, control, r, !EffectivelyActive(control) || !IsControlEnabled(control));
  }
  for (ControlRef child : control->children) PaintTree(p, child, r.left, r.top);
}

}  // namespace

OSStatus WriteWindowPNG(WindowRef window, const std::string& path) {
  if (!IsLiveWindow(window)) return errInvalidWindowRef;
  const Rect& bounds = window->contentBounds;
  const int width = std::max(1, bounds.right - bounds.left);
  const int height = std::max(1, bounds.bottom - bounds.top) + int(kTitleBarHeight);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  Painter p{cr};
  p.Color(0.92);
  cairo_paint(cr);
  p.Box(Rect{0, 0, SInt16(kTitleBarHeight), SInt16(width)}, window->active ? 0.8 : 0.88, 0.6);
  p.Text(ToUTF8(window->title), 0, 0, kTitleBarHeight, 13, true, !window->active, width);
  if (window->root) PaintTree(p, window->root, 0, kTitleBarHeight);
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  // The font caches would otherwise live to the end of the process; nothing else draws text.
  cairo_debug_reset_static_data();
  FcFini();
  return status == CAIRO_STATUS_SUCCESS ? noErr : ioErr;
}

}  // namespace velto::platform::testing
