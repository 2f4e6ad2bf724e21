// The widget-class registry: which names make which widgets, and how registration,
// aliases and resets change that.
#include <gtest/gtest.h>

#include "layout/dialog/tolv_dialog.h"
#include "layout/widgets/vro_box.h"
#include "layout/widgets/vro_button.h"
#include "layout/widgets/vro_empty.h"
#include "layout/widgets/vro_range_controls.h"
#include "layout/widgets/vro_registrar.h"
#include "layout/widgets/vro_simple_controls.h"

namespace velto::tolv {
namespace {

// The class table is static, so a name registered in one test would be seen by the next. Resetting
// on both sides gives every test the built-in names alone and leaves them for other suites.
class WidgetRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { CTolvDialog::ResetWidgetAliases(); }
  void TearDown() override { CTolvDialog::ResetWidgetAliases(); }

  static std::size_t EntryCount() {
    std::size_t count = 0;
    for (auto it = UVroRegistrar::GetClassTable().begin();
         it != UVroRegistrar::GetClassTable().end(); ++it) {
      ++count;
    }
    return count;
  }
};

// A make function with an address of its own, so a test can tell by comparing pointers whether a
// name was redirected.
CVroBox* MakeOther() {
  return new CVroSeparator;
}

TEST_F(WidgetRegistryTest, EveryBuiltInNameIsRegistered) {
  const char* const names[] = {
      "dialog",      "button",           "radio",    "check_box",    "radio_group", "edit_text",
      "edit_number", "cluster",          "slider",   "separator",    "picture",     "icon",
      "static_text", "static_text_enum", "popup",    "button_popup", "list_box",    "table",
      "scroller",    "progress_bar",     "tab_group"};
  for (const char* name : names) EXPECT_TRUE(UVroRegistrar::IsClassRegistered(name)) << name;
  // The count catches a built-in name added without being listed here: 21 names, 21 entries.
  EXPECT_EQ(EntryCount(), std::size(names));
  // Names without an entry get the empty widget's make function instead of null. The lookup minds
  // case, so "Button" is not "button".
  for (const char* name : {"group", "popup_cluster", "Button", ""}) {
    EXPECT_FALSE(UVroRegistrar::IsClassRegistered(name)) << name;
    EXPECT_EQ(UVroRegistrar::GetMakeFunction(name), &CVroEmpty::Make) << name;
  }
}

TEST_F(WidgetRegistryTest, MakeFunctionsMakeTheirClassesAndTableIsAListBox) {
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("table"), UVroRegistrar::GetMakeFunction("list_box"));
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("button"), &CVroButton::Make);
  std::unique_ptr<CVroBox> slider(UVroRegistrar::GetMakeFunction("slider")());
  EXPECT_NE(dynamic_cast<CVroSlider*>(slider.get()), nullptr);
  EXPECT_TRUE(slider->IsLockDisable());
  std::unique_ptr<CVroBox> button(UVroRegistrar::GetMakeFunction("button")());
  EXPECT_FALSE(button->IsLockDisable());
  EXPECT_TRUE(button->IsVisible());
  EXPECT_TRUE(button->IsEnabled());
  EXPECT_EQ(button->GetSubViewId(), 0);
}

TEST_F(WidgetRegistryTest, RegisteringAgainReplacesAndUnregisteringKeeps) {
  UVroRegistrar::RegisterClass("mine", &CVroButton::Make);
  UVroRegistrar::RegisterClass("mine", &MakeOther);
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("mine"), &MakeOther);
  // Unregistering leaves the entry in place; ResetWidgetAliases is what takes added names out.
  UVroRegistrar::UnregisterClass("mine");
  EXPECT_TRUE(UVroRegistrar::IsClassRegistered("mine"));
}

