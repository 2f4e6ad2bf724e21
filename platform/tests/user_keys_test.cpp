/*
 * Checks the path of a key press: first as a raw key event from the focused control outward, then
 * as a text input event along the same route, and at last as an edit in the field. A handler that
 * answers noErr ends the journey at its place. Listening handlers and the window's command handler
 * write to one shared log, so the order of its entries shows who saw what and when. Later tests
 * cover focus movement, editing, filtering and validation, password fields and the close box.
 */
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

// The user data of one listening handler. Listen fills in log, so tests start it as nullptr. The
// default answer lets the event travel on, while noErr takes it. The handler keeps only the
// address, so a Tap has to live as long as events are sent.
struct Tap {
  HandlerLog* log;
  std::string name;
  OSStatus answer = eventNotHandledErr;
};

// Logs the name with the kind of event, such as "pane key" or "pane text", and then gives the
// answer the test chose.
OSStatus TapHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* tap = static_cast<Tap*>(data);
  const bool text = GetEventClass(event) == kEventClassTextInput;
  tap->log->Add(tap->name + (text ? " text" : " key"));
  return tap->answer;
}

class KeyRoute : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window_ = NewWindow();
    const Rect frame{10, 10, 200, 300};
    CreateUserPaneControl(window_, &frame, kControlSupportsEmbedding, &pane_);
    const Rect fieldFrame{5, 5, 27, 200};
    CreateEditUnicodeTextControl(window_, &fieldFrame, Str(""), false, nullptr, &field_);
    CreateEditUnicodeTextControl(window_, &fieldFrame, Str("second"), false, nullptr, &second_);
    // Moving both fields into the pane gives a key four stops: field, pane, window, application.
    // The buttons stay outside the pane.
    HIViewAddSubview(pane_, field_);
    HIViewAddSubview(pane_, second_);
    const Rect buttonFrame{100, 10, 120, 100};
    CreatePushButtonControl(window_, &buttonFrame, Str("OK"), &ok_);
    CreatePushButtonControl(window_, &buttonFrame, Str("Cancel"), &cancel_);
    SetControlCommandID(ok_, FourCC("ok  "));
    SetControlCommandID(cancel_, FourCC("not!"));
    SetWindowDefaultButton(window_, ok_);
    SetWindowCancelButton(window_, cancel_);
    const EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetWindowEventTarget(window_), CommandLog, 1, &command, &log_, nullptr);
    ShowWindow(window_);
    SetKeyboardFocus(window_, field_, kControlEditTextPart);
  }

  // Stands in for what the buttons would do. An ID other than the OK button's is logged as
  // "Cancel", which is enough with two buttons. Answering noErr marks the command as handled.
  static OSStatus CommandLog(EventHandlerCallRef, EventRef event, void* data) {
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                      nullptr, &command);
    static_cast<HandlerLog*>(data)->Add(command.commandID == FourCC("ok  ") ? "OK" : "Cancel");
    return noErr;
  }

  // Registers one handler for both stages of a key press, so a single Tap shows whether the text
  // stage was reached after the raw key stage.
  void Listen(EventTargetRef target, Tap& tap) {
    tap.log = &log_;
    const EventTypeSpec types[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                   {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent}};
    InstallEventHandler(target, TapHandler, 2, types, &tap, nullptr);
  }

  std::string Text(ControlRef field) { return InspectControl(field).text; }

  WindowRef window_ = nullptr;
  ControlRef pane_ = nullptr, field_ = nullptr, second_ = nullptr;
  ControlRef ok_ = nullptr, cancel_ = nullptr;
  HandlerLog log_;
};

TEST_F(KeyRoute, RawKeyGoesUpFromTheFocusThenTextInputThenInsertion) {
  Tap field{nullptr, "field"}, pane{nullptr, "pane"}, win{nullptr, "window"};
  Tap app{nullptr, "app"};
  Listen(GetControlEventTarget(field_), field);
  Listen(GetControlEventTarget(pane_), pane);
  Listen(GetWindowEventTarget(window_), win);
  Listen(GetApplicationEventTarget(), app);
  // One press makes two full rounds. All four taps decline the raw key, which lets the text event
  // start again at the field; they decline that too, and only then is the "a" inserted.
  EXPECT_EQ(PressKey(window_, 0, 'a'), noErr);
  EXPECT_EQ(log_.entries,
            (std::vector<std::string>{"field key", "pane key", "window key", "app key",
                                      "field text", "pane text", "window text", "app text"}));
  EXPECT_EQ(Text(field_), "a");
}

