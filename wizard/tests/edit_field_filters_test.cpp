// The character-limit filters on an edit field, driven as a user types and pastes.
#include <gtest/gtest.h>

#include <string>

#include "layout/dialog/tolv_dialog.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/system_testing.h"
#include "platform/testing/user.h"
#include "wizard/control_filter_function.h"
#include "wizard/tolv_helper.h"

namespace velto {
namespace {

namespace user = velto::platform::testing;
using tolv::CTolvDialog;

// Gives a test a focused, empty edit field with both filters installed and a limit of 40. The
// limit and the dialog reference are static members of ControlFilterFunction, so SetUp and
// TearDown both put them back; otherwise one test's values would reach the next.
class EditFieldFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    TolvHelper::InitTolvLib();
    ControlFilterFunction::SetCharLimit(40);
    ControlFilterFunction::_dlgRef = nullptr;
    const Rect bounds{100, 100, 300, 400};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &fWindow), noErr);
    const Rect field{10, 10, 32, 300};
    ASSERT_EQ(CreateEditUnicodeTextControl(fWindow, &field, CFSTR(""), false, nullptr, &fField),
              noErr);
    ControlKeyFilterUPP filter = ControlFilterFunction::CharCountFilter;
    SetControlData(fField, 0, kControlEditTextKeyFilterTag, sizeof(filter), &filter);
    ControlEditTextValidationUPP validation = ControlFilterFunction::SimplePasteFilter;
    SetControlData(fField, 0, kControlEditTextValidationProcTag, sizeof(validation), &validation);
    ShowWindow(fWindow);
    // Type and Paste are given only the window, so the keys reach this field through the focus.
    SetKeyboardFocus(fWindow, fField, kControlEditTextPart);
  }
  void TearDown() override {
    // Cleared before the dialog is disposed of, so the filters are not left with a reference to a
    // dead dialog.
    ControlFilterFunction::_dlgRef = nullptr;
    ControlFilterFunction::SetCharLimit(40);
    if (fDialog) CTolvDialog::Dispose(fDialog);
    user::Reset();
  }

  // Writes past the filters, which lets a test start with more text than the limit allows. The
  // selection goes in after the text because its offsets count in the new text; equal offsets are
  // a bare caret.
  void SetText(const std::string& text, SInt16 selStart, SInt16 selEnd) {
    SetControlData(fField, 0, kControlEditTextTextTag, static_cast<Size>(text.size()), text.data());
    const ControlEditTextSelectionRec selection{selStart, selEnd};
    SetControlData(fField, 0, kControlEditTextSelectionTag, sizeof(selection), &selection);
  }
  std::string Text() { return user::InspectControl(fField).text; }

  // A dialog for the filters to notify.
  void Notify() {
    tolv::TolvDialogInitRecord record{nullptr, 0, nullptr, nullptr, nullptr};
    fDialog = CTolvDialog::Make(&record);
    ControlFilterFunction::_dlgRef = fDialog;
  }

  WindowRef fWindow = nullptr;
  ControlRef fField = nullptr;
  tolv::_opaque_tolv_ref* fDialog = nullptr;
};

