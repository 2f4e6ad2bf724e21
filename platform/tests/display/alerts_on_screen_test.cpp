// Standard alerts on a real X server: a window of the display that the person answers.
#include "display/gtk/screen_windows.h"
#include "on_screen.h"

#include <glib.h>

namespace velto::platform::testing {
namespace {

class AlertsOnScreen : public OnScreenTest {};

// The alert window the run is waiting on: the shown alert-class window.
WindowRef ShownAlert() {
  for (WindowRef window : Windows()) {
    const WindowInfo info = InspectWindow(window);
    if (info.windowClass == kMovableAlertWindowClass && info.visible) return window;
  }
  return nullptr;
}

// Shared between the test and its timer callback, which is a plain C function pointer and can
// capture nothing. It lives on the test's stack, so it must outlast the run of the alert.
struct Person {
  std::string button;
  bool clicked = false;
  std::string seenText;
};

TEST_F(AlertsOnScreen, PersonAnswersTheAlertWithAClick) {
  AlertStdCFStringAlertParamRec params{};
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  // Gives the alert a Cancel button, so the click can give a different answer from the queued OK.
  params.cancelText = kAlertDefaultCancelText;
  params.cancelButton = kAlertStdAlertCancelButton;
  DialogRef alert = nullptr;
  ASSERT_EQ(CreateStandardAlert(kAlertCautionAlert, Str("Replace the file?"),
                                Str("A file of that name is already there."), &params, &alert),
            noErr);
  // The answer a headless run would take is not used on screen.
  QueueAlertAnswer(kAlertStdAlertOKButton);
  Person person;
  person.button = "Cancel";
  // Set up before the alert runs, because RunStandardAlert returns only once there is an answer.
  // The timer fires while the alert waits and plays the person.
  g_timeout_add(
      100,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Person*>(data);
        WindowRef alertWindow = ShownAlert();
        // The alert is not up yet: keep the timer and look again in 100 ms.
        if (!alertWindow) return G_SOURCE_CONTINUE;
        display::Flush();
        ControlRef button = FindControlByTitle(alertWindow, p->button);
        ControlRef text = FindControlByTitle(alertWindow, "Replace the file?");
        if (text) p->seenText = InspectControl(text).text;
        Screenshot(display::ScreenWindowXid(alertWindow), "alert");
        // Clicks the middle of the button, in coordinates relative to the window, as xdotool's
        // --window option takes them. A button from 100 to 170 across is clicked at 135.
        const Rect frame = InspectControl(button).windowFrame;
        Shell("xdotool mousemove --window " +
              std::to_string(display::ScreenWindowXid(alertWindow)) + " " +
              std::to_string((frame.left + frame.right) / 2) + " " +
              std::to_string((frame.top + frame.bottom) / 2) + " click 1");
        // Shell has waited for xdotool, so the click is sent by now, but the alert handles it only
        // after this callback returns.
        p->clicked = true;
        return G_SOURCE_REMOVE;
      },
      &person);
  DialogItemIndex hit = 0;
  EXPECT_EQ(RunStandardAlert(alert, nullptr, &hit), noErr);
  EXPECT_TRUE(person.clicked);
  EXPECT_EQ(person.seenText, "Replace the file?");
  EXPECT_EQ(hit, kAlertStdAlertCancelButton);
  // Stops the test here unless there is exactly one record, since the next line reads the first.
  ASSERT_EQ(AlertsShown().size(), 1u);
  EXPECT_EQ(AlertsShown()[0].answer, kAlertStdAlertCancelButton);
  EXPECT_EQ(ShownAlert(), nullptr) << "the alert window is gone once answered";
}

TEST_F(AlertsOnScreen, ReturnPressesTheDefaultButton) {
  DialogRef alert = nullptr;
  ASSERT_EQ(CreateStandardAlert(kAlertNoteAlert, Str("Done."), nullptr, nullptr, &alert), noErr);
  // The callback needs no shared state: it waits for the alert in the same way, sends one Return
  // key to its window and ends the timer.
  g_timeout_add(
      100,
      [](gpointer) -> gboolean {
        WindowRef alertWindow = ShownAlert();
        if (!alertWindow) return G_SOURCE_CONTINUE;
        display::Flush();
        Shell("xdotool key --window " + std::to_string(display::ScreenWindowXid(alertWindow)) +
              " Return");
        return G_SOURCE_REMOVE;
      },
      nullptr);
  DialogItemIndex hit = 0;
  EXPECT_EQ(RunStandardAlert(alert, nullptr, &hit), noErr);
  EXPECT_EQ(hit, kAlertStdAlertOKButton);
}

}  // namespace
}  // namespace velto::platform::testing
