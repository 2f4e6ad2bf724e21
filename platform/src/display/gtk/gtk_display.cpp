// Opening the desktop session, the modal loop's wait for the person, and the desktop
// clipboard. The wait is one turn of the GLib main context with the run loop's sources polled
// beside GTK's, so downloads go on while the wizard waits, and nothing spins.
#include "platform/display.h"

#include "controls/cf_text.h"
#include "controls/text_model.h"
#include "display/gtk/screen_windows.h"
#include "events/modal_wait.h"
#include "platform/cf_runloop.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace velto::platform::display {
namespace {

bool& Opened() {
  static bool opened = false;
  return opened;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// One turn: GLib's sources and the run loop's, polled together; blocks when told to until one
// of them has something.
void Turn(bool block) {
  GMainContext* context = g_main_context_default();
  if (!g_main_context_acquire(context)) return;
  gint priority = 0;
  g_main_context_prepare(context, &priority);
  std::vector<GPollFD> glibFds(8);
  gint timeout = -1;
  for (;;) {
    const gint wanted = g_main_context_query(context, priority, &timeout, glibFds.data(),
                                             static_cast<gint>(glibFds.size()));
    if (wanted <= static_cast<gint>(glibFds.size())) {
      glibFds.resize(static_cast<std::size_t>(wanted));
      break;
    }
    glibFds.resize(static_cast<std::size_t>(wanted));
  }
  std::vector<pollfd> fds;
  for (const GPollFD& fd : glibFds) fds.push_back(pollfd{fd.fd, static_cast<short>(fd.events), 0});
  const std::size_t glibCount = fds.size();
  // The run loop's sources shorten the wait from a finite value only.
  int waitMs = timeout < 0 ? INT_MAX : timeout;
  std::vector<pollfd> loopFds;
  RunLoopTurn turn;
  CFRunLoopRef runLoop = CFRunLoopGetCurrent();
  RunLoopCollect(runLoop, loopFds, waitMs, turn);
  fds.insert(fds.end(), loopFds.begin(), loopFds.end());
  if (!block) waitMs = 0;
  const int pollMs = waitMs == INT_MAX ? -1 : waitMs;
  if (poll(fds.data(), fds.size(), pollMs) < 0) {
    for (pollfd& fd : fds) fd.revents = 0;
  }
  for (std::size_t i = 0; i < glibCount; ++i) {
    glibFds[i].revents = static_cast<gushort>(fds[i].revents);
  }
  for (std::size_t i = 0; i < loopFds.size(); ++i) loopFds[i].revents = fds[glibCount + i].revents;
  if (g_main_context_check(context, priority, glibFds.data(), static_cast<gint>(glibFds.size()))) {
    g_main_context_dispatch(context);
  }
  g_main_context_release(context);
  RunLoopPerform(runLoop, loopFds, turn);
}

bool WaitForPerson(WindowRef modal) {
  // Nobody can answer a window that is not on the screen.
  if (!IsWindowVisible(modal)) return false;
  Turn(true);
  return true;
}

void Wake() {
  g_main_context_wakeup(g_main_context_default());
}

GtkClipboard* DesktopClipboard() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

std::u16string ReadDesktopClipboard() {
  gchar* text = gtk_clipboard_wait_for_text(DesktopClipboard());
  if (!text) return {};
  std::u16string result = FromUTF8(text);
  g_free(text);
  return result;
}

void WriteDesktopClipboard(const std::u16string& text) {
  const std::string utf8 = ToUTF8(text);
  gtk_clipboard_set_text(DesktopClipboard(), utf8.data(), static_cast<gint>(utf8.size()));
}

}  // namespace

OpenResult Open() {
  if (Opened()) return {};
  // Only a failure is tried again: the session may be there next time.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    return {kDisplayNoSessionErr, "no desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set"};
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* name = std::getenv(Set("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
    return {kDisplayNoSessionErr,
            std::string("cannot open the desktop session's display \"") + name + "\""};
  }
  Opened() = true;
  StartScreenWindows();
  SetModalWaiter(ModalWaiter{WaitForPerson, Wake});
  SetClipboardBackend(ClipboardBackend{ReadDesktopClipboard, WriteDesktopClipboard});
  return {};
}

bool IsOpen() {
  return Opened();
}

void Pause(double seconds) {
  if (!Opened()) return;
  bool done = false;
  const auto ms = static_cast<guint>(std::clamp(seconds, 0.0, 3600.0) * 1000.0);
  const guint timer = g_timeout_add(
      ms,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &done);
  while (!done) Turn(true);
  (void)timer;
}

void Flush() {
  if (!Opened()) return;
  // A queued repaint is drawn on the next frame; run until none is left, then make sure the
  // X server has every drawing request.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ScreenRepaintPending() && std::chrono::steady_clock::now() < deadline) Pause(0.01);
  while (g_main_context_pending(nullptr)) Turn(false);
  gdk_display_sync(gdk_display_get_default());
}

}  // namespace velto::platform::display
