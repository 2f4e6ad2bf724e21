/*
 * Drives the URL text view the way a client does: it creates the view through the C functions,
 * places it in a shown window, and clicks, types, tabs or draws to see what follows. A click leads
 * to a command event queued for the target window or to an opened URL, or is left alone, depending
 * on which of window, text and URL the view was given. Drawing is checked through the recorded
 * display list, and commands through DeliverCommands, which runs the event loop with temporary
 * handlers. Test objects passed to Own are released in TearDown.
 */
#include "controls/url_text_view.h"
#include "platform/fonts.h"
#include "platform/launch.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/display_list.h"
#include "platform/testing/launch_testing.h"
#include "platform/testing/system_testing.h"
#include "platform/testing/user.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace pt = velto::platform::testing;
using velto::platform::DrawOp;

constexpr UInt32 kHelpCommand = FourCC("help");

CFStringRef String(const char* utf8) {
  return CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8);
}

// The URL keeps what it needs of the string, so the temporary is released here. The URL itself
// belongs to the caller, who passes it to Own or releases it.
CFURLRef URL(const char* text) {
  CFStringRef string = String(text);
  CFURLRef url = CFURLCreateWithString(nullptr, string, nullptr);
  CFRelease(string);
  return url;
}

std::string UTF8(CFStringRef string) {
  if (!string) return "<null>";
  char buffer[512] = {};
  CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  return buffer;
}

class URLTextViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::Reset();
    window_ = MakeWindow();
  }
  void TearDown() override {
    // Views may still exist at this point. A view holds its own references to its URL and text, as
    // the disposal test shows by the retain counts, so giving up the test's references first does
    // it no harm.
    for (CFTypeRef object : owned_) CFRelease(object);
    pt::Reset();
  }

  WindowRef MakeWindow() {
    const Rect bounds{100, 100, 300, 400};
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
    ShowWindow(window);
    return window;
  }

  // A view shown in the window's content, as a client places it.
  HIViewRef Make(CFURLRef url, CFStringRef text, WindowRef target, WindowRef in = nullptr,
                 UInt32 command = kHelpCommand) {
    // Several expectations depend on this frame: the underline at 16 - 3, the edge of the empty
    // view's hit area at 200, and the pointer positions measured from 20, 30.
    const HIRect frame = CGRectMake(20, 30, 200, 16);
    HIViewRef view = nullptr;
    EXPECT_EQ(HIURLTextViewCreate(&frame, url, text, target, command, &view), noErr);
    if (!view) return nullptr;
    HIViewRef content = nullptr;
    // The window that holds the view and the target that gets its command are separate arguments,
    // so a view can be shown with no target at all.
    HIViewFindByID(HIViewGetRoot(in ? in : window_), kHIViewWindowContentID, &content);
    EXPECT_EQ(HIViewAddSubview(content, view), noErr);
    HIViewSetVisible(view, true);
    return view;
  }

  template <typename T>
  T Own(T object) {
    // Takes over one reference, which TearDown gives back. The object must not be null, since
    // CFRelease does not accept null, and the test must not release that same reference itself.
    owned_.push_back(object);
    return object;
  }

  // Delivers what is queued, recording the command events each window receives.
  std::vector<std::pair<WindowRef, UInt32>> DeliverCommands(std::vector<WindowRef> windows) {
    // Reaches the callback through its data pointer, because a lambda with captures could not be
    // converted to a plain function pointer. The sinks share one result list, so it keeps the
    // order of delivery across windows.
    struct Sink {
      WindowRef window;
      std::vector<std::pair<WindowRef, UInt32>>* seen;
    };
    std::vector<std::pair<WindowRef, UInt32>> seen;
    std::vector<Sink> sinks;
    // The handlers keep pointers to elements of sinks. Without the reservation, adding a second
    // sink could move the first and leave its handler with a dangling pointer.
    sinks.reserve(windows.size());
    std::vector<EventHandlerRef> handlers;
    const EventTypeSpec spec{kEventClassCommand, kEventCommandProcess};
    for (WindowRef window : windows) {
      sinks.push_back({window, &seen});
      EventHandlerRef handler = nullptr;
      InstallEventHandler(
          GetWindowEventTarget(window),
          [](EventHandlerCallRef, EventRef event, void* data) -> OSStatus {
            auto* sink = static_cast<Sink*>(data);
            HICommand command{};
            GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr,
                              sizeof(command), nullptr, &command);
            sink->seen->emplace_back(sink->window, command.commandID);
            return noErr;
          },
          1, &spec, &sinks.back(), &handler);
      handlers.push_back(handler);
    }
    // The list must not be empty, as its first window carries the modal loop. Commands posted to
    // the other windows are delivered in the same run.
    RunAppModalLoopForWindow(windows.front());
    // The handlers point at sinks, which is local, so they have to be removed before the method
    // returns.
    for (EventHandlerRef handler : handlers) RemoveEventHandler(handler);
    return seen;
  }

  static OSStatus SendText(HIViewRef view, const std::u16string& text) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, 0, 0, &event);
    // The size counts bytes, not characters: a letter and a space are two UTF-16 units and give 4.
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText,
                      static_cast<UInt32>(text.size() * sizeof(char16_t)), text.data());
    const OSStatus status = SendEventToEventTarget(event, GetControlEventTarget(view));
    ReleaseEvent(event);
    return status;
  }

  static std::vector<DrawOp> OpsOfKind(const std::vector<DrawOp>& ops, DrawOp::Kind kind) {
    std::vector<DrawOp> found;
    for (const DrawOp& op : ops) {
      if (op.kind == kind) found.push_back(op);
    }
    return found;
  }

  static ControlPartCode HitAt(HIViewRef view, CGPoint where) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassControl, kEventControlHitTest, 0, 0, &event);
    SetEventParameter(event, kEventParamMouseLocation, typeHIPoint, sizeof(where), &where);
    SendEventToEventTarget(event, GetControlEventTarget(view));
    // Starts at a value that no test expects, so an event that writes no part is not mistaken for
    // a miss, which is 0. The point is in the view's own coordinates.
    ControlPartCode part = -9;
    GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part),
                      nullptr, &part);
    ReleaseEvent(event);
    return part;
  }

  WindowRef window_ = nullptr;
  std::vector<CFTypeRef> owned_;
};

