// Edit text fields as a dialog shows them and a person types and pastes into them: the four
// kinds of control, character limits, password, locked and read-only fields, the 7-bit check
// and values in UTF-8.
#include <string>

#include "controls/scrolling_text_box.h"
#include "layout/tests/support/dialog_test_fixture.h"
#include "layout/widgets/mlte_edit_text.h"
#include "layout/widgets/vro_edit_text.h"
#include "platform/hiobject.h"
#include "platform/scroll_view.h"
#include "platform/testing/system_testing.h"
#include "platform/testing/window_picture.h"
#include "platform/text_view.h"

namespace velto::tolv {
namespace {

using test_support::DialogTest;
namespace user = velto::platform::testing;

// Four bytes in UTF-8 but a surrogate pair in UTF-16, so a limit counted in units gives a
// different answer here from one counted in bytes or in whole characters.
constexpr const char* kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

// A test builds a dialog from its text, clicks a field to focus it, drives it with synthetic keys
// and pastes, and then compares what the field reports (StringOf) with what it displays (Shown).
// The two can differ: a locked field displays text that it does not report.
class EditTextTest : public DialogTest {
 protected:
  // The base teardown runs first because several tests leave their dialog open. Only after it does
  // a count above zero mean that an MLTE text object outlived its field.
  void TearDown() override {
    DialogTest::TearDown();
    EXPECT_EQ(TXNLiveObjectCount(), 0u);
  }

  // Wraps the view text in a dialog and shows the window, since clicks and keys are sent to
  // fWindow as a user would send them. The flags go straight to Build; only the read-only test
  // passes any.
  _opaque_tolv_ref* BuildIn(const std::string& body, uint32_t flags = 0) {
    _opaque_tolv_ref* h = Build("dialog() { " + body + " }", flags);
    ShowWindow(fWindow);
    return h;
  }

  // Builds on a system of the given version.
  _opaque_tolv_ref* BuildOn(SInt32 version, const std::string& body) {
    // The version has to be in place before the initializer runs again, and both before the dialog
    // is built, because the control for a field depends on the system version.
    user::SetSystemVersion(version);
    SpecificInitializeVro();
    return BuildIn(body);
  }

  // The text a field reports; "<null>" for the key with no text, "<none>" without the key.
  static std::string StringOf(_opaque_tolv_ref* h, uint16_t id, bool honourCheckBox = false) {
    CDescriptor data;
    // The call succeeds even when the field contributes nothing, as a locked field does; only the
    // presence of the key tells whether there is a value.
    EXPECT_TRUE(CTolvDialog::GetWidgetValue(h, id, data, honourCheckBox));
    if (!data.exists(kGetValueStringKey)) return "<none>";
    char* value = data.get_str(kGetValueStringKey);
    if (value == nullptr) return "<null>";
    std::string text = value;
    // The descriptor hands out an array that the caller must free, so the text is copied into a
    // std::string first.
    delete[] value;
    return text;
  }

  static CVroEditText* Field(_opaque_tolv_ref* h, uint16_t id) {
    return dynamic_cast<CVroEditText*>(Widget(h, id));
  }

  // What the user sees in the field.
  static std::string Shown(_opaque_tolv_ref* h, uint16_t id) { return Info(h, id).text; }

