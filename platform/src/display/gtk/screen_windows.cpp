// GTK top-level windows for the platform's shown windows. Each is one drawing area painted by
// the platform's painter; the person's pointer, keys and composed text go to the platform's
// input paths. No key policy and no control state lives here.
#include "display/gtk/screen_windows.h"

#include "controls/cf_text.h"
#include "display/gtk/key_translation.h"
#include "input/input.h"
#include "paint/paint.h"
#include "windows/needs_display.h"
#include "windows/window_internal.h"
#include "windows/window_observer.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace velto::platform::display {
namespace {

// The record's address is what each signal connected in Make carries as its data, so the record
// must stay at one place in memory from Make to Forget.
struct ScreenWindow {
  WindowRef window = nullptr;
  GtkWidget* top = nullptr;
  GtkWidget* area = nullptr;
  GtkIMContext* im = nullptr;
  // Raised once for each draw signal handled, whatever part of the window was damaged.
  unsigned long draws = 0;
  // Set by Show and OnRedraw, cleared by OnDraw; ScreenRepaintPending reads it, and Flush waits on
  // that answer.
  bool repaintQueued = false;
  // The key being filtered by the input method: when it commits just that key's character,
  // the key goes on as a key, with its code and modifiers.
  const TranslatedKey* filtering = nullptr;
  // Lets only the first matching commit of one key press go on as a key; a further commit in the
  // same filtering is sent as text.
  bool filteringCommitted = false;
  // Click counting for double and triple clicks.
  guint32 lastPressTime = 0;
  double lastPressX = 0;
  double lastPressY = 0;
  UInt32 clicks = 0;
  // The shape last given to GDK. ShowCursor compares against it and leaves GDK alone when nothing
  // changes.
  input::Cursor cursor = input::Cursor::kArrow;
};

// The map owns the records through unique_ptr, so inserting or erasing other windows never moves a
// record GTK holds a raw pointer to.
std::map<WindowRef, std::unique_ptr<ScreenWindow>>& Screens() {
  static std::map<WindowRef, std::unique_ptr<ScreenWindow>> screens;
  return screens;
}

// Every signal starts here: the platform window may be gone though GTK still has events for it.
ScreenWindow* Live(gpointer data) {
  // The pointer is only compared, never followed, until a record in the map matches it; data left
  // over from a forgotten window therefore ends in null.
  for (auto& [window, screen] : Screens()) {
    if (screen.get() == data) return IsLiveWindow(window) ? screen.get() : nullptr;
  }
  return nullptr;
}

// Unlike Live, this starts from the platform's window and does not ask whether it is still live;
// it serves the observers and the queries, not the signals.
ScreenWindow* Find(WindowRef window) {
  auto it = Screens().find(window);
  return it == Screens().end() ? nullptr : it->second.get();
}

// Point takes the vertical part first: x 12.7, y 3.2 gives {3, 12}. Floor rather than a plain cast
// keeps -0.5 at -1, outside the content, where a cast would put it in column 0.
Point PointOf(double x, double y) {
  return Point{static_cast<SInt16>(std::floor(y)), static_cast<SInt16>(std::floor(x))};
}

// These are the CSS cursor names GDK looks up in the cursor theme; the arrow is its "default".
const char* CursorName(input::Cursor cursor) {
  switch (cursor) {
    case input::Cursor::kIBeam:
      return "text";
    case input::Cursor::kPointingHand:
      return "pointer";
    case input::Cursor::kArrow:
      break;
  }
  return "default";
}

void ShowCursor(ScreenWindow& screen, input::Cursor cursor) {
  GdkWindow* gdkWindow = gtk_widget_get_window(screen.area);
  // Before the area has a GDK window the recorded shape is left as it was, so a later call still
  // sees a difference and sets it.
  if (!gdkWindow || cursor == screen.cursor) return;
  screen.cursor = cursor;
  GdkCursor* shape =
      gdk_cursor_new_from_name(gdk_window_get_display(gdkWindow), CursorName(cursor));
  gdk_window_set_cursor(gdkWindow, shape);
  // The GDK window keeps its own reference, so this one is given back. A theme without the name
  // gives a null shape, which must not be unreferenced.
  if (shape) g_object_unref(shape);
}

// The painter paints the damaged area into an image surface, as it paints the pictures, and the
// image goes to the screen: the X server's own rasterizer would give the anti-aliased edges of
// arcs and slanted strokes other pixels than the picture's.
void PaintThroughImage(GtkWidget* widget, cairo_t* cr, WindowRef window) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  // The damaged area is rounded outwards to whole units: a clip from 10.4 to 20.2 gives left 10
  // and width 11, so partly covered pixels at the edges are painted too.
  const int left = static_cast<int>(std::floor(x1));
  const int top = static_cast<int>(std::floor(y1));
  const int width = static_cast<int>(std::ceil(x2)) - left;
  const int height = static_cast<int>(std::ceil(y2)) - top;
  if (width <= 0 || height <= 0) return;
  // The image has the screen's real pixels: at scale 2 a damaged area of 100 by 50 becomes an
  // image of 200 by 100, and text and lines stay sharp.
  const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale, height * scale);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    paint::PaintWindowContent(cr, window);  // too large for memory: paint straight on
    return;
  }
  // With the device scale set, drawing into the image and drawing the image itself are both
  // measured in content units, so the offsets below need no multiplying.
  cairo_surface_set_device_scale(image, scale, scale);
  cairo_t* imageCr = cairo_create(image);
  // Moves the content so that the damaged area's corner falls on the image's origin; the painter
  // goes on using whole-window coordinates.
  cairo_translate(imageCr, -left, -top);
  paint::PaintWindowContent(imageCr, window);
  cairo_destroy(imageCr);
  cairo_save(cr);
  // Source replaces what is on the surface instead of blending with it. The context's clip still
  // holds, so only the damaged area changes, and the restore puts the operator and source back for
  // GTK.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image, left, top);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen) return FALSE;
  // GTK hands over a context clipped to the damaged area and scaled by the screen's scale
  // factor, so the painter works in the content's own coordinates at any scale.
  PaintThroughImage(widget, cr, screen->window);
  ++screen->draws;
  // Cleared after the painting, so a repaint asked for by the painter itself would not count as
  // pending past this draw.
  screen->repaintQueued = false;
  return TRUE;
}

