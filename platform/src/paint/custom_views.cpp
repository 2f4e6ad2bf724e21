// Views that draw themselves (registered classes, user panes with a drawing procedure, controls
// with a draw handler of their own) are painted by replaying what their drawing records.
#include "controls/cf_text.h"
#include "events/event_internal.h"
#include "fonts/text_metrics.h"
#include "paint/painter.h"
#include "platform/fonts.h"
#include "platform/hiobject.h"
#include "platform/text_view.h"
#include "windows/window_internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velto::platform::paint {
namespace {

// Paints controls that do their own drawing, in two steps. RecordDrawing sends the control a draw
// event with a recording context and returns the operations it gathered; PaintDrawing replays them
// in order on the painter's cairo context. Colours and line width are tracked beside cairo's own
// state during the replay, and path parts wait until a stroke or fill uses them. PaintTree asks
// DrawsItself first, and records before it paints anything of the control, because the handler's
// answer decides whether the kind's usual look is drawn underneath.
struct Colour {
  double red = 0, green = 0, blue = 0, alpha = 1;
};

// The path being built, kept until it is stroked or filled, when its place is known: a stroke
// of an odd width is moved to the pixel centres so that it stays sharp.
struct PathPart {
  enum class Kind { Move, Line, Rect, Close } kind;
  // Already in the painter's coordinates. Only Rect uses width and height, and Close uses none of
  // the four.
  double x, y, width, height;
};

void Trace(cairo_t* cr, const std::vector<PathPart>& path, double shift) {
  cairo_new_path(cr);
  for (const PathPart& part : path) {
    switch (part.kind) {
      case PathPart::Kind::Move:
        cairo_move_to(cr, part.x + shift, part.y + shift);
        break;
      case PathPart::Kind::Line:
        cairo_line_to(cr, part.x + shift, part.y + shift);
        break;
      case PathPart::Kind::Rect:
        // The shift moves the rectangle without changing its size.
        cairo_rectangle(cr, part.x + shift, part.y + shift, part.width, part.height);
        break;
      case PathPart::Kind::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

// Cairo has a single source colour for fills and strokes, so both are kept here and set just
// before each use. SaveState and RestoreState copy this along with cairo's state.
struct State {
  Colour fill{1, 1, 1, 1};
  Colour stroke{0, 0, 0, 1};
  double lineWidth = 1;
};

void Use(Painter& p, const Colour& colour) {
  p.Rgb(colour.red, colour.green, colour.blue, colour.alpha);
}

Colour ColourOf(const DrawOp& op) {
  return Colour{op.values[0], op.values[1], op.values[2], op.values[3]};
}

FontMetrics FontOf(const DrawOp& op) {
  // Text drawn with a size of its own (ATSUI) says so; theme text names its theme font.
  if (op.values[2] > 0) return FontMetrics{X2Fix(op.values[2]), false};
  // For theme text values[0] holds the font's ID; a font without a case here is drawn at 13, not
  // bold.
  switch (static_cast<ThemeFontID>(op.values[0])) {
    case kThemeSmallSystemFont:
      return FontMetrics{Long2Fix(11), false};
    case kThemeSmallEmphasizedSystemFont:
      return FontMetrics{Long2Fix(11), true};
    default:
      return FontMetrics{Long2Fix(13), false};
  }
}

}  // namespace

bool DrawsItself(ControlRef control) {
  if (control->kind.signature == kControlKindSignatureHIObject) return true;
  if (control->kind.kind == kControlKindUserPane &&
      control->paneProcs.count(kControlUserPaneDrawProcTag)) {
    return true;
  }
  return std::any_of(control->target->handlers.begin(), control->target->handlers.end(),
                     [](const std::shared_ptr<OpaqueEventHandlerRef>& handler) {
                       // A removed handler can still be in the list, so its mark has to be
                       // checked.
                       return !handler->removed &&
                              handler->Handles(kEventClassControl, kEventControlDraw);
                     });
}

// The operations are returned whatever the handler answers. The answer goes to status, which may
// be null; PaintTree takes noErr to mean that the drawing replaces the kind's own look.
std::vector<DrawOp> RecordDrawing(ControlRef control, OSStatus* status) {
  CGContextRef context = CGContextCreateRecording();
  EventRef event = MakeEvent(kEventClassControl, kEventControlDraw);
  SetParam(event, kEventParamDirectObject, typeControlRef, control);
  SetParam(event, kEventParamCGContextRef, typeCGContextRef, context);
  OSStatus answered = noErr;
  {
    // Lives only while the event is sent, so it is gone before the context is released.
    CurrentDrawing drawing(context);
    answered = SendEventToEventTarget(event, control->target.get());
  }
  ReleaseEvent(event);
  // The operations are taken into a vector of their own while the context still exists.
  std::vector<DrawOp> ops = DisplayList(context);
  CGContextRelease(context);
  if (status) *status = answered;
  return ops;
}

// The recording context is already top-down, so the flips that clients make for the bottom-up
// contexts of other systems (Translate, Scale) are left out.
void PaintDrawing(Painter& p, ControlRef control, const Rect& r, bool dim,
                  const std::vector<DrawOp>& ops) {
  // A view of a registered class draws in its own scrolled coordinates, everything else in
  // its embedder's.
  const bool own = control->kind.signature == kControlKindSignatureHIObject;
  // Maps recorded coordinates to the painter's. With r.left 120 and frame.left 20, dx is 100 and a
  // recorded x of 25 lands at 125. For a registered class scrolled to 30, dx is 90, so its x of 30
  // lands on the left edge at 120.
  const double dx = own ? r.left - control->boundsOrigin.x : r.left - control->frame.left;
  const double dy = own ? r.top - control->boundsOrigin.y : r.top - control->frame.top;
  // Holds one entry for each cairo_save made here that has not been restored.
  std::vector<State> saved;
  State state;
  std::vector<PathPart> path;
  auto box = [&](const DrawOp& op) {
    cairo_rectangle(p.cr, op.rect.origin.x + dx, op.rect.origin.y + dy, op.rect.size.width,
                    op.rect.size.height);
  };
  for (const DrawOp& op : ops) {
    switch (op.kind) {
      case DrawOp::Kind::SaveState:
        saved.push_back(state);
        cairo_save(p.cr);
        break;
      case DrawOp::Kind::RestoreState:
        // A restore without a matching save is ignored, as cairo_restore would otherwise undo the
        // save PaintTree made, and with it the control's clip.
        if (saved.empty()) break;
        state = saved.back();
        saved.pop_back();
        cairo_restore(p.cr);
        break;
      case DrawOp::Kind::FillColor:
        state.fill = ColourOf(op);
        break;
      case DrawOp::Kind::StrokeColor:
        state.stroke = ColourOf(op);
        break;
      case DrawOp::Kind::LineWidth:
        state.lineWidth = op.values[0];
        break;
      case DrawOp::Kind::FillRect:
        // Drops whatever cairo's path still holds, such as the current point left by text. The
        // client's unfinished path is in the vector and is not touched.
        cairo_new_path(p.cr);
        box(op);
        Use(p, state.fill);
        cairo_fill(p.cr);
        break;
      case DrawOp::Kind::ClearRect:
        cairo_new_path(p.cr);
        box(op);
        p.Color(kWindowBackground);
        cairo_fill(p.cr);
        break;
      case DrawOp::Kind::StrokeRect: {
        // Inside the rectangle, as the platform's frames are.
        const double width = op.values[0] > 0 ? op.values[0] : state.lineWidth;
        cairo_new_path(p.cr);
        // The path runs half a width inside the edge: for a rectangle from 10 to 50 and width 2 it
        // goes from 11 to 49, and the ink covers 10 to 50.
        cairo_rectangle(p.cr, op.rect.origin.x + dx + width / 2, op.rect.origin.y + dy + width / 2,
                        op.rect.size.width - width, op.rect.size.height - width);
        Use(p, state.stroke);
        cairo_set_line_width(p.cr, width);
        cairo_stroke(p.cr);
        break;
      }
      case DrawOp::Kind::BeginPath:
        path.clear();
        break;
      case DrawOp::Kind::MoveTo:
        path.push_back({PathPart::Kind::Move, op.rect.origin.x + dx, op.rect.origin.y + dy, 0, 0});
        break;
      case DrawOp::Kind::LineTo:
        path.push_back({PathPart::Kind::Line, op.rect.origin.x + dx, op.rect.origin.y + dy, 0, 0});
        break;
      case DrawOp::Kind::AddRect:
        path.push_back({PathPart::Kind::Rect, op.rect.origin.x + dx, op.rect.origin.y + dy,
                        op.rect.size.width, op.rect.size.height});
        break;
      case DrawOp::Kind::ClosePath:
        path.push_back({PathPart::Kind::Close, 0, 0, 0, 0});
        break;
      case DrawOp::Kind::StrokePath: {
        // A hairline is drawn one pixel wide, so that a person sees it.
        const double width = std::max(1.0, std::round(state.lineWidth));
        // Width 0.25 rounds to 0 and is raised to 1, so a vertical line at x 10 moves to 10.5 and
        // fills the pixel from 10 to 11. Width 2 needs no shift, as it covers 9 to 11.
        Trace(p.cr, path, std::fmod(width, 2) == 1 ? 0.5 : 0);
        Use(p, state.stroke);
        cairo_set_line_width(p.cr, width);
        cairo_stroke(p.cr);
        // Painting uses up the path, so a later stroke or fill does not repeat these parts.
        path.clear();
        break;
      }
      case DrawOp::Kind::FillPath:
        Trace(p.cr, path, 0);
        Use(p, state.fill);
        cairo_fill(p.cr);
        path.clear();
        break;
      case DrawOp::Kind::ClipRect:
        cairo_new_path(p.cr);
        box(op);
        // Narrows the clip already in force, and lasts until the matching restore or the end of
        // the replay.
        cairo_clip(p.cr);
        break;
      case DrawOp::Kind::Text: {
        const FontMetrics font = FontOf(op);
        const double size = Fix2X(font.size);
        // Text takes the fill colour, scaled from 0 to 1 up to 0 to 65535; alpha is not carried
        // over.
        const RGBColor ink{UInt16(state.fill.red * 65535), UInt16(state.fill.green * 65535),
                           UInt16(state.fill.blue * 65535)};
        p.ink = &ink;
        double top = op.rect.origin.y + dy;
        // Wraps the text to the recorded width, cut to a whole number, and sets each line one line
        // height below the last.
        for (const TextLine& line :
             BreakLines(op.text, 0, op.text.size(), font, SInt32(op.rect.size.width))) {
          p.Text(LineText(op.text, line), op.rect.origin.x + dx, top, top + LineHeight(font), size,
                 font.bold, dim);
          top += LineHeight(font);
        }
        // The ink is local to this case, so the painter must not keep pointing at it.
        p.ink = nullptr;
        break;
      }
      case DrawOp::Kind::FocusRing: {
        // Rect lists top, left, bottom, right, so y comes before x.
        const Rect ring{short(op.rect.origin.y + dy), short(op.rect.origin.x + dx),
                        short(op.rect.origin.y + dy + op.rect.size.height),
                        short(op.rect.origin.x + dx + op.rect.size.width)};
        p.Frame(ring, 0.35);
        break;
      }
      default:
        break;
    }
  }
  // Undoes saves the client left open; otherwise PaintTree's own cairo_restore would match one of
  // them and this control's clip would stay on for what is painted next.
  while (!saved.empty()) {
    saved.pop_back();
    cairo_restore(p.cr);
  }
}

}  // namespace velto::platform::paint