  // Keys go to whatever holds the focus, so a test clicks before it types. A failed ASSERT here
  // returns from this helper alone; the calling test goes on with its next line.
  void ClickInto(_opaque_tolv_ref* h, uint16_t id) {
    ASSERT_EQ(user::Click(CTolvDialog::GetPlatformControl(h, id)), noErr);
  }
};

// Without a width the box comes from the name: 32 + 10 = 42 on 0x1039, less 3 on each side, leaves
// a control of 36; on 0x0F00 it is 32 + 20 - 8 = 44. A stated width of 100 replaces the measured
// one and gives 94 and 92.
TEST_F(EditTextTest, MeasuredByItsNameItIsTwentyWiderOnOlderSystems) {
  struct Case {
    SInt32 version;
    const char* view;
    int width;
  };
  // "AAAA" is 32 pixels in the system font. The box is the name width and 10 on Mac OS X, 20
  // before it; the control is inset by 3 (4 before Mac OS X) on each side.
  const Case cases[] = {
      {0x1039, "edit_text(view_id: 5, name: '$$$/t/n=AAAA');", 32 + 10 - 6},
      {0x0F00, "edit_text(view_id: 5, name: '$$$/t/n=AAAA');", 32 + 20 - 8},
      {0x1039, "edit_text(view_id: 5, name: '$$$/t/n=AAAA', width: 100);", 100 - 6},
      {0x0F00, "edit_text(view_id: 5, name: '$$$/t/n=AAAA', width: 100);", 100 - 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.view);
    _opaque_tolv_ref* h = BuildOn(c.version, c.view);
    const user::ControlInfo info = Info(h, 5);
    EXPECT_EQ(info.kind, kControlKindEditUnicodeText);
    EXPECT_EQ(info.frame.right - info.frame.left, c.width);
    Dispose(h);
  }
}

// A password, or a system as old as 0x0F00, gives a plain field. A scroller with a lock gives the
// scrolling box on 0x1025 and 0x1039, but is still MLTE on 0x1010. A scroller without a lock gives
// a text view on 0x1039 and an MLTE field on 0x1025.
TEST_F(EditTextTest, TheGatesTheScrollerAndTheLockChooseTheControl) {
  enum Kind { kPlain, kMLTE, kTextView, kBox };
  struct Case {
    SInt32 version;
    const char* params;
    Kind kind;
  };
  const Case cases[] = {
      {0x1039, "", kPlain},
      {0x1039, "v_scroller: true", kTextView},
      {0x1039, "v_scroller: true, locked: true", kBox},
      {0x1025, "v_scroller: true", kMLTE},
      {0x1025, "v_scroller: true, locked: true", kBox},
      {0x1010, "v_scroller: true, locked: true", kMLTE},
      {0x0F00, "v_scroller: true", kPlain},
      // A password field always hides its text in a plain field.
      {0x1039, "v_scroller: true, password: true", kPlain},
      {0x1025, "v_scroller: true, password: true", kPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.params);
    std::string view = "edit_text(view_id: 5, width: 120, height: 60";
    if (*c.params) view += std::string(", ") + c.params;
    _opaque_tolv_ref* h = BuildOn(c.version, view + ");");
    CVroEditText* field = Field(h, 5);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->UsesMLTE(), c.kind == kMLTE);
    EXPECT_EQ(field->UsesTextView(), c.kind == kTextView);
    EXPECT_EQ(field->UsesScrollingBox(), c.kind == kBox);
    const user::ControlInfo info = Info(h, 5);
    switch (c.kind) {
      case kPlain:
        EXPECT_EQ(info.kind, kControlKindEditUnicodeText);
        break;
      case kMLTE:
        EXPECT_EQ(info.kind, kControlKindUserPane);
        break;
      case kTextView:
        // For both scrolling kinds the widget's own control is the scroll view; the text sits in
        // the inner view, which has to be inspected separately.
        EXPECT_EQ(info.kind, kControlKindHIScrollView);
        EXPECT_EQ(user::InspectControl(field->GetInnerView()).kind, kControlKindHITextView);
        break;
      case kBox:
        EXPECT_EQ(info.kind, kControlKindHIScrollView);
        EXPECT_TRUE(HIObjectIsOfClass(field->GetInnerView(), GetScrollingTextBoxClass()));
        break;
    }
    if (c.kind == kBox || c.kind == kTextView) {
      // The inner view carries the widget's ids.
      EXPECT_EQ(user::InspectControl(field->GetInnerView()).id.id, 5);
      EXPECT_EQ(user::InspectControl(field->GetInnerView()).commandID, 5u);
    }
    Dispose(h);
  }
}

// The boxes are all 100 wide. The plain control loses 3 on each side and is 94 by 16. The MLTE
// pane starts 5 further left and is 94 + 5 + 5 = 104 wide, so it reaches 2 past the box on both
// sides.
TEST_F(EditTextTest, FrameIsInsetFromTheLaidOutBox) {
  _opaque_tolv_ref* h = BuildOn(0x1025,
                                "edit_text(view_id: 5, width: 100);"
                                "edit_text(view_id: 6, width: 100, v_scroller: true);"
                                "edit_text(view_id: 7, width: 100, check_box_aware: true);");
  const user::ControlInfo plain = Info(h, 5);
  EXPECT_EQ(plain.frame.right - plain.frame.left, 94);
  EXPECT_EQ(plain.frame.bottom - plain.frame.top, 22 - 6);
  const user::ControlInfo pane = Info(h, 6);
  EXPECT_EQ(pane.frame.right - pane.frame.left, 104);
  EXPECT_EQ(pane.frame.left, plain.frame.left - 5);
  // A check-box-aware field leaves room for its check box on the left.
  const user::ControlInfo aware = Info(h, 7);
  EXPECT_EQ(aware.frame.left, plain.frame.left + 30);
  EXPECT_EQ(aware.frame.right, plain.frame.right);
}

// Takes the plain field from empty through typed and replaced text back to empty. Setting null
// text must read back as the key with no text and not as a missing key, which is what a locked
// field gives.
TEST_F(EditTextTest, TypedTextIsReadBackAsUTF8) {
  _opaque_tolv_ref* h = BuildIn("edit_text(view_id: 5, width: 200);");
  EXPECT_EQ(StringOf(h, 5), "<null>") << "an empty field reports the key with no text";
  ClickInto(h, 5);
  const std::string typed = std::string("na\xC3\xAFve \xE2\x82\xAC ") + kEmoji;
  ASSERT_EQ(user::Type(fWindow, typed), noErr);
  EXPECT_EQ(StringOf(h, 5), typed);
  SetString(h, 5, "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(StringOf(h, 5), "\xE4\xB8\xAD\xE6\x96\x87");
  SetString(h, 5, nullptr);
  EXPECT_EQ(StringOf(h, 5), "<null>");
}

TEST_F(EditTextTest, EveryKindTakesAndGivesUTF8) {
  const std::string text = std::string("caf\xC3\xA9 ") + kEmoji;
  // With a scroller, 0x1039 yields the text view and 0x1025 the MLTE field; the plain field has
  // its round trip in the test above.
  for (SInt32 version : {0x1039, 0x1025}) {
    SCOPED_TRACE(version);
    _opaque_tolv_ref* h = BuildOn(version, "edit_text(view_id: 5, width: 200, v_scroller: true);");
    SetString(h, 5, text.c_str());
    EXPECT_EQ(StringOf(h, 5), text);
    Dispose(h);
  }
}

// The limit of 5 counts UTF-16 units. A key is judged by the length the text would have after it,
// so a full field still accepts one that replaces a selection.
TEST_F(EditTextTest, ACharacterLimitSwallowsKeysPastItWithoutABeep) {
  _opaque_tolv_ref* h = BuildIn("edit_text(view_id: 5, width: 200, max_chars: 5);");
  ClickInto(h, 5);
  ASSERT_EQ(user::Type(fWindow, "abcde"), noErr);
  const unsigned long beeps = user::BeepCount();
  struct Key {
    const char* utf8;
    const char* after;
  };
  // Non-ASCII and characters outside the Basic Multilingual Plane count too.
  const Key refused[] = {{"f", "abcde"}, {"\xC3\xA9", "abcde"}, {kEmoji, "abcde"}};
  for (const Key& k : refused) {
    ASSERT_EQ(user::Type(fWindow, k.utf8), noErr);
    EXPECT_EQ(StringOf(h, 5), k.after) << k.utf8;
  }
  EXPECT_EQ(user::BeepCount(), beeps);
  // A held key repeats, and the repeats are refused as well.
  EventRef repeat = nullptr;
  CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyRepeat, 0, 0, &repeat);
  const char letter = 'g';
  const UInt32 none = 0;
  const char16_t unit = u'g';
  SetEventParameter(repeat, kEventParamKeyMacCharCodes, typeChar, 1, &letter);
  SetEventParameter(repeat, kEventParamKeyModifiers, typeUInt32, sizeof(none), &none);
  SetEventParameter(repeat, kEventParamKeyUnicodes, typeUnicodeText, sizeof(unit), &unit);
  SetEventParameter(repeat, kEventParamWindowRef, typeWindowRef, sizeof(fWindow), &fWindow);
  // noErr together with the unchanged text below shows that the repeat was consumed and not
  // inserted.
  EXPECT_EQ(SendEventToEventTarget(repeat, GetControlEventTarget(Info(h, 5).control)), noErr);
  ReleaseEvent(repeat);
  EXPECT_EQ(StringOf(h, 5), "abcde");
  // Editing keys, command keys and a key that replaces a selection pass.
  ASSERT_EQ(user::PressKey(fWindow, user::kKeyDelete, 8), noErr);
  EXPECT_EQ(StringOf(h, 5), "abcd");
  // Fills the field to 5 again, so that Z is accepted only because command-A has selected what it
  // replaces.
  ASSERT_EQ(user::Type(fWindow, "e"), noErr);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'a', cmdKey), noErr);
  ASSERT_EQ(user::Type(fWindow, "Z"), noErr);
  EXPECT_EQ(StringOf(h, 5), "Z");
  // One unit short of the limit, a character of two units does not fit.
  ASSERT_EQ(user::Type(fWindow, "123"), noErr);
  ASSERT_EQ(user::Type(fWindow, kEmoji), noErr);
  EXPECT_EQ(StringOf(h, 5), "Z123");
}