TEST_F(URLTextViewTest, ClickAndSpacePostOneCommandToTheWindow) {
  HIViewRef view = Make(nullptr, Own(String("Help")), window_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(pt::Click(view), noErr);
  // Looked at before delivery: the single entry shows that a click posts the command instead of
  // sending it at once, and looking does not remove it from the queue.
  const auto queued = pt::Queue();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].eventClass, kEventClassCommand);
  EXPECT_EQ(queued[0].eventKind, kEventCommandProcess);
  EXPECT_EQ(queued[0].postTarget, GetWindowEventTarget(window_));
  using Seen = std::vector<std::pair<WindowRef, UInt32>>;
  EXPECT_EQ(DeliverCommands({window_}), (Seen{{window_, kHelpCommand}}));

  EXPECT_EQ(SendText(view, u" "), noErr);
  EXPECT_EQ(DeliverCommands({window_}), (Seen{{window_, kHelpCommand}}));
  // Other keys are left to the platform, even a text that only begins later with a space.
  EXPECT_EQ(SendText(view, u"a "), eventNotHandledErr);
  EXPECT_TRUE(pt::Queue().empty());
}

TEST_F(URLTextViewTest, ViewsForTwoWindowsPostToTheirOwn) {
  WindowRef other = MakeWindow();
  HIViewRef first = Make(nullptr, Own(String("One")), window_, window_, FourCC("one "));
  HIViewRef second = Make(nullptr, Own(String("Two")), other, other, FourCC("two "));
  // The second view is clicked first, so the expected order follows the clicks and not the order
  // of creation or of the windows passed in.
  EXPECT_EQ(pt::Click(second), noErr);
  EXPECT_EQ(pt::Click(first), noErr);
  using Seen = std::vector<std::pair<WindowRef, UInt32>>;
  EXPECT_EQ(DeliverCommands({window_, other}),
            (Seen{{other, FourCC("two ")}, {window_, FourCC("one ")}}));
}