// Returning TRUE keeps GTK from destroying the top-level by itself. The widget goes only when the
// platform disposes of the window and OnWindowChange calls Forget.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen) return FALSE;
  // The close button is the close box: the window decides what closing means.
  SendSimpleEvent(screen->window->target.get(), kEventClassWindow, kEventWindowClose,
                  kEventParamDirectObject, typeWindowRef, screen->window);
  return TRUE;
}

// A press continues the count when it is close enough in time and place to the press before it,
// not to the first one. With 400 ms and 5 pixels, presses on one spot at 1000, 1300 and 1600 count
// 1, 2, 3; one at 2100 starts again at 1.
UInt32 CountClick(ScreenWindow& screen, const GdkEventButton& event) {
  GtkSettings* settings = gtk_widget_get_settings(screen.area);
  gint doubleTime = 400;
  gint distance = 5;
  g_object_get(settings, "gtk-double-click-time", &doubleTime, "gtk-double-click-distance",
               &distance, nullptr);
  // The times are unsigned 32-bit, so the difference stays right when the event clock wraps round
  // to zero between two presses.
  const bool repeat = screen.clicks > 0 &&
                      event.time - screen.lastPressTime <= static_cast<guint32>(doubleTime) &&
                      std::fabs(event.x - screen.lastPressX) <= distance &&
                      std::fabs(event.y - screen.lastPressY) <= distance;
  screen.clicks = repeat ? screen.clicks + 1 : 1;
  screen.lastPressTime = event.time;
  screen.lastPressX = event.x;
  screen.lastPressY = event.y;
  return screen.clicks;
}

gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  ScreenWindow* screen = Live(data);
  // Other buttons are left to GTK; only the primary button reaches the platform.
  if (!screen || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // GTK follows a second press with a double-click event of its own: the press was counted.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  // Keeps the keyboard focus on the drawing area, the only widget inside the top-level.
  gtk_widget_grab_focus(screen->area);
  const UInt32 clicks = CountClick(*screen, *event);
  input::PointerDown(screen->window, PointOf(event->x, event->y), TranslateModifiers(event->state),
                     clicks);
  return TRUE;
}

gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  input::PointerUp(screen->window, PointOf(event->x, event->y), TranslateModifiers(event->state));
  return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen) return FALSE;
  const Point where = PointOf(event->x, event->y);
  input::PointerMoved(screen->window, where, TranslateModifiers(event->state));
  // Looked up again because the platform's handling of the move may have disposed of the window,
  // and the record with it.
  screen = Live(data);
  if (screen) ShowCursor(*screen, input::CursorAt(screen->window, where));
  return TRUE;
}

void SendKey(ScreenWindow& screen, const TranslatedKey& key) {
  input::KeyDown(screen.window, key.keyCode, key.charCode, key.modifiers);
}

// A key takes one of three ways. Command keys go straight to the platform; other keys are offered
// to the input method, whose commit arrives in OnCommit during the filter call or later; a known
// key the input method does not take is sent from here.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen) return FALSE;
  TranslatedKey key;
  const bool known = TranslateKey(event->keyval, event->state, &key);
  if (known && key.command) {
    // A composition under way is dropped first, so that a Return or an arrow does not act on the
    // text while half a character is still pending.
    gtk_im_context_reset(screen->im);
    SendKey(*screen, key);
    return TRUE;
  }
  // Points at a local of this call, so it may be used only while the filter call below runs. A key
  // without a translation, such as a dead key, is still filtered, but with null here, so what it
  // commits is text.
  screen->filtering = known ? &key : nullptr;
  screen->filteringCommitted = false;
  const gboolean taken = gtk_im_context_filter_keypress(screen->im, event);
  // A commit inside the filter call runs platform code that can end the window; the old pointer
  // must not be used after it.
  screen = Live(data);
  if (!screen) return TRUE;
  screen->filtering = nullptr;
  if (!taken && known) SendKey(*screen, key);
  // TRUE even for a key nobody wanted: GTK's own key handling for the top-level, such as moving
  // the focus, stays out of it.
  return TRUE;
}

gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen) return FALSE;
  // The input method sees releases as well as presses, but the platform is told of none. Filtering
  // is null here, so a commit caused by a release goes in as text.
  gtk_im_context_filter_keypress(screen->im, event);
  return TRUE;
}

// Typing a plain "a" commits the same character as the key being filtered and goes on as a key. A
// dead accent followed by "e" commits "é", which differs from the key's "e", and goes in as text;
// so does anything longer than one UTF-16 unit.
void OnCommit(GtkIMContext*, gchar* text, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen || !text) return;
  const std::u16string typed = FromUTF8(text);
  const TranslatedKey* key = screen->filtering;
  if (key && !screen->filteringCommitted && typed.size() == 1 && typed[0] == key->charCode) {
    // Set before the key is sent, so a commit arriving while the key is handled is not taken for
    // the same key.
    screen->filteringCommitted = true;
    SendKey(*screen, *key);
    return;
  }
  input::CommitText(screen->window, typed);
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  if (ScreenWindow* screen = Live(data)) gtk_im_context_focus_in(screen->im);
  // FALSE here and in OnFocusOut lets GTK's own focus handling run, which it needs to keep track
  // of the active window.
  return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
  if (ScreenWindow* screen = Live(data)) gtk_im_context_focus_out(screen->im);
  return FALSE;
}

// The window manager made the window active or took that away (the person clicked another
// window, or another program): the platform's activation follows, through its own calls, so
// the window's handlers hear of it as of any activation.
void OnActiveChanged(GObject*, GParamSpec*, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen) return;
  WindowRef window = screen->window;
  const bool active = gtk_window_is_active(GTK_WINDOW(screen->top));
  // Ends the exchange between the two sides: an activation begun by the platform reaches GTK
  // through OnWindowChange and comes back here with both already agreeing.
  if (active == bool(IsWindowActive(window))) return;
  if (active) {
    SelectWindow(window);
  } else {
    ActivateWindow(window, false);
  }
}

// The person moved the window: the platform's bounds follow, the size stays.
gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  ScreenWindow* screen = Live(data);
  if (!screen) return FALSE;
  // The bounds are written in place, with no call that would move the GTK window in answer to its
  // own move. Width and height are taken before the corner changes: left 100, right 500 and a move
  // to 140 give right 540.
  Rect& bounds = screen->window->contentBounds;
  const SInt16 width = static_cast<SInt16>(bounds.right - bounds.left);
  const SInt16 height = static_cast<SInt16>(bounds.bottom - bounds.top);
  bounds.left = static_cast<SInt16>(event->x);
  bounds.top = static_cast<SInt16>(event->y);
  bounds.right = static_cast<SInt16>(bounds.left + width);
  bounds.bottom = static_cast<SInt16>(bounds.top + height);
  return FALSE;
}