// A paste keeps its start instead of being refused. After abcd the cut at 5 units would fall
// inside the surrogate pair, so it moves back to 4; of three emoji, 6 units in all, two stay.
TEST_F(EditTextTest, APasteIsCutBackToTheLimitAtACharacterBoundary) {
  _opaque_tolv_ref* h = BuildIn("edit_text(view_id: 5, width: 200, max_chars: 5);");
  ClickInto(h, 5);
  struct Case {
    std::string pasted;
    std::string kept;
  };
  const Case cases[] = {
      {"123456789", "12345"},
      {"abc", "abc"},
      {std::string("abcd") + kEmoji, "abcd"},
      {std::string(kEmoji) + kEmoji + kEmoji, std::string(kEmoji) + kEmoji},
  };
  for (const Case& c : cases) {
    // Empties the field between cases, so each paste has the full 5 units of room.
    SetString(h, 5, "");
    ASSERT_EQ(user::Paste(fWindow, c.pasted), noErr);
    EXPECT_EQ(StringOf(h, 5), c.kept) << c.pasted;
  }
}

TEST_F(EditTextTest, APasswordFieldTakesKeysButNoPasteAndNeverShowsItsText) {
  _opaque_tolv_ref* h = BuildIn(
      "edit_text(view_id: 5, width: 200, password: true);"
      "edit_text(view_id: 6, width: 200, password: true, max_chars: 8);"
      "edit_text(view_id: 7, width: 200, password: true, v_scroller: true);");
  // Password alone, with a limit and with a scroller: the refusal of a paste must hold in all
  // three, and the scroller must not turn the field into a control that shows its text.
  for (uint16_t id : {5, 6, 7}) {
    SCOPED_TRACE(id);
    ClickInto(h, id);
    ASSERT_EQ(user::Type(fWindow, "s3cret"), noErr);
    const unsigned long beeps = user::BeepCount();
    for (EventModifiers modifiers : {EventModifiers{cmdKey}, EventModifiers(cmdKey | shiftKey)}) {
      // Each pass tries a paste through the helper and then a V key, with Command in the first
      // pass and Command-Shift in the second. Two refusals in each of two passes make the 4 beeps
      // expected below.
      user::Paste(fWindow, "pasted");
      user::PressKey(fWindow, 9, 'V', modifiers);
    }
    EXPECT_EQ(user::BeepCount(), beeps + 4);
    EXPECT_EQ(StringOf(h, id), "s3cret");
    EXPECT_EQ(Info(h, id).kind, kControlKindEditUnicodeText);
    for (const auto& op : user::DrawView(Info(h, id).control)) {
      EXPECT_EQ(op.text.find(u"s3cret"), std::u16string::npos);
    }
  }
}

