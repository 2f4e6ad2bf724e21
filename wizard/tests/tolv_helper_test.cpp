// The layout library shortcuts: localized strings, dictionary replacement that keeps the text
// exactly, widget values and commands posted to a dialog's window.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "layout/dialog/tolv_dialog.h"
#include "layout/text/platform_gates.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/user.h"
#include "wizard/tolv_helper.h"

namespace velto {
namespace {

namespace user = velto::platform::testing;
using tolv::CTolvDialog;

// The dictionary and the simulated user state are reached through static calls and would outlast a
// test, so SetUp resets them before it initialises the library and TearDown clears them again. A
// test that stores a dialog in fDialog leaves its disposal to TearDown.
class TolvHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    tolv::SpecificInitializeVro();
    tolv::ResetEventTypeSpecsForTesting();
    CTolvDialog::ClearDictionary();
    TolvHelper::InitTolvLib();
  }
  void TearDown() override {
    if (fDialog != nullptr) CTolvDialog::Dispose(fDialog);
    CTolvDialog::ClearDictionary();
    user::Reset();
  }

  // Keeps the dialog in fDialog, so a test calls this once: a second call would overwrite the
  // pointer that TearDown needs to dispose the first dialog. The window is returned unchecked, and
  // a null has to be caught by the test.
  WindowRef Build(const char* layout) {
    tolv::TolvDialogInitRecord record{nullptr, 0, nullptr, nullptr, nullptr};
    fDialog = CTolvDialog::Make(&record);
    CTolvDialog::AppendDefinition(fDialog, layout);
    return CTolvDialog::BuildDialog(fDialog, nullptr);
  }

  tolv::_opaque_tolv_ref* fDialog = nullptr;
};

TEST_F(TolvHelperTest, InitialisesTheLayoutLibraryOnce) {
  // SetUp has already made the first call, so this repeats it; both flags must still be set
  // afterwards.
  TolvHelper::InitTolvLib();
  EXPECT_TRUE(tolvlibInited);
  EXPECT_TRUE(tolv::gTolvIsInitialized);
}

TEST_F(TolvHelperTest, TwoIntegersFillTheirNumberedPlaces) {
  CTolvDialog::PopulateDictionary(std::list<std::string>{"$$$/t/two=^1 apples and ^0"});
  // The digit after the hat picks the argument, whatever its place in the text: ^0 takes 3 and ^1
  // takes 7, which gives "7 apples and 3". The x is a fallback that the dictionary entry
  // overrides; the next key has no entry, so its own text is filled in.
  EXPECT_EQ(TolvHelper::GetLocalizedStringWithTwoIntegers("$$$/t/two=x", 3, 7), "7 apples and 3");
  EXPECT_EQ(TolvHelper::GetLocalizedStringWithTwoIntegers("$$$/t/none=^0 of ^1", -1, 0), "-1 of 0");
  EXPECT_EQ(TolvHelper::GetLocalizedString("$$$/t/two=x"), "^1 apples and ^0");
}

TEST_F(TolvHelperTest, AReplacedKeyResolvesToExactlyTheTextOfTheLiteral) {
  const std::string texts[] = {
      "plain",
      "say \"hi\" now",
      "back\\slash and \\n and a last \\",
      "hat ^ and ^^ and ^Q and ^0",
      "two\nlines\r\nand more",
      "refs #{lt} #{endl} # {x} #",
      "\"",
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Drops the copy made for the previous text, which could otherwise answer the last lookup of
    // this round.
    CTolvDialog::ClearDictionary();
    // The source text goes in as a key of its own with escapes that give exactly `text`.
    std::string line = "$$$/t/source=";
    // Escaping goes character by character, so a backslash that was just added is not escaped a
    // second time. A hash sign is written by its character code, 23 in hex.
    for (char c : text) {
      if (c == '\n')
        line += "\\n";
      else if (c == '\r')
        line += "\\r";
      else if (c == '"')
        line += "\\\"";
      else if (c == '\\')
        line += "\\\\";
      else if (c == '^')
        line += "^^";
      else if (c == '#')
        line += "#{23}";
      else
        line += c;
    }
    CTolvDialog::PopulateDictionary(std::list<std::string>{line});
    // Proves the escapes first, so that a mismatch further down points at the replacement.
    ASSERT_EQ(CTolvDialog::ZStringLookup("$$$/t/source=x"), text);
    TolvHelper::ReplaceStringInZDictionary("$$$/t/copy", "$$$/t/source=x");
    EXPECT_EQ(CTolvDialog::ZStringLookup("$$$/t/copy=fallback"), text);
  }
}

TEST_F(TolvHelperTest, SetsWidgetValuesThroughTheDialog) {
  WindowRef window = Build(
      "dialog(view_id: 1) { check_box(name: 'c', view_id: 2); button(name: 'b', view_id: 3); }");
  ASSERT_NE(window, nullptr);
  TolvHelper::SetWidgetStringValue(fDialog, 3, "Renamed");
  EXPECT_EQ(user::InspectControl(CTolvDialog::GetPlatformControl(fDialog, 3)).title, "Renamed");
  // An id that names no widget changes nothing and does not fail.
  TolvHelper::SetTolvPopup(fDialog, 99, 2);
}

TEST_F(TolvHelperTest, PostsACommandForTheDialogsWindow) {
  WindowRef window = Build("dialog(view_id: 1) { button(name: 'b', view_id: 3); }");
  ASSERT_TRUE(TolvHelper::PostCommandToDialog(fDialog, 3611));
  const auto queue = user::Queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].eventClass, kEventClassCommand);
  EXPECT_EQ(queue[0].eventKind, kEventCommandProcess);
  EXPECT_EQ(queue[0].postTarget, GetWindowEventTarget(window));
  EXPECT_EQ(queue[0].commandID, 3611u);
}

TEST_F(TolvHelperTest, PostsTheCommandWithoutATargetWhenTheDialogHasNoWindow) {
  tolv::TolvDialogInitRecord record{nullptr, 0, nullptr, nullptr, nullptr};
  // Made but not built, so there is no window to aim at; the command must be queued all the same.
  fDialog = CTolvDialog::Make(&record);
  ASSERT_TRUE(TolvHelper::PostCommandToDialog(fDialog, 5));
  const auto queue = user::Queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].postTarget, nullptr);
  EXPECT_EQ(queue[0].commandID, 5u);
}

}  // namespace
}  // namespace velto
