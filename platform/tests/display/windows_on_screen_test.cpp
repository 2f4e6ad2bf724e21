// Platform windows on a real X server: they follow the platform, the close button closes, the
// modal loop waits without spinning and still runs what it must, and the screen shows what the
// painter paints.
#include "display/gtk/screen_windows.h"
#include "on_screen.h"
#include "platform/testing/window_picture.h"

#include <glib.h>
#include <unistd.h>

#include <filesystem>

namespace velto::platform::testing {
namespace {

using display::ScreenDrawCount;
using display::ScreenWindowXid;

// Tests put a window up with Shown, then check it from outside with X tools run through a shell as
// well as through the platform's own calls, so the two views have to agree.
class WindowsOnScreen : public OnScreenTest {
 protected:
  // The flush comes before the return because callers go on at once to ask other processes about
  // the window. Creation is checked with EXPECT since an ASSERT can't be used in a function that
  // returns a value.
  WindowRef Shown(const char* title) {
    const Rect bounds{90, 110, 290, 430};  // content 320 x 200 at (110, 90)
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kMovableModalWindowClass,
                              kWindowStandardHandlerAttribute | kWindowCompositingAttribute,
                              &bounds, &window),
              noErr);
    SetWindowTitleWithCFString(window, Str(title));
    ShowWindow(window);
    display::Flush();
    return window;
  }

  // A failed xwininfo gives an empty string, which the dispose check below takes as the sign that
  // X no longer knows the window.
  static std::string Info(unsigned long xid) {
    bool failed = false;
    std::string info = Shell("xwininfo -id " + std::to_string(xid) + " 2>/dev/null", &failed);
    return failed ? std::string() : info;
  }
};

TEST_F(WindowsOnScreen, FollowsShowTitleHideAndDispose) {
  WindowRef window =
      Shown("R\xC3\xA9glages \xE2\x80\x94 \xD0\x9C\xD0\xB0\xD1\x81\xD1\x82\xD0\xB5\xD1\x80");
  const unsigned long xid = ScreenWindowXid(window);
  ASSERT_NE(xid, 0u);
  EXPECT_EQ(Shell("xdotool getwindowname " + std::to_string(xid)),
            "R\xC3\xA9glages \xE2\x80\x94 \xD0\x9C\xD0\xB0\xD1\x81\xD1\x82\xD0\xB5\xD1\x80");
  std::string info = Info(xid);
  // A Rect runs top, left, bottom, right, so the size is 430 - 110 by 290 - 90. The two spaces
  // after the colon in the position lines are xwininfo's layout and belong to the match.
  EXPECT_NE(info.find("Width: 320"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 200"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left X:  110"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left Y:  90"), std::string::npos) << info;
  EXPECT_NE(info.find("IsViewable"), std::string::npos) << info;

  SetWindowTitleWithCFString(window, Str("Second"));
  display::Flush();
  EXPECT_EQ(Shell("xdotool getwindowname " + std::to_string(xid)), "Second");

  HideWindow(window);
  display::Flush();
  EXPECT_NE(Info(xid).find("IsUnMapped"), std::string::npos);
  ShowWindow(window);
  display::Flush();
  // Showing again maps the same X window, so an id taken earlier stays good until the window is
  // disposed of.
  EXPECT_EQ(ScreenWindowXid(window), xid);
  EXPECT_NE(Info(xid).find("IsViewable"), std::string::npos);

  DisposeWindow(window);
  display::Flush();
  EXPECT_EQ(ScreenWindowXid(window), 0u);
  EXPECT_EQ(Info(xid), "");
}

TEST_F(WindowsOnScreen, ModalWindowIsModalOnScreen) {
  WindowRef window = Shown("Modal");
  // The window is of a modal class, but that alone doesn't make it modal on screen; a running loop
  // does.
  EXPECT_FALSE(display::ScreenWindowModal(window));
  // A quit from a timer ends the loop; while the loop runs the screen window is modal.
  bool wasModal = false;
  // GLib takes a plain function pointer, so the lambda can't capture and gets its data through
  // this struct. It lives on the stack, which works because the loop below doesn't return before
  // the timer has quit it.
  struct Context {
    WindowRef window;
    bool* wasModal;
  } context{window, &wasModal};
  g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* c = static_cast<Context*>(data);
        *c->wasModal = display::ScreenWindowModal(c->window);
        // The flag is read before this call, while the loop is still running; afterwards it could
        // already be false.
        QuitAppModalLoopForWindow(c->window);
        return G_SOURCE_REMOVE;
      },
      &context);
  EXPECT_EQ(RunAppModalLoopForWindow(window), noErr);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(display::ScreenWindowModal(window));
}