TEST_F(KeyRoute, AHandlerThatTakesTheKeyStopsTheDefaultHandling) {
  // With noErr the window takes the raw key. Return therefore logs no "OK", and "x" never becomes
  // a text event, which leaves one "window key" for each of the two presses.
  Tap win{nullptr, "window", noErr};
  Listen(GetWindowEventTarget(window_), win);
  EXPECT_EQ(PressKey(window_, kKeyReturn, 13), noErr);
  EXPECT_EQ(Type(window_, "x"), noErr);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"window key", "window key"}));
  EXPECT_EQ(Text(field_), "");
}

TEST_F(KeyRoute, TakingTheTextEventStopsTheInsertion) {
  Tap pane{nullptr, "pane", eventNotHandledErr};
  Listen(GetControlEventTarget(pane_), pane);
  auto takeText = [](EventHandlerCallRef, EventRef event, void*) -> OSStatus {
    return GetEventClass(event) == kEventClassTextInput ? noErr : eventNotHandledErr;
  };
  const EventTypeSpec text{kEventClassTextInput, kEventTextInputUnicodeForKeyEvent};
  // The raw key still passes the field and reaches the pane, but the text event ends at the field.
  // That is why the log has "pane key" and no "pane text".
  InstallEventHandler(GetControlEventTarget(field_), takeText, 1, &text, nullptr, nullptr);
  Type(window_, "q");
  EXPECT_EQ(Text(field_), "");
  EXPECT_EQ(log_.entries, std::vector<std::string>{"pane key"});
}

TEST_F(KeyRoute, ReturnEnterAndEscapeClickTheDefaultAndCancelButtons) {
  EXPECT_EQ(PressKey(window_, kKeyReturn, 13), noErr);
  EXPECT_EQ(PressKey(window_, kKeyEnter, 3), noErr);
  EXPECT_EQ(PressKey(window_, kKeyEscape, 27), noErr);
  // Command-period counts as Escape and clicks the cancel button.
  EXPECT_EQ(PressKey(window_, 47, '.', cmdKey), noErr);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"OK", "OK", "Cancel", "Cancel"}));
  // A default button that cannot be clicked does nothing; Return then is no text.
  DeactivateControl(ok_);
  EXPECT_EQ(PressKey(window_, kKeyReturn, 13), noErr);
  EXPECT_EQ(log_.entries.size(), 4u);
  EXPECT_EQ(Text(field_), "");
  SetWindowCancelButton(window_, nullptr);
  // Without a cancel button nobody wants Escape, and the caller is told so. The inactive default
  // button above differs: it still uses up the key and returns noErr.
  EXPECT_EQ(PressKey(window_, kKeyEscape, 27), eventNotHandledErr);
}

// The walk goes into the pane first, then on through the window's other controls: field_, second_,
// past both push buttons, third, and back to field_.
TEST_F(KeyRoute, TabAdvancesTheFocusInTreeOrderSkippingWhatCannotTakeIt) {
  ControlRef third = nullptr;
  const Rect frame{40, 5, 62, 200};
  CreateEditUnicodeTextControl(window_, &frame, Str(""), false, nullptr, &third);
  ControlRef focus = nullptr;
  PressKey(window_, kKeyTab, 9);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, second_);
  EXPECT_EQ(InspectControl(second_).text, "second");
  // Tab selects the whole text of the field it enters: typing replaces it.
  Type(window_, "2");
  EXPECT_EQ(Text(second_), "2");
  PressKey(window_, kKeyTab, 9);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, third);
  PressKey(window_, kKeyTab, 9);  // wraps around
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, field_);
  // Shift reverses the direction, and going back from the first field wraps to the last one.
  PressKey(window_, kKeyTab, 9, shiftKey);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, third);

  HideControl(second_);
  DeactivateControl(third);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, nullptr);  // the focused control went inactive
  // With second_ hidden and third inactive, field_ is the only candidate. The first call reaches
  // it from no focus at all; the second goes around and comes back to it.
  EXPECT_EQ(AdvanceKeyboardFocus(window_), noErr);
  EXPECT_EQ(AdvanceKeyboardFocus(window_), noErr);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, field_);
  // Setting the focus directly obeys the same rules as Tab: a hidden field and a push button are
  // both refused.
  EXPECT_EQ(SetKeyboardFocus(window_, second_, kControlEditTextPart), errCouldntSetFocus);
  EXPECT_EQ(SetKeyboardFocus(window_, ok_, kControlEditTextPart), errCouldntSetFocus);
}