void Retitle(ScreenWindow& screen) {
  gtk_window_set_title(GTK_WINDOW(screen.top), ToUTF8(screen.window->title).c_str());
}

// G_CALLBACK drops the handler's type, so the compiler does not check it against the signal; the
// parameters must be matched by hand.
template <typename Handler>
void Connect(gpointer instance, const char* signal, Handler handler, ScreenWindow* screen) {
  g_signal_connect(instance, signal, G_CALLBACK(handler), screen);
}

ScreenWindow& Make(WindowRef window) {
  auto owned = std::make_unique<ScreenWindow>();
  ScreenWindow* screen = owned.get();
  // Entered in the map before any signal is connected: Live knows only records in the map, so a
  // signal raised while the window is being built would otherwise be lost.
  Screens()[window] = std::move(owned);
  screen->window = window;
  screen->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* top = GTK_WINDOW(screen->top);
  const Rect& bounds = window->contentBounds;
  // A top-level that cannot be resized takes its size from the drawing area's size request below.
  gtk_window_set_resizable(top, FALSE);
  // The window's bounds are those of its content, whatever frame the window manager adds.
  gtk_window_set_gravity(top, GDK_GRAVITY_STATIC);
  gtk_window_move(top, bounds.left, bounds.top);
  if (window->windowClass == kAlertWindowClass || window->windowClass == kMovableAlertWindowClass ||
      window->windowClass == kSheetWindowClass) {
    gtk_window_set_type_hint(top, GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  Retitle(*screen);
  screen->area = gtk_drawing_area_new();
  gtk_widget_set_size_request(screen->area, bounds.right - bounds.left, bounds.bottom - bounds.top);
  gtk_widget_set_can_focus(screen->area, TRUE);
  // A drawing area gets no pointer events unless it asks for them.
  gtk_widget_add_events(screen->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                          GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
                                          GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  gtk_container_add(GTK_CONTAINER(top), screen->area);
  screen->im = gtk_im_multicontext_new();
  // Keys, focus and moves are heard on the top-level; drawing and the pointer on the area, so that
  // their coordinates start at the content's corner.
  Connect(screen->im, "commit", OnCommit, screen);
  Connect(screen->top, "delete-event", OnDelete, screen);
  Connect(screen->top, "key-press-event", OnKeyPress, screen);
  Connect(screen->top, "key-release-event", OnKeyRelease, screen);
  Connect(screen->top, "focus-in-event", OnFocusIn, screen);
  Connect(screen->top, "focus-out-event", OnFocusOut, screen);
  Connect(screen->top, "configure-event", OnConfigure, screen);
  Connect(screen->top, "notify::is-active", OnActiveChanged, screen);
  Connect(screen->area, "draw", OnDraw, screen);
  Connect(screen->area, "button-press-event", OnButtonPress, screen);
  Connect(screen->area, "button-release-event", OnButtonRelease, screen);
  Connect(screen->area, "motion-notify-event", OnMotion, screen);
  // Realizing the area, and with it the top-level, creates the GDK windows before anything is
  // shown; the input method needs one as its client window.
  gtk_widget_realize(screen->area);
  gtk_im_context_set_client_window(screen->im, gtk_widget_get_window(screen->area));
  return *screen;
}

void Forget(WindowRef window) {
  auto it = Screens().find(window);
  if (it == Screens().end()) return;
  // The record leaves the map first but lives to the end of this function: signals raised by the
  // destruction below find nothing in Live, while the pointers used here stay good.
  std::unique_ptr<ScreenWindow> screen = std::move(it->second);
  Screens().erase(it);
  // The input method lets go of the GDK window before the top-level, and the area inside it, are
  // destroyed.
  gtk_im_context_set_client_window(screen->im, nullptr);
  g_object_unref(screen->im);
  gtk_widget_destroy(screen->top);
}

void FollowModality(ScreenWindow& screen) {
  // The depth is a count, so the window stays modal until the last nested modal use of it has
  // ended.
  gtk_window_set_modal(GTK_WINDOW(screen.top), screen.window->modalDepth > 0);
}

// The GTK window is made the first time and used again after a hide. The sheet's parent and the
// modality are set each time, before the window appears, as they may have changed meanwhile.
void Show(WindowRef window) {
  ScreenWindow* screen = Find(window);
  if (!screen) screen = &Make(window);
  ScreenWindow* parent = window->sheetParent ? Find(window->sheetParent) : nullptr;
  gtk_window_set_transient_for(GTK_WINDOW(screen->top), parent ? GTK_WINDOW(parent->top) : nullptr);
  FollowModality(*screen);
  gtk_widget_show_all(screen->top);
  gtk_widget_grab_focus(screen->area);
  // No draw is queued here: appearing on the screen brings one, and the mark makes Flush wait for
  // it.
  screen->repaintQueued = true;
}

void OnWindowChange(WindowRef window, WindowChange change) {
  // Two steps: showing and disposing work without a record, since Show makes one and Forget
  // accepts its absence; every other change needs a window already known here.
  switch (change) {
    case WindowChange::kShown:
      Show(window);
      return;
    case WindowChange::kDisposing:
      Forget(window);
      return;
    default:
      break;
  }
  ScreenWindow* screen = Find(window);
  if (!screen) return;
  switch (change) {
    case WindowChange::kHidden:
      gtk_widget_hide(screen->top);
      break;
    case WindowChange::kTitle:
      Retitle(*screen);
      break;
    case WindowChange::kActivated:
      // Presenting a hidden GTK window would show it, so an activation before the platform shows
      // the window is passed over.
      if (window->visible) gtk_window_present(GTK_WINDOW(screen->top));
      break;
    case WindowChange::kModal:
      FollowModality(*screen);
      break;
    default:
      break;
  }
}

void OnRedraw(WindowRef window, const Rect* area) {
  ScreenWindow* screen = Find(window);
  // A hidden window is not marked, as no draw would come to clear the mark.
  if (!screen || !gtk_widget_get_visible(screen->top)) return;
  screen->repaintQueued = true;
  if (!area) {
    gtk_widget_queue_draw(screen->area);
    return;
  }
  // GDK wants a corner and a size: top 10, left 20, bottom 30, right 60 becomes 20, 10, 40, 20. A
  // null area above means the whole content.
  gtk_widget_queue_draw_area(screen->area, area->left, area->top, area->right - area->left,
                             area->bottom - area->top);
}

}  // namespace

void StartScreenWindows() {
  // The observers are in place before the catch-up below, so a window shown from now on is
  // reported by its change.
  SetWindowChangeObserver(OnWindowChange);
  SetRedrawObserver(OnRedraw);
  // Windows already shown appear now.
  for (WindowRef window : LiveWindows()) {
    if (window->visible) Show(window);
  }
}

void ShowArrowCursors() {
  // Windows already showing the arrow are skipped by ShowCursor; the next pointer movement picks
  // the shape afresh.
  for (auto& [window, screen] : Screens()) ShowCursor(*screen, input::Cursor::kArrow);
}

unsigned long ScreenWindowXid(WindowRef window) {
  ScreenWindow* screen = Find(window);
  GdkWindow* gdkWindow = screen ? gtk_widget_get_window(screen->top) : nullptr;
  // On Wayland the GDK window is no X window and has no such number.
  if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow)) return 0;
  return gdk_x11_window_get_xid(gdkWindow);
}

bool ScreenWindowModal(WindowRef window) {
  ScreenWindow* screen = Find(window);
  // Answers from GTK's own state rather than the platform's modal depth, so it tells what was
  // really applied.
  return screen && gtk_window_get_modal(GTK_WINDOW(screen->top));
}

int ScreenCursorShape(WindowRef window) {
  ScreenWindow* screen = Find(window);
  // A window without a record answers 0, the same as the arrow.
  return screen ? static_cast<int>(screen->cursor) : 0;
}

unsigned long ScreenDrawCount(WindowRef window) {
  ScreenWindow* screen = Find(window);
  // The count goes on through a hide and a new show, and starts at 0 again only with a new record.
  return screen ? screen->draws : 0;
}

bool ScreenRepaintPending() {
  for (auto& [window, screen] : Screens()) {
    // A window hidden with its mark still set is passed over; otherwise Flush would wait out its
    // whole deadline for a draw that does not come.
    if (screen->repaintQueued && gtk_widget_get_visible(screen->top)) return true;
  }
  return false;
}

}  // namespace velto::platform::display