// Counts the close and passes it on. Without the call to the next handler the standard handler
// would never see the event and the window would stay visible.
OSStatus CountClose(EventHandlerCallRef next, EventRef event, void* count) {
  ++*static_cast<int*>(count);
  return CallNextEventHandler(next, event);
}

TEST_F(WindowsOnScreen, CloseButtonSendsTheWindowCloseEvent) {
  WindowRef window = Shown("Close me");
  int closes = 0;
  const EventTypeSpec close{kEventClassWindow, kEventWindowClose};
  InstallEventHandler(GetWindowEventTarget(window), NewEventHandlerUPP(CountClose), 1, &close,
                      &closes, nullptr);
  RequestClose(ScreenWindowXid(window));
  EXPECT_TRUE(RunScreenUntil([&] { return closes == 1; }));
  // The standard handler's answer to a close, as for the simulated user's Close: hidden.
  EXPECT_FALSE(IsWindowVisible(window));
  // The simulated close reaches the same handler although the window is already hidden, so the
  // count goes from 1 to 2.
  Close(window);
  EXPECT_EQ(closes, 2);
}

struct Activations {
  int activated = 0;
  int deactivated = 0;
};

// Whatever isn't an activation counts as a deactivation, so this may be installed for those two
// kinds only. Answering not-handled lets the event travel on.
OSStatus CountActivations(EventHandlerCallRef, EventRef event, void* data) {
  auto* seen = static_cast<Activations*>(data);
  ++(GetEventKind(event) == kEventWindowActivated ? seen->activated : seen->deactivated);
  return eventNotHandledErr;
}

// Xvfb has no window manager, so the person's choice of a window is the X input focus given
// to it (xdotool's windowactivate needs a manager to ask); GTK reports it as the window
// becoming active.
TEST_F(WindowsOnScreen, TheWindowTheDesktopActivatesIsActive) {
  WindowRef first = Shown("First");
  WindowRef second = Shown("Second");
  Activations firstSeen, secondSeen;
  const EventTypeSpec kinds[] = {{kEventClassWindow, kEventWindowActivated},
                                 {kEventClassWindow, kEventWindowDeactivated}};
  InstallEventHandler(GetWindowEventTarget(first), NewEventHandlerUPP(CountActivations), 2, kinds,
                      &firstSeen, nullptr);
  InstallEventHandler(GetWindowEventTarget(second), NewEventHandlerUPP(CountActivations), 2, kinds,
                      &secondSeen, nullptr);
  // With --sync xdotool waits until X has moved the focus. The platform learns of it only when the
  // screen's events run, so each call is followed by RunScreenUntil.
  const auto focus = [](WindowRef window) {
    bool failed = false;
    Shell("xdotool windowfocus --sync " + std::to_string(ScreenWindowXid(window)), &failed);
    EXPECT_FALSE(failed);
  };
  focus(second);
  // This only settles the starting point, second active and first not, so its result isn't
  // asserted.
  RunScreenUntil([&] { return IsWindowActive(second) && !IsWindowActive(first); });
  focus(first);
  EXPECT_TRUE(RunScreenUntil([&] { return IsWindowActive(first) && !IsWindowActive(second); }));
  EXPECT_EQ(firstSeen.activated, 1);
  EXPECT_EQ(secondSeen.deactivated, 1);
  EXPECT_EQ(GetUserFocusWindow(), first);

  focus(second);
  EXPECT_TRUE(RunScreenUntil([&] { return IsWindowActive(second) && !IsWindowActive(first); }));
  EXPECT_EQ(firstSeen.deactivated, 1);
  // One, although second was given the focus twice: it was already active the first time, so that
  // brought no activation event.
  EXPECT_EQ(secondSeen.activated, 1);
  EXPECT_EQ(GetUserFocusWindow(), second);
}