TEST_F(URLTextViewTest, WithoutAWindowAClickOpensTheURL) {
  HIViewRef view = Make(Own(URL("https://example.org/help")), Own(String("Help")), nullptr);
  EXPECT_EQ(pt::Click(view), noErr);
  EXPECT_EQ(pt::OpenedURLs(), std::vector<std::string>{"https://example.org/help"});
  EXPECT_TRUE(pt::Queue().empty());

  // A URL alone opens even with a window: only a text goes with the command.
  HIViewRef bare = Make(Own(URL("http://example.org/")), nullptr, window_);
  EXPECT_EQ(pt::Click(bare), noErr);
  EXPECT_EQ(pt::OpenedURLs().size(), 2u);

  // A scheme the platform will not open is refused, and nothing starts.
  HIViewRef unsafe = Make(Own(URL("file:///bin/sh")), Own(String("Run")), nullptr);
  // The hit event is sent directly because its status matters here: the platform's refusal to open
  // the URL comes back as the event's answer.
  TCarbonEvent hit(kEventClassControl, kEventControlHit);
  hit.SetParameter(kEventParamControlPart, static_cast<short>(1));
  EXPECT_EQ(SendEventToEventTarget(hit, GetControlEventTarget(unsafe)), kLSApplicationNotFoundErr);
  EXPECT_EQ(pt::OpenedURLs().size(), 2u);
}

TEST_F(URLTextViewTest, WithNeitherWindowNorURLAClickIsLeftAlone) {
  HIViewRef view = Make(nullptr, Own(String("Nothing")), nullptr);
  TCarbonEvent hit(kEventClassControl, kEventControlHit);
  hit.SetParameter(kEventParamControlPart, static_cast<short>(1));
  EXPECT_EQ(SendEventToEventTarget(hit, GetControlEventTarget(view)), eventNotHandledErr);
  EXPECT_TRUE(pt::Queue().empty());
  EXPECT_TRUE(pt::OpenedURLs().empty());
}

TEST_F(URLTextViewTest, ShownTextComesFromTheTextOrTheURL) {
  CFStringRef path = Own(String("/tmp/Read Me.txt"));
  CFURLRef file = Own(CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, false));
  struct Case {
    CFURLRef url;
    CFStringRef text;
    const char* shown;
  };
  // The cases show the order of choice: a text wins over the URL, a file URL shows its last path
  // component, an http URL loses its scheme and slashes but keeps user, port and path, and a
  // mailto URL is shown whole.
  const Case cases[] = {
      {Own(URL("http://example.org/a")), Own(String("Visit us")), "Visit us"},
      {file, nullptr, "Read Me.txt"},
      {Own(URL("http://user@example.org:8080/docs/index.html")), nullptr,
       "user@example.org:8080/docs/index.html"},
      {Own(URL("mailto:help@example.org")), nullptr, "mailto:help@example.org"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    HIViewRef view = Make(c.url, c.text, nullptr);
    const auto texts = OpsOfKind(pt::DrawView(view), DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    std::string shown;
    for (char16_t unit : texts[0].text) shown.push_back(static_cast<char>(unit));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(texts[0].values[0], kThemeSmallSystemFont);
  }
}

TEST_F(URLTextViewTest, WithNothingToShowItDrawsNothingAndHitsItsWholeBounds) {
  HIViewRef view = Make(nullptr, nullptr, window_);
  EXPECT_TRUE(pt::DrawView(view).empty());
  // With no text to measure, the frame's width of 200 is the limit: 190 is a hit and 210 is a
  // miss.
  EXPECT_EQ(HitAt(view, CGPointMake(190, 10)), 1);
  EXPECT_EQ(HitAt(view, CGPointMake(210, 10)), 0);
}

TEST_F(URLTextViewTest, LiveLinkIsBlueAndUnderlinedUnderItsText) {
  HIViewRef view = Make(nullptr, Own(String("Help")), window_);
  const auto ops = pt::DrawView(view);
  const auto fills = OpsOfKind(ops, DrawOp::Kind::FillColor);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].values[0], 0.0);
  EXPECT_EQ(fills[0].values[2], 1.0);
  // "Help" in 11 points: H, e, p at 7 and l at 4 pixels; 9 up and 3 down.
  const auto moves = OpsOfKind(ops, DrawOp::Kind::MoveTo);
  const auto lines = OpsOfKind(ops, DrawOp::Kind::LineTo);
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  // The underline runs from 0 to 7 + 7 + 4 + 7 = 25 at a height of 13, which is the frame's 16
  // less the 3 pixels below the baseline.
  EXPECT_EQ(moves[0].rect.origin.x, 0);
  EXPECT_EQ(moves[0].rect.origin.y, 16 - 3);
  EXPECT_EQ(lines[0].rect.origin.x, 25);
  EXPECT_EQ(lines[0].rect.origin.y, 16 - 3);
  const auto widths = OpsOfKind(ops, DrawOp::Kind::LineWidth);
  ASSERT_EQ(widths.size(), 1u);
  EXPECT_EQ(widths[0].values[0], 0.5);
  EXPECT_EQ(OpsOfKind(ops, DrawOp::Kind::StrokePath).size(), 1u);
  EXPECT_TRUE(OpsOfKind(ops, DrawOp::Kind::FocusRing).empty());

  EXPECT_EQ(HitAt(view, CGPointMake(10, 5)), 1);
  EXPECT_EQ(HitAt(view, CGPointMake(30, 5)), 0);  // beyond the text, inside the frame

  // Pressed, it shows the focus ring around its bounds.
  HiliteControl(view, 1);
  EXPECT_EQ(OpsOfKind(pt::DrawView(view), DrawOp::Kind::FocusRing).size(), 1u);
}