TEST_F(WidgetRegistryTest, RegisteringTheBuiltInsRestoresRedirectedNamesOnly) {
  UVroRegistrar::RegisterClass("button", &MakeOther);
  UVroRegistrar::RegisterClass("mine", &MakeOther);
  RegisterVroClasses();
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("button"), &CVroButton::Make);
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("mine"), &MakeOther);
  // Leaves even the built-in names without an entry until the reset in TearDown registers them
  // again.
  UVroRegistrar::DisposeClassTable();
  EXPECT_EQ(EntryCount(), 0u);
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("button"), &CVroEmpty::Make);
}

TEST_F(WidgetRegistryTest, AliasesShareAClassUntilReset) {
  CTolvDialog::AliasVroWidget("button", "push", false);
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("push"), &CVroButton::Make);
  EXPECT_TRUE(CTolvDialog::AreWidgetsAliasedTogether("button", "push"));
  // Aliased together means having the same make function, so these two built-in names qualify
  // without a call to AliasVroWidget.
  EXPECT_TRUE(CTolvDialog::AreWidgetsAliasedTogether("table", "list_box"));
  EXPECT_FALSE(CTolvDialog::AreWidgetsAliasedTogether("button", "radio"));

  try {
    CTolvDialog::AliasVroWidget("button", "push", false);
    FAIL() << "alias replaced";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "There is already an entry for this alias. Alias failed.");
  }
  // With true as the last argument the existing entry is replaced: "push" moves from the button's
  // class to the radio's.
  CTolvDialog::AliasVroWidget("radio", "push", true);
  EXPECT_TRUE(CTolvDialog::AreWidgetsAliasedTogether("radio", "push"));
  try {
    // An alias needs a registered original; the failed call must not leave an entry for "other"
    // behind.
    CTolvDialog::AliasVroWidget("no_such_widget", "other", false);
    FAIL() << "alias of nothing";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "The original widget you would like to alias could not be found. Alias failed.");
  }
  EXPECT_FALSE(UVroRegistrar::IsClassRegistered("other"));

  CTolvDialog::ResetWidgetAliases();
  EXPECT_FALSE(UVroRegistrar::IsClassRegistered("push"));
  EXPECT_FALSE(CTolvDialog::AreWidgetsAliasedTogether("button", "push"));
}

TEST_F(WidgetRegistryTest, NamesNobodyRegisteredAreNeverAliasedTogether) {
  // Both names fall back to the empty widget's make function, but equal fallbacks do not count:
  // each name must have an entry. That is why "group" is not even aliased with itself.
  EXPECT_FALSE(CTolvDialog::AreWidgetsAliasedTogether("group", "popup_cluster"));
  EXPECT_FALSE(CTolvDialog::AreWidgetsAliasedTogether("group", "group"));
  EXPECT_FALSE(CTolvDialog::AreWidgetsAliasedTogether("group", "button"));
  EXPECT_FALSE(CTolvDialog::AreWidgetsAliasedTogether(nullptr, "button"));
  EXPECT_TRUE(CTolvDialog::AreWidgetsAliasedTogether("button", "button"));
}

TEST_F(WidgetRegistryTest, ReadOnlyModeRebindsEveryNameOfTheEditFieldClass) {
  UVroRegistrar::RegisterClass("edit_text", &MakeOther);
  UVroRegistrar::RegisterClass("field", &MakeOther);
  UVroRegistrar::RegisterClass("static_text", &CVroButton::Make);
  TolvDialogInitRecord record{nullptr, 0, nullptr, nullptr, nullptr};
  CTolvInternal dialog(&record);
  // Every name bound to the make function of "edit_text", here MakeOther, is bound to that of
  // "static_text", here the button's.
  dialog.MakeVroReadOnly();
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("edit_text"), &CVroButton::Make);
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("field"), &CVroButton::Make);
  // Names are matched by make function, not by the class made: MakeOther also makes a
  // CVroSeparator, yet "separator" keeps its entry.
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("separator"), &CVroSeparator::Make);
}

}  // namespace
}  // namespace velto::tolv