TEST_F(KeyRoute, EditingKeys) {
  Type(window_, "hello");
  // One key press and the whole text expected after it. The steps share one field, so each starts
  // from the caret, selection and clipboard the previous one left.
  struct Step {
    UInt16 key;
    UniChar ch;
    EventModifiers modifiers;
    const char* text;
  };
  // The caret shows only through later steps. The left arrow puts it before the last "l", so "X"
  // gives "helXl". "Z" replaces the selected text, and the paste brings back the copy behind it.
  // The up arrow goes to the start, where Delete has nothing to remove and forward delete takes
  // the "Z".
  const Step steps[] = {
      {kKeyDelete, 8, 0, "hell"},   {kKeyLeftArrow, 28, 0, "hell"},
      {0, 'X', 0, "helXl"},         {0, 'a', cmdKey, "helXl"},  // select all
      {8, 'c', cmdKey, "helXl"},    {0, 'Z', 0, "Z"},
      {9, 'v', cmdKey, "ZhelXl"},   {kKeyUpArrow, 30, 0, "ZhelXl"},
      {kKeyDelete, 8, 0, "ZhelXl"}, {117, 127, 0, "helXl"},  // forward delete at start
  };
  for (const auto& step : steps) {
    PressKey(window_, step.key, step.ch, step.modifiers);
    EXPECT_EQ(Text(field_), step.text) << "after " << step.ch;
  }
  // The caret is still at the start, so both characters go in before "helXl".
  EXPECT_EQ(Type(window_, "\xC3\xA9\xF0\x9F\x98\x80"), noErr);  // é and an emoji
  EXPECT_EQ(Text(field_), "\xC3\xA9\xF0\x9F\x98\x80helXl");
  PressKey(window_, kKeyLeftArrow, 28);
  PressKey(window_, kKeyDelete, 8);  // the arrow stepped over the whole pair
  // The emoji takes two UTF-16 units. An arrow that moved by one unit would have left the caret
  // inside it, and Delete would have broken the pair instead of removing the é.
  EXPECT_EQ(Text(field_), "\xF0\x9F\x98\x80helXl");
}

// Blocks digits and turns 'q' into 'b'.
ControlKeyFilterResult Filter(ControlRef, SInt16*, SInt16* charCode, EventModifiers*) {
  if (*charCode >= '0' && *charCode <= '9') return kControlKeyFilterBlockKey;
  // The change goes back through the pointer, so the field inserts the new character rather than
  // the one pressed.
  if (*charCode == 'q') *charCode = 'b';
  return kControlKeyFilterPassKey;
}

// Global because the validation procedure receives nothing but the control; the test sets it to
// zero before counting.
int gValidations = 0;
void Validate(ControlRef field) {
  ++gValidations;
  // Keep at most five characters.
  CFStringRef text = nullptr;
  GetControlData(field, 0, kControlEditTextCFStringTag, sizeof(text), &text, nullptr);
  // The length is in UTF-16 units. Pasting "defgh" behind "bc" gives 7, which is cut back to
  // "bcdef". Setting the text from here does not start another validation: the count after that
  // paste is 1.
  if (CFStringGetLength(text) > 5) {
    CFStringRef cut = CFStringCreateWithSubstring(nullptr, text, CFRangeMake(0, 5));
    SetControlData(field, 0, kControlEditTextCFStringTag, sizeof(cut), &cut);
    CFRelease(cut);
  }
  // The fetched string belongs to this function, whether or not it was cut.
  CFRelease(text);
}