TEST_F(URLTextViewTest, DisabledOrInactiveLinksAreGreyedAndCannotBeHit) {
  RGBColor inactive{};
  // The theme gives 16-bit components and the display list holds fractions, hence the division by
  // 65535 below, which turns a full component into 1.0.
  GetThemeTextColor(kThemeTextColorDialogInactive, 32, true, &inactive);
  for (bool disable : {true, false}) {
    SCOPED_TRACE(disable ? "disabled" : "inactive");
    HIViewRef view = Make(nullptr, Own(String("Help")), window_);
    if (disable) {
      DisableControl(view);
    } else {
      DeactivateControl(view);
    }
    // A live link shows the focus ring when pressed, so the ring's absence below comes from the
    // link being disabled or inactive.
    HiliteControl(view, 1);
    const auto ops = pt::DrawView(view);
    const auto fills = OpsOfKind(ops, DrawOp::Kind::FillColor);
    ASSERT_FALSE(fills.empty());
    EXPECT_DOUBLE_EQ(fills[0].values[0], inactive.red / 65535.0);
    EXPECT_DOUBLE_EQ(fills[0].values[2], inactive.blue / 65535.0);
    EXPECT_TRUE(OpsOfKind(ops, DrawOp::Kind::FocusRing).empty());
    EXPECT_EQ(HitAt(view, CGPointMake(5, 5)), 0);
  }
}

TEST_F(URLTextViewTest, ActivationAndPressingRedrawTheLink) {
  HIViewRef view = Make(nullptr, Own(String("Help")), window_);
  const unsigned long before = pt::NeedsDisplayCount(view);
  DeactivateControl(view);
  ActivateControl(view);
  HiliteControl(view, 1);
  EXPECT_GE(pt::NeedsDisplayCount(view) - before, 3u);
}