TEST_F(EditTextTest, ALockedFieldTakesOnlySelectCopyAndArrowsAndReportsNothing) {
  _opaque_tolv_ref* h = BuildIn("edit_text(view_id: 5, width: 200, locked: true);");
  // The lock stops the user, not the program: the value set here is accepted and must survive
  // every key below.
  SetString(h, 5, "frozen");
  ClickInto(h, 5);
  EXPECT_TRUE(Info(h, 5).active) << "locked only by its view, the field stays enabled";
  struct Key {
    UniChar charCode;
    EventModifiers modifiers;
    bool passes;
  };
  // Character codes 28 to 31 are the four arrows and 8 is backspace. Order matters: command-A must
  // come before command-C, since the clipboard check after the loop expects the whole text.
  const Key keys[] = {
      {'a', cmdKey, true}, {'c', cmdKey, true},  {28, 0, true},   {29, 0, true},
      {30, 0, true},       {31, 0, true},        {'x', 0, false}, {'v', cmdKey, false},
      {8, 0, false},       {'x', cmdKey, false},
  };
  for (const Key& k : keys) {
    const unsigned long beeps = user::BeepCount();
    user::PressKey(fWindow, 0, k.charCode, k.modifiers);
    EXPECT_EQ(user::BeepCount(), beeps + (k.passes ? 0 : 1)) << k.charCode;
    EXPECT_EQ(Shown(h, 5), "frozen");
  }
  EXPECT_EQ(user::ClipboardText(), u"frozen") << "command-A then command-C copied it";
  EXPECT_EQ(StringOf(h, 5), "<none>");
}