// A run-loop source on a pipe: the download's way into the loop.
class PipeSource : public RunLoopSource {
 public:
  explicit PipeSource(WindowRef window) : window_(window) { EXPECT_EQ(pipe(fds_), 0); }
  // The source leaves the run loop before its pipe is closed, so the loop can't poll a descriptor
  // that is closed or has been reused. Adding it is left to the test.
  ~PipeSource() override {
    RunLoopRemoveSource(CFRunLoopGetCurrent(), this);
    close(fds_[0]);
    close(fds_[1]);
  }
  void Fill() { EXPECT_EQ(write(fds_[1], "x", 1), 1); }
  void CollectPollFds(std::vector<pollfd>& fds, int&) override {
    fds.push_back(pollfd{fds_[0], POLLIN, 0});
  }
  // Returns false when the pipe has nothing to read, so only real input counts as performed. The
  // byte has to be read, or the pipe would stay readable and the next poll would report it again.
  bool Perform(const pollfd* fds, std::size_t count) override {
    if (count != 1 || !(fds[0].revents & POLLIN)) return false;
    char byte = 0;
    EXPECT_EQ(read(fds_[0], &byte, 1), 1);
    ++performed;
    QuitAppModalLoopForWindow(window_);
    return true;
  }
  int performed = 0;

 private:
  WindowRef window_;
  int fds_[2] = {-1, -1};
};

TEST_F(WindowsOnScreen, ModalLoopWaitRunsRunLoopSources) {
  WindowRef window = Shown("Waiting");
  PipeSource source(window);
  RunLoopAddSource(CFRunLoopGetCurrent(), &source);
  // The byte is in the pipe before the loop starts, so the source is ready at the first poll.
  source.Fill();
  EXPECT_EQ(RunAppModalLoopForWindow(window), noErr);
  EXPECT_EQ(source.performed, 1);
  // Zero means the quit ended the loop; it didn't give up for want of input.
  EXPECT_EQ(NoMoreInputCount(), 0u);
}

// Quits on any command without reading its parameters, so the event posted below needs no
// HICommand.
OSStatus QuitOnCommand(EventHandlerCallRef, EventRef, void* window) {
  QuitAppModalLoopForWindow(static_cast<WindowRef>(window));
  return noErr;
}

TEST_F(WindowsOnScreen, ModalLoopWaitDeliversEventsPostedByTimers) {
  WindowRef window = Shown("Posted");
  const EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
  InstallEventHandler(GetWindowEventTarget(window), NewEventHandlerUPP(QuitOnCommand), 1, &command,
                      window, nullptr);
  g_timeout_add(
      30,
      [](gpointer data) -> gboolean {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
        EventTargetRef target = GetWindowEventTarget(static_cast<WindowRef>(data));
        // Posting takes no target argument; the event itself carries the target it is to be
        // delivered to.
        SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof(target),
                          &target);
        PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
        // The queue holds a reference of its own, so the event outlives this release until it is
        // delivered.
        ReleaseEvent(event);
        return G_SOURCE_REMOVE;
      },
      window);
  EXPECT_EQ(RunAppModalLoopForWindow(window), noErr);
  EXPECT_EQ(NoMoreInputCount(), 0u);
}

TEST_F(WindowsOnScreen, AgentIsAskedBeforeTheDisplayWaits) {
  WindowRef window = Shown("Agent");
  int asked = 0;
  SetAgent([&] {
    ++asked;
    // The quit comes from the first call, so asked would stay 0, and the loop would go on waiting,
    // if the display waited before asking the agent.
    QuitAppModalLoopForWindow(window);
    return true;
  });
  EXPECT_EQ(RunAppModalLoopForWindow(window), noErr);
  EXPECT_EQ(asked, 1);
  // The agent refers to this test's locals and must be gone before they are.
  SetAgent(nullptr);
}