TEST_F(URLTextViewTest, DataTagsReplaceAndCopyTheURLAndText) {
  CFURLRef first = Own(URL("http://example.org/one"));
  HIViewRef view = Make(first, nullptr, window_);

  // Neither null nor a usable object, so the null read back must have been written by the call.
  // This value must not be dereferenced or released.
  CFStringRef copied = reinterpret_cast<CFStringRef>(0x1);
  EXPECT_EQ(HIURLTextViewCopyText(view, &copied), noErr);
  EXPECT_EQ(copied, nullptr);

  CFURLRef url = nullptr;
  EXPECT_EQ(HIURLTextViewCopyURL(view, &url), noErr);
  EXPECT_EQ(url, first);
  // Taken while the copy is still held. Releasing the copy lowers the count by one, which shows
  // that the caller was handed a reference of its own.
  const CFIndex held = CFGetRetainCount(first);
  CFRelease(url);
  EXPECT_EQ(CFGetRetainCount(first), held - 1);

  CFURLRef second = Own(URL("http://example.org/two"));
  const unsigned long before = pt::NeedsDisplayCount(view);
  EXPECT_EQ(HIURLTextViewSetURL(view, second), noErr);
  EXPECT_EQ(pt::NeedsDisplayCount(view), before + 1);
  // A two-byte buffer or none changes nothing.
  EXPECT_EQ(SetControlData(view, 0, FourCC("URL "), 2, &first), errDataSizeMismatch);
  // A null buffer is answered with noErr although the URL stays as it was, so success here does
  // not mean a change.
  EXPECT_EQ(SetControlData(view, 0, FourCC("URL "), sizeof(first), nullptr), noErr);
  // Neither does an object of another kind.
  CFStringRef notAURL = Own(String("http://example.org/three"));
  // The size is right but the object is a string, so the view has to check the Core Foundation
  // type as well. The copy that follows still gives the second URL.
  EXPECT_EQ(SetControlData(view, 0, FourCC("URL "), sizeof(notAURL), &notAURL), paramErr);
  EXPECT_EQ(HIURLTextViewCopyURL(view, &url), noErr);
  EXPECT_EQ(url, second);
  CFRelease(url);
  EXPECT_EQ(GetControlData(view, 0, FourCC("URL "), 2, &url, nullptr), errDataSizeMismatch);

  EXPECT_EQ(HIURLTextViewSetText(view, Own(String("Two"))), noErr);
  EXPECT_EQ(HIURLTextViewCopyText(view, &copied), noErr);
  EXPECT_EQ(UTF8(copied), "Two");
  CFRelease(copied);
  EXPECT_EQ(HIURLTextViewSetText(view, nullptr), noErr);
  EXPECT_EQ(HIURLTextViewCopyText(view, &copied), noErr);
  EXPECT_EQ(copied, nullptr);

  ControlKind kind{};
  EXPECT_EQ(GetControlData(view, 0, FourCC("kind"), sizeof(kind), &kind, nullptr), noErr);
  EXPECT_EQ(kind.signature, FourCC("TurV"));
  EXPECT_EQ(kind.kind, FourCC("TurV"));
  EXPECT_EQ(GetControlData(view, 0, FourCC("what"), sizeof(kind), &kind, nullptr),
            errDataNotSupported);
}

TEST_F(URLTextViewTest, TheViewReleasesWhatItHeldWhenDisposedOf) {
  CFURLRef url = Own(URL("http://example.org/"));
  CFStringRef text = Own(String("Link"));
  const CFIndex urlCount = CFGetRetainCount(url);
  const CFIndex textCount = CFGetRetainCount(text);
  HIViewRef view = Make(url, text, window_);
  // The view takes one reference to each object and gives it back when it is disposed of. The
  // test's own references keep both objects alive, so their counts can still be read afterwards.
  EXPECT_EQ(CFGetRetainCount(url), urlCount + 1);
  EXPECT_EQ(CFGetRetainCount(text), textCount + 1);
  DisposeControl(view);
  EXPECT_EQ(CFGetRetainCount(url), urlCount);
  EXPECT_EQ(CFGetRetainCount(text), textCount);
}

TEST_F(URLTextViewTest, CreationNeedsAFrameAndPlacesTheView) {
  HIViewRef view = nullptr;
  EXPECT_EQ(HIURLTextViewCreate(nullptr, nullptr, nullptr, nullptr, 0, &view), paramErr);
  EXPECT_EQ(view, nullptr);
  view = Make(nullptr, Own(String("Help")), window_);
  CGRect frame{};
  HIViewGetFrame(view, &frame);
  EXPECT_EQ(frame.origin.x, 20);
  EXPECT_EQ(frame.size.width, 200);
  EXPECT_TRUE(HIObjectIsOfClass(view, TURLTextView::ClassID()));
}

TEST_F(URLTextViewTest, OptimalSizeIsTheTextsSize) {
  HIViewRef view = Make(nullptr, Own(String("Help")), window_);
  TCarbonEvent event(kEventClassControl, kEventControlGetOptimalBounds);
  EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(view)), noErr);
  Rect bounds{};
  EXPECT_EQ(event.GetParameter(FourCC("cobn"), &bounds), noErr);
  // The same measures as for the underline: 25 wide, and 9 up plus 3 down make 12 high. The
  // frame's 200 by 16 does not matter.
  EXPECT_EQ(bounds.right - bounds.left, 25);
  EXPECT_EQ(bounds.bottom - bounds.top, 12);
}