// The dialog is built with flag 2 and the field is inactive, while a field locked by its own view
// stays active. Both still show their text and both leave the key out of the value.
TEST_F(EditTextTest, AFieldInReadOnlyModeIsShownDisabledAndReportsNothing) {
  _opaque_tolv_ref* h = BuildIn("edit_text(view_id: 5, width: 200);", 2);
  SetString(h, 5, "shown");
  EXPECT_FALSE(Info(h, 5).active);
  EXPECT_EQ(Shown(h, 5), "shown");
  EXPECT_EQ(StringOf(h, 5), "<none>");
}

// Entering text is not interrupted: the accented letters go in, and only the read raises the alert
// and withholds the value. The limit of 10 plays no part, as four typed characters and one pasted
// make 5 units.
TEST_F(EditTextTest, TheSevenBitCheckRunsWhenTheValueIsRead) {
  _opaque_tolv_ref* h =
      BuildIn("edit_text(view_id: 5, width: 200, seven_bit_ascii: true, max_chars: 10);");
  ClickInto(h, 5);
  ASSERT_EQ(user::Type(fWindow, "caf\xC3\xA9"), noErr);
  ASSERT_EQ(user::Paste(fWindow, "\xC3\xBC"), noErr);
  EXPECT_TRUE(user::AlertsShown().empty()) << "typing and pasting show no alert";
  EXPECT_EQ(StringOf(h, 5), "<none>");
  ASSERT_EQ(user::AlertsShown().size(), 1u);
  const user::AlertRecord& alert = user::AlertsShown()[0];
  EXPECT_EQ(alert.type, kAlertStopAlert);
  EXPECT_EQ(alert.error, "Please enter only 7-bit ASCII characters in this field.");
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK"}));
  SetString(h, 5, "plain ascii");
  EXPECT_EQ(StringOf(h, 5), "plain ascii");
  EXPECT_EQ(user::AlertsShown().size(), 1u);
}