TEST_F(KeyRoute, KeyFilterBeforeEachKeyValidationAfterPaste) {
  ControlKeyFilterUPP filter = NewControlKeyFilterUPP(Filter);
  ASSERT_EQ(SetControlData(field_, 0, kControlEditTextKeyFilterTag, sizeof(filter), &filter),
            noErr);
  ControlEditTextValidationUPP validation = NewControlEditTextValidationUPP(Validate);
  ASSERT_EQ(
      SetControlData(field_, 0, kControlEditTextValidationProcTag, sizeof(validation), &validation),
      noErr);
  gValidations = 0;
  // "q" arrives as "b", "1" and "2" are blocked, and "c" passes, which leaves "bc".
  Type(window_, "q1c2");
  EXPECT_EQ(Text(field_), "bc");
  EXPECT_EQ(gValidations, 0);  // typing does not validate
  EXPECT_EQ(Paste(window_, "defgh"), noErr);
  EXPECT_EQ(gValidations, 1);
  EXPECT_EQ(Text(field_), "bcdef");
  EXPECT_EQ(ClipboardText(), u"defgh");
  // Cut validates too.
  PressKey(window_, 0, 'a', cmdKey);
  // Cutting empties the field, so this validation finds nothing to shorten; the clipboard gets the
  // text as the earlier validation left it.
  PressKey(window_, 7, 'x', cmdKey);
  EXPECT_EQ(gValidations, 2);
  EXPECT_EQ(Text(field_), "");
  EXPECT_EQ(ClipboardText(), u"bcdef");
  // Wrong sizes for the procedure tags are refused.
  EXPECT_EQ(SetControlData(field_, 0, kControlEditTextKeyFilterTag, 4, &filter),
            errDataSizeMismatch);
}

TEST_F(KeyRoute, PasswordFieldsHideTheirTextAndRefuseCopy) {
  ControlRef password = nullptr;
  const Rect frame{40, 5, 62, 200};
  CreateEditUnicodeTextControl(window_, &frame, Str(""), true, nullptr, &password);
  SetKeyboardFocus(window_, password, kControlEditTextPart);
  Type(window_, "secret");
  // The real text stays readable through inspection; only drawing and copying hide it.
  EXPECT_EQ(Text(password), "secret");
  Paste(window_, "clip");
  PressKey(window_, 0, 'a', cmdKey);
  PressKey(window_, 8, 'c', cmdKey);
  // The paste put "clip" on the clipboard. Had the copy worked, it would now hold "secretclip".
  EXPECT_EQ(ClipboardText(), u"clip");
  const auto ops = DrawView(password);
  ASSERT_EQ(ops.size(), 2u);
  // One bullet for each character: 6 from "secret" and 4 from "clip".
  EXPECT_EQ(ops[1].text, std::u16string(10, u'\u2022'));
}

TEST_F(KeyRoute, KeysWithoutAFocusAndBadWindows) {
  ClearKeyboardFocus(window_);
  EXPECT_EQ(PressKey(window_, 0, 'a'), eventNotHandledErr);
  EXPECT_EQ(PressKey(nullptr, 0, 'a'), errInvalidWindowRef);
  // The byte 0xFF cannot occur in UTF-8, so the text is refused as a bad parameter, not reported
  // as an unhandled key.
  EXPECT_EQ(Type(window_, "\xFF"), paramErr);  // not UTF-8
}

TEST_F(KeyRoute, TheCloseBoxSendsWindowCloseAndTheStandardHandlerHides) {
  std::vector<std::string> seen;
  auto close = [](EventHandlerCallRef call, EventRef event, void* data) -> OSStatus {
    static_cast<std::vector<std::string>*>(data)->push_back("close");
    // Passing the event on lets the standard handler do the hiding. Returning noErr here instead
    // would leave the window open.
    return CallNextEventHandler(call, event);
  };
  const EventTypeSpec closeType{kEventClassWindow, kEventWindowClose};
  InstallEventHandler(GetWindowEventTarget(window_), close, 1, &closeType, &seen, nullptr);
  EXPECT_EQ(Close(window_), noErr);
  EXPECT_EQ(seen, std::vector<std::string>{"close"});
  EXPECT_FALSE(IsWindowVisible(window_));
  EXPECT_EQ(LiveWindowCount(), 1u);  // still the owner's to dispose of
  EXPECT_EQ(Close(nullptr), errInvalidWindowRef);
}

}  // namespace
}  // namespace velto::platform::testing