TEST_F(URLTextViewTest, KeyboardNavigationFocusesOnlyWithFullKeyboardAccess) {
  HIViewRef view = Make(nullptr, Own(String("Help")), window_);
  struct Case {
    ControlPartCode desired;
    bool everything;
    ControlPartCode expected;
  };
  // The view has no focus yet: navigating in needs full keyboard access, asking for part 1
  // always focuses, anything else takes the focus away.
  const Case cases[] = {{-1, true, 1}, {-2, true, 1}, {-1, false, 0}, {-2, false, 0},
                        {1, false, 1}, {0, true, 0},  {5, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desired);
    TCarbonEvent event(kEventClassControl, kEventControlSetFocusPart);
    event.SetParameter(kEventParamControlPart, static_cast<short>(c.desired));
    event.SetParameter(FourCC("cfev"), c.everything);
    // The parts -1 and -2 ask for the next and the previous part. With full access -1 enters at
    // part 1, without it the answer is 0, and 5 gives 0 even with full access. A focus taken costs
    // one redraw, an answer of 0 none.
    const unsigned long before = pt::NeedsDisplayCount(view);
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(view)), noErr);
    short actual = -9;
    EXPECT_EQ(event.GetParameter(kEventParamControlPart, &actual), noErr);
    EXPECT_EQ(actual, c.expected);
    EXPECT_EQ(pt::NeedsDisplayCount(view) - before, c.expected != 0 ? 1u : 0u);
  }
}

TEST_F(URLTextViewTest, TabReachesTheLinkWithFullKeyboardAccessAndSpaceOpensIt) {
  const Rect fieldFrame{60, 20, 80, 200};
  ControlRef field = nullptr;
  ASSERT_EQ(
      CreateEditUnicodeTextControl(window_, &fieldFrame, Own(String("")), false, nullptr, &field),
      noErr);
  HIViewRef link = Make(Own(URL("https://example.org/help")), nullptr, nullptr);
  HIViewRef focus = nullptr;
  // Off, as on the desktop: the link is passed over.
  pt::PressKey(window_, pt::kKeyTab, '\t');
  pt::PressKey(window_, pt::kKeyTab, '\t');
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, field);
  EXPECT_EQ(HIViewGetFocusPart(link), kControlNoPart);

  pt::SetFullKeyboardAccess(true);
  pt::PressKey(window_, pt::kKeyTab, '\t');
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, link);
  EXPECT_EQ(HIViewGetFocusPart(link), 1);
  // The link has no target window, so the space opens its URL. The key goes through the window's
  // focus here, unlike SendText, which addresses the view directly.
  EXPECT_EQ(pt::PressKey(window_, 49, ' '), noErr);
  EXPECT_EQ(pt::OpenedURLs(), std::vector<std::string>{"https://example.org/help"});
  // Other keys do nothing there; Tab and Shift-Tab go on and come back.
  pt::Type(window_, "x");
  EXPECT_EQ(pt::OpenedURLs().size(), 1u);
  // Tab from the link wraps round to the field, and losing the focus sets the link's focus part
  // back to none.
  pt::PressKey(window_, pt::kKeyTab, '\t');
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, field);
  EXPECT_EQ(HIViewGetFocusPart(link), kControlNoPart);
  pt::PressKey(window_, pt::kKeyTab, '\t', shiftKey);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, link);
}

TEST_F(URLTextViewTest, TheLinkShowsAPointingHandOverItsText) {
  HIViewRef link = Make(nullptr, Own(String("Help")), window_);
  ASSERT_NE(link, nullptr);
  // The view stands at (20, 30); its text is 4 characters of the small font, 28 wide.
  EXPECT_EQ(pt::PointerShapeAt(window_, Point{36, 24}), pt::PointerShape::kPointingHand);
  // Point holds the vertical value first. So 36, 150 lies 130 across and 6 down in the view,
  // inside its frame of 200 by 16 but past the text, while the 24 of the other points is 4 across,
  // over the text.
  EXPECT_EQ(pt::PointerShapeAt(window_, Point{36, 150}), pt::PointerShape::kArrow)
      << "past the end of its text";
  EXPECT_EQ(pt::ClickAt(window_, Point{36, 24}), noErr);
  EXPECT_EQ(pt::Queue().size(), 1u) << "a click on the text posts the command";
  EXPECT_EQ(pt::ClickAt(window_, Point{36, 150}), eventNotHandledErr);
  DisableControl(link);
  EXPECT_EQ(pt::PointerShapeAt(window_, Point{36, 24}), pt::PointerShape::kArrow);
}

}  // namespace