TEST_F(EditTextTest, ACheckBoxAwareFieldIsSilentWhileItsCheckBoxIsOff) {
  // A plain field and a text view alike.
  _opaque_tolv_ref* h = BuildIn(
      "edit_text(view_id: 5, width: 200, check_box_aware: true);"
      "edit_text(view_id: 6, width: 200, height: 50, check_box_aware: true, v_scroller: true);");
  for (uint16_t id : {5, 6}) {
    SCOPED_TRACE(id);
    SetString(h, id, "value");
    // The check box starts off. With the flag set the key is left out, while without it the same
    // field gives its text, so the value is withheld and not lost.
    EXPECT_EQ(StringOf(h, id, true), "<none>");
    EXPECT_EQ(StringOf(h, id, false), "value");
    CTolvDialog::SetSubWidgetCheckBoxValue(h, id, true);
    EXPECT_EQ(StringOf(h, id, true), "value");
  }
}

// A locked scroller gets no check box even though its view asks for one, and the created callback
// receives a null sub-control.
TEST_F(EditTextTest, ALockedScrollerIsAScrollingTextBoxThatKeysAndScrollToMove) {
  _opaque_tolv_ref* h = BuildIn(
      "edit_text(view_id: 5, width: 200, height: 40, v_scroller: true, locked: true,"
      "  check_box_aware: true);");
  CVroEditText* field = Field(h, 5);
  ASSERT_TRUE(field->UsesScrollingBox());
  EXPECT_EQ(Info(h, 5).children.size(), 1u) << "no check box beside the box";
  EXPECT_EQ(CallsOf(kTolvCallbackControlCreated)[0].subControl, nullptr);
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "line " + std::to_string(i) + "\n";
  SetString(h, 5, lines.c_str());
  ControlRef scroll = Info(h, 5).control;
  HIScrollViewInfo info{};
  HIScrollViewGetInfo(scroll, &info);
  EXPECT_GT(info.imageSize.height, info.viewSize.height);
  ASSERT_EQ(user::ScrollTo(scroll, CGPointMake(0, 100)), noErr);
  HIScrollViewGetInfo(scroll, &info);
  EXPECT_EQ(info.origin.y, 100);
  // Nothing has been clicked in this test, so Tab gives the box the focus before Home is sent.
  // Home then takes the origin from 100 back to 0.
  ASSERT_EQ(user::PressKey(fWindow, user::kKeyTab, '\t'), noErr);
  ASSERT_EQ(user::PressKey(fWindow, 0x73, 1), noErr);  // Home
  HIScrollViewGetInfo(scroll, &info);
  EXPECT_EQ(info.origin.y, 0);
  EXPECT_EQ(StringOf(h, 5), "<none>");
}

// Tab leaves the field and puts no character into its text. The typed newline comes back as a
// carriage return, so code that splits the value into lines must expect that.
TEST_F(EditTextTest, AMultiLineFieldMovesTheFocusOnTab) {
  _opaque_tolv_ref* h = BuildOn(0x1025,
                                "edit_text(view_id: 5, width: 200, height: 60, v_scroller: true);"
                                "edit_text(view_id: 6, width: 200);");
  ClickInto(h, 5);
  ASSERT_EQ(user::Type(fWindow, "first\nsecond"), noErr);
  ASSERT_EQ(user::PressKey(fWindow, user::kKeyTab, '\t'), noErr);
  ASSERT_EQ(user::Type(fWindow, "next"), noErr);
  EXPECT_EQ(StringOf(h, 5), "first\rsecond");
  EXPECT_EQ(StringOf(h, 6), "next");
}