TEST_F(WindowsOnScreen, LoopOfAWindowNotOnScreenEndsAsHeadless) {
  const Rect bounds{0, 0, 100, 100};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &window), noErr);
  // The window was never shown, so there is nothing on screen to wait for and the loop returns
  // instead of blocking.
  EXPECT_EQ(RunAppModalLoopForWindow(window), kPlatformNoMoreInputErr);
}

TEST_F(WindowsOnScreen, CopyAndPasteUseTheDesktopClipboard) {
  WindowRef window = Shown("Clipboard");
  const Rect frame{10, 10, 32, 200};
  ControlRef field = nullptr;
  // The literal is split because a hex escape takes in every hex digit that follows, and the
  // letter e is one.
  ASSERT_EQ(CreateEditUnicodeTextControl(window, &frame,
                                         Str("Gr\xC3\xBC\xC3\x9F"
                                             "e"),
                                         false, nullptr, &field),
            noErr);
  SetKeyboardFocus(window, field, kControlFocusNextPart);
  // Select all first, so that the copy takes the whole text. The keys go to the field only because
  // it was given the focus above.
  PressKey(window, 0, 'a', cmdKey);
  PressKey(window, 8, 'c', cmdKey);
  // Another program on the desktop sees what was copied.
  EXPECT_EQ(ShellWhileScreenRuns("xclip -selection clipboard -out 2>/dev/null"),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_EQ(ClipboardText(), u"Gr\u00FC\u00DFe");
}

TEST_F(WindowsOnScreen, ScreenShowsWhatThePainterPaints) {
  WindowRef window = Shown("Painter");
  ControlRef c = nullptr;
  // The rows lie between 12 and 172 from the top and end at 300 at the latest, so all the controls
  // fit the 320 x 200 content without overlapping.
  Rect frame{12, 12, 32, 112};
  CreatePushButtonControl(window, &frame, Str("Next"), &c);
  frame = Rect{44, 12, 62, 200};
  CreateCheckBoxControl(window, &frame, Str("Check \xC3\xA9t\xC3\xA9"), 1, true, &c);
  frame = Rect{70, 12, 88, 200};
  CreateRadioButtonControl(window, &frame, Str("Radio"), 1, true, &c);
  frame = Rect{96, 12, 118, 300};
  CreateEditUnicodeTextControl(window, &frame, Str("J\xC3\xBCrgen"), false, nullptr, &c);
  frame = Rect{128, 12, 146, 300};
  CreateStaticTextControl(window, &frame, Str("Static text, plain"), nullptr, &c);
  frame = Rect{156, 12, 172, 300};
  CreateProgressBarControl(window, &frame, 40, 0, 100, false, &c);
  display::Flush();
  // Makes sure the window has been painted at least once before the screenshot, so an empty window
  // isn't what gets compared.
  ASSERT_GT(ScreenDrawCount(window), 0u);
  const std::string screen = Screenshot(ScreenWindowXid(window), "painter-screen");
  const std::string painted = (OnScreenFolder() / "painter-picture.png").string();
  ASSERT_EQ(WriteWindowPNG(window, painted), noErr);
  // The picture has a title bar of its own above the content; on screen that is the window
  // manager's.
  const PictureDifference difference = ComparePNG(screen, painted, kPictureTitleBarHeight);
  // A pixel count means something only for pictures of equal size, so the test stops here if they
  // differ.
  ASSERT_TRUE(difference.sameSize) << screen << " vs " << painted;
  RecordProperty("max_channel_difference", difference.maxChannelDifference);
  RecordProperty("differing_pixels", std::to_string(difference.differingPixels));
  std::printf("screen vs painter: %dx%d, %ld pixels differ, largest channel difference %d\n",
              difference.width, difference.height, difference.differingPixels,
              difference.maxChannelDifference);
  // The screen is painted through an image as the picture is, from the same drawing state, so
  // even the anti-aliased edges of the check mark and the radio ring come out alike.
  EXPECT_EQ(difference.differingPixels, 0);
}

}  // namespace
}  // namespace velto::platform::testing