TEST_F(EditFieldFiltersTest, TypingStopsAtTheLimitUnlessASelectionIsReplaced) {
  struct Case {
    size_t length;
    SInt16 selStart, selEnd;
    bool passes;
  };
  // With the limit at 40, a text of 39 has room for one more and a text of 40 with a caret has
  // none. With offsets 3 to 5 selected, 40 loses two characters and gains one, giving 39, so the
  // key passes.
  const Case cases[] = {{39, 39, 39, true}, {40, 40, 40, false}, {40, 3, 5, true}, {0, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SetText(std::string(c.length, 'a'), c.selStart, c.selEnd);
    const unsigned long beeps = user::BeepCount();
    EXPECT_EQ(user::Type(fWindow, "z"), noErr);
    const std::string text = Text();
    EXPECT_EQ(text.find('z') != std::string::npos, c.passes);
    // BeepCount keeps growing across the cases, so the difference is compared: one beep for a
    // refused key, none for a passed one.
    EXPECT_EQ(user::BeepCount() - beeps, c.passes ? 0u : 1u);
  }
}

TEST_F(EditFieldFiltersTest, OnlyEditingAndMovingKeysPassAtTheLimit) {
  // A full field with a bare caret: here the verdict depends on the character code alone, while
  // the key code and the modifiers stay 0.
  SetText(std::string(40, 'a'), 40, 40);
  const SInt16 passing[] = {3, 8, 9, 13, 27, 28, 29, 30, 31, 127};
  const SInt16 refused[] = {1, 4, 11, 12, 16, 'x', ' '};
  auto filter = [&](SInt16 code) {
    SInt16 key = 0;
    SInt16 ch = code;
    EventModifiers mods = 0;
    return ControlFilterFunction::CharCountFilter(fField, &key, &ch, &mods);
  };
  for (SInt16 code : passing) EXPECT_EQ(filter(code), kControlKeyFilterPassKey) << code;
  const unsigned long beeps = user::BeepCount();
  for (SInt16 code : refused) EXPECT_EQ(filter(code), kControlKeyFilterBlockKey) << code;
  EXPECT_EQ(user::BeepCount() - beeps, sizeof(refused) / sizeof(refused[0]));
}

TEST_F(EditFieldFiltersTest, TextAlreadyBeyondTheLimitIsCutWhenAKeyComes) {
  for (long limit : {40L, 100L}) {
    SCOPED_TRACE(limit);
    ControlFilterFunction::SetCharLimit(limit);
    std::string long_text;
    // Gives 70 and 130 characters. The running alphabet makes positions visible, so a cut at the
    // front would not match the expected first 40 or 100.
    for (long i = 0; i < limit + 30; ++i) long_text.push_back(static_cast<char>('a' + i % 26));
    SetText(long_text, 0, 0);
    SInt16 key = 0;
    SInt16 ch = 'q';
    EventModifiers mods = 0;
    EXPECT_EQ(ControlFilterFunction::CharCountFilter(fField, &key, &ch, &mods),
              kControlKeyFilterBlockKey);
    EXPECT_EQ(Text(), long_text.substr(0, static_cast<size_t>(limit)));
  }
}

TEST_F(EditFieldFiltersTest, PastingBeyondTheLimitKeepsTheFirstCharacters) {
  const std::string fifty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  ASSERT_EQ(fifty.size(), 50u);
  EXPECT_EQ(user::Paste(fWindow, fifty), noErr);
  EXPECT_EQ(Text(), fifty.substr(0, 40));

  // Longer than any fixed buffer would hold.
  SetText("", 0, 0);
  // The field was emptied first, because the 40 characters left by the first paste would take up
  // room. Of the 400 pasted now, 300 stay.
  ControlFilterFunction::SetCharLimit(300);
  const std::string big(400, 'k');
  EXPECT_EQ(user::Paste(fWindow, big), noErr);
  EXPECT_EQ(Text(), std::string(300, 'k'));
}

TEST_F(EditFieldFiltersTest, EveryFilterCallNotifiesTheDialogWhenOneIsSet) {
  SetText("abc", 3, 3);
  SInt16 key = 0;
  SInt16 ch = 8;
  EventModifiers mods = 0;
  ControlFilterFunction::CharCountFilter(fField, &key, &ch, &mods);
  ControlFilterFunction::SimplePasteFilter(fField);
  EXPECT_TRUE(user::Queue().empty());

  // Without a dialog the two calls above queued nothing. Now two key calls and one paste check
  // give three events, though the text is far below the limit: the notice does not depend on a
  // refusal.
  Notify();
  ControlFilterFunction::CharCountFilter(fField, &key, &ch, &mods);
  ch = 'x';
  ControlFilterFunction::CharCountFilter(fField, &key, &ch, &mods);
  ControlFilterFunction::SimplePasteFilter(fField);
  const auto queue = user::Queue();
  ASSERT_EQ(queue.size(), 3u);
  for (const auto& event : queue) {
    EXPECT_EQ(event.eventClass, kEventClassCommand);
    EXPECT_EQ(event.eventKind, kEventCommandProcess);
    EXPECT_EQ(event.commandID, 3611u);
  }
}

TEST_F(EditFieldFiltersTest, APersonTypingAndPastingTellsTheDialogEachTime) {
  Notify();
  ASSERT_EQ(user::Type(fWindow, "ab"), noErr);
  ASSERT_EQ(user::Paste(fWindow, "cd"), noErr);
  EXPECT_EQ(Text(), "abcd");
  // No event loop runs here, so the posted commands stay in the queue to be counted.
  const auto queue = user::Queue();
  // Each of the three keys (the paste's command-V too) passes the key filter; the paste
  // then passes the validation as well.
  ASSERT_EQ(queue.size(), 4u);
  for (const auto& event : queue) {
    EXPECT_EQ(event.eventClass, kEventClassCommand);
    EXPECT_EQ(event.commandID, 3611u);
    EXPECT_EQ(event.postTarget, nullptr) << "the dialog has no window of its own";
  }
}

}  // namespace
}  // namespace velto