TEST_F(EditTextTest, ATextViewFieldIsTypedIntoAndScrolledToTheTopWhenSet) {
  _opaque_tolv_ref* h = BuildIn("edit_text(view_id: 5, width: 200, height: 60, v_scroller: true);");
  CVroEditText* field = Field(h, 5);
  ASSERT_TRUE(field->UsesTextView());
  // Clicks the inner text view, because the platform control that ClickInto would hit is the
  // surrounding scroll view.
  ASSERT_EQ(user::Click(field->GetInnerView()), noErr);
  ASSERT_EQ(user::Type(fWindow, "typed"), noErr);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'a', cmdKey), noErr);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'c', cmdKey), noErr);
  EXPECT_EQ(user::ClipboardText(), u"typed");
  EXPECT_EQ(StringOf(h, 5), "typed");
  SetString(h, 5, "set");
  HIScrollViewInfo info{};
  HIScrollViewGetInfo(Info(h, 5).control, &info);
  EXPECT_EQ(info.origin.y, 0);
  EXPECT_EQ(StringOf(h, 5), "set");
}

// Sets up one text view of 20 lines in a field 100 high, so there is something to scroll, and
// keeps window coordinates for probing its bar. A failed ASSERT in SetUp skips the test body.
class TextViewScrollTest : public EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    fDialog = BuildIn("edit_text(view_id: 5, width: 200, height: 100, v_scroller: true);");
    ASSERT_TRUE(Field(fDialog, 5)->UsesTextView());
    fScroll = Info(fDialog, 5).control;
    const Rect r = Info(fDialog, 5).windowFrame;
    fBarX = SInt16(r.right - kScrollBarWidth / 2);
    fTop = r.top;
    fBottom = r.bottom;
    // No newline follows the last line; one there would add a line and upset the exact image
    // height checked below.
    std::string lines = "line 1";
    for (int i = 2; i <= 20; ++i) lines += "\nline " + std::to_string(i);
    SetString(fDialog, 5, lines.c_str());
  }

  HIScrollViewInfo ScrollInfo() const {
    HIScrollViewInfo info{};
    HIScrollViewGetInfo(fScroll, &info);
    return info;
  }
  // Point takes the vertical coordinate first. The lookup must also return the scroll view itself,
  // so a probe that misses the bar fails here.
  ControlPartCode PartAt(SInt16 v) const {
    ControlPartCode part = kControlNoPart;
    EXPECT_EQ(FindControlUnderMouse(Point{v, fBarX}, fWindow, &part), fScroll);
    return part;
  }
  // The text view's own origin, which the painter draws its text from.
  CGFloat TextOrigin() const {
    CGRect bounds{};
    HIViewGetBounds(Field(fDialog, 5)->GetInnerView(), &bounds);
    return bounds.origin.y;
  }

  _opaque_tolv_ref* fDialog = nullptr;
  ControlRef fScroll = nullptr;
  SInt16 fBarX = 0;
  SInt16 fTop = 0;
  SInt16 fBottom = 0;
};

TEST_F(TextViewScrollTest, ItsBarShowsAThumbForTheLinesThatDoNotFit) {
  const HIScrollViewInfo info = ScrollInfo();
  EXPECT_EQ(info.viewSize.height, fBottom - fTop);
  EXPECT_GT(info.lineSize.height, 0);
  // Twenty lines between the insets of two above and below.
  EXPECT_EQ(info.imageSize.height, 20 * info.lineSize.height + 4);
  EXPECT_EQ(info.origin.y, 0);
  // Below the up arrow: the thumb at the top of the track, then the bare track.
  const SInt16 thumbV = SInt16(fTop + 15 + 4);
  // Both probes stay 4 pixels clear of the 15-pixel arrows: 19 below the top edge is on the thumb,
  // 19 above the bottom edge is past it.
  const SInt16 trackV = SInt16(fBottom - 15 - 4);
  EXPECT_EQ(PartAt(thumbV), kControlIndicatorPart);
  EXPECT_EQ(PartAt(trackV), kControlPageDownPart);
  const user::WindowPixels pixels = user::PaintWindowPixels(fWindow);
  EXPECT_LT(pixels.At(fBarX, thumbV) & 0xFF, (pixels.At(fBarX, trackV) & 0xFF) - 40)
      << "the thumb is painted darker than the track";
}

TEST_F(TextViewScrollTest, ClicksOnTheBarScrollTheText) {
  const CGFloat line = ScrollInfo().lineSize.height;
  const CGFloat page = ScrollInfo().viewSize.height;
  const CGFloat end = ScrollInfo().imageSize.height - page;
  const user::WindowPixels atTop = user::PaintWindowPixels(fWindow);
  // Each click starts from where the one before it left the text, so the rows cannot be reordered.
  // The origins run line, 2 * line, line, line + page, then the end in place of line + 2 * page,
  // then one page back.
  const struct {
    SInt16 v;
    ControlPartCode part;
    CGFloat origin;
  } clicks[] = {
      {SInt16(fBottom - 7), kControlDownButtonPart, line},
      {SInt16(fBottom - 7), kControlDownButtonPart, 2 * line},
      {SInt16(fTop + 7), kControlUpButtonPart, line},
      {SInt16(fBottom - 15 - 2), kControlPageDownPart, line + page},
      {SInt16(fBottom - 15 - 2), kControlPageDownPart, end},  // no farther than the end
      {SInt16(fTop + 15 + 2), kControlPageUpPart, end - page},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.origin);
    EXPECT_EQ(PartAt(c.v), c.part);
    ASSERT_EQ(user::ClickAt(fWindow, Point{c.v, fBarX}), noErr);
    EXPECT_EQ(ScrollInfo().origin.y, c.origin);
    EXPECT_EQ(TextOrigin(), c.origin) << "the text view scrolled with its bar";
  }
  // The text shows other lines: its painted pixels are not those at the top.
  const user::WindowPixels scrolled = user::PaintWindowPixels(fWindow);
  const Rect r = Info(fDialog, 5).windowFrame;
  int changed = 0;
  // Leaves out a border of 2 pixels and the bar itself, so the moved thumb adds nothing to the
  // count.
  for (int y = r.top + 2; y < r.bottom - 2; ++y) {
    for (int x = r.left + 2; x < r.right - kScrollBarWidth; ++x) {
      changed += atTop.At(x, y) != scrolled.At(x, y);
    }
  }
  EXPECT_GT(changed, 100);
}

TEST_F(TextViewScrollTest, TypedLinesGrowTheImageAndMoveTheThumb) {
  const HIScrollViewInfo before = ScrollInfo();
  ASSERT_EQ(user::Click(Field(fDialog, 5)->GetInnerView()), noErr);
  // Taken after the click, so a repaint that the click asks for is not credited to the typing.
  const unsigned long marks = user::NeedsDisplayCount(fScroll);
  ASSERT_EQ(user::Type(fWindow, "\nmore\nlines"), noErr);
  const HIScrollViewInfo after = ScrollInfo();
  // Two newlines add two lines wherever the click put the caret.
  EXPECT_EQ(after.imageSize.height, before.imageSize.height + 2 * before.lineSize.height);
  EXPECT_GT(user::NeedsDisplayCount(fScroll), marks) << "the thumb is painted again";
}

}  // namespace
}  // namespace velto::tolv
