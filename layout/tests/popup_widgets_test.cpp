// Pop-up menus and bevel buttons with menus as a dialog shows them and a user chooses from
// them.
#include <string>

#include "layout/tests/support/dialog_test_fixture.h"
#include "layout/widgets/vro_popup.h"
#include "platform/menus.h"
#include "platform/testing/window_picture.h"

#include <unistd.h>
#include <cstdio>

namespace velto::tolv {
namespace {

using test_support::DialogTest;
namespace user = velto::platform::testing;

// Fixture whose tests write only the widgets of a dialog. BuildIn wraps them in one, shows the
// window and returns the handle that the helpers take together with a view_id.
class PopupTest : public DialogTest {
 protected:
  void TearDown() override {
    // The base teardown has to come first, because the menu count is read after it: a menu still
    // alive at that point fails the test that made it.
    DialogTest::TearDown();
    EXPECT_EQ(user::LiveMenuCount(), 0u);
  }

  _opaque_tolv_ref* BuildIn(const std::string& body) {
    _opaque_tolv_ref* h = Build("dialog() { " + body + " }");
    ShowWindow(fWindow);
    return h;
  }

  static ControlRef Control(_opaque_tolv_ref* h, uint16_t id) {
    return CTolvDialog::GetPlatformControl(h, id);
  }
};

// Seven entries give five menu items: Apple{x} repeats a title and Date{a} repeats a value, so
// both are dropped. That leaves Apple at 1, Banana at 2, the separator at 3, Cherry at 4 and Dash
// at 5, the positions the tests below rely on.
constexpr const char* kFruit =
    "popup(view_id: 5, name: '$$$/t/n=Fruit', items: '$$$/t/fruit=Apple{a};Banana{b};-;"
    "Cherry{c};Apple{x};Date{a};Dash{-}');";

TEST_F(PopupTest, ShowsTheItemListAsMenuItemsWithSeparators) {
  _opaque_tolv_ref* h = BuildIn(kFruit);
  const user::ControlInfo info = Info(h, 5);
  EXPECT_EQ(info.kind, kControlKindPopupButton);
  EXPECT_EQ(info.menuItems, (std::vector<std::string>{"Apple", "Banana", "-", "Cherry", "Dash"}));
  EXPECT_EQ(info.minimum, 1);
  EXPECT_EQ(info.maximum, 5);
  EXPECT_EQ(info.value, 1);
  EXPECT_TRUE(info.active);
  MenuRef menu = GetControlPopupMenuHandle(Control(h, 5));
  MenuCommand command = 0;
  GetMenuItemCommandID(menu, 4, &command);
  EXPECT_EQ(command, 4u) << "separators take a command id too";
  URefCon refCon = nullptr;
  GetMenuItemRefCon(menu, 1, &refCon);
  EXPECT_EQ(refCon, Control(h, 5));
}

TEST_F(PopupTest, TheUserChoosesAndTheClientReadsTheValue) {
  _opaque_tolv_ref* h = BuildIn(kFruit);
  ControlRef popup = Control(h, 5);
  EXPECT_EQ(StringOf(h, 5), "a");
  ASSERT_EQ(user::ChooseMenuItem(popup, 4), noErr);
  EXPECT_EQ(Info(h, 5).value, 4);
  EXPECT_EQ(StringOf(h, 5), "c");
  // A separator cannot be chosen; the item of value "-" reports nothing.
  EXPECT_EQ(user::ChooseMenuItem(popup, 3), paramErr);
  // The menu has five items, so 9 lies past its end and is refused with the same error as the
  // separator.
  EXPECT_EQ(user::ChooseMenuItem(popup, 9), paramErr);
  ASSERT_EQ(user::ChooseMenuItem(popup, 5), noErr);
  EXPECT_EQ(StringOf(h, 5), "<none>");
  // A selected separator reports its marker.
  SetControl32BitValue(popup, 3);
  EXPECT_EQ(StringOf(h, 5), kMenuSeparatorValue);
}

TEST_F(PopupTest, SettingAValueSelectsItsItem) {
  _opaque_tolv_ref* h = BuildIn(kFruit);
  struct Step {
    const char* value;
    SInt32 selected;
  };
  // The steps run on one popup, so each starts from the selection before it. "-" leaves Banana
  // selected at 2, although item 5 has that value, while a value that no item has goes back to
  // item 1.
  const Step steps[] = {{"b", 2}, {"-", 2}, {"c", 4}, {"nothing has it", 1}, {nullptr, 1}};
  for (const Step& s : steps) {
    SetString(h, 5, s.value);
    EXPECT_EQ(Info(h, 5).value, s.selected) << (s.value ? s.value : "(absent)");
  }
}

TEST_F(PopupTest, WidthComesFromTheWidestItemUnlessGiven) {
  // "Alpha" is 36 pixels in the system font; the menu adds 16 of margins and 16 of marks.
  _opaque_tolv_ref* h = BuildIn(
      "popup(view_id: 5, items: '$$$/t/a=Alpha{a};Be{b}');"
      "popup(view_id: 6, items: '$$$/t/a=Alpha{a};Be{b}', no_check: true);"
      "popup(view_id: 7, items: '$$$/t/a=Alpha{a};Be{b}', width: 150, height: 30);");
  auto width = [](const user::ControlInfo& info) { return info.frame.right - info.frame.left; };
  auto height = [](const user::ControlInfo& info) { return info.frame.bottom - info.frame.top; };
  // The sum is 92. With no_check the 16 for marks falls away, which gives 76, and popup 7 takes
  // its given width whatever its items measure.
  EXPECT_EQ(width(Info(h, 5)), 24 + 36 + 16 + 16);
  EXPECT_EQ(width(Info(h, 6)), 24 + 36 + 16);
  EXPECT_EQ(width(Info(h, 7)), 150);
  EXPECT_EQ(height(Info(h, 5)), 20);
  EXPECT_EQ(height(Info(h, 7)), 30);
  // Laid out at the same left edge, the controls move up by 3 in the big font.
  EXPECT_EQ(Info(h, 5).frame.left, Info(h, 7).frame.left);
}

TEST_F(PopupTest, TheControlIsLiftedThreePixelsInTheBigFontAndTwoInTheOthers) {
  // Each font text starts with a comma because it is spliced in behind the items attribute. The
  // empty one leaves the font out and gets the same lift as font_big.
  struct Case {
    const char* font;
    int lift;
  };
  // The big normal style is also what any value outside the eight style records selects.
  const Case cases[] = {
      {"", 3},
      {", font: font_big", 3},
      {", font: 31999", 3},
      {", font: 32008", 3},
      {", font: font_small", 2},
      {", font: font_small_bold_right", 2},
      {", font: font_big_bold", 2},
      {", font: font_big_bold_right", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    _opaque_tolv_ref* h = BuildIn(std::string("popup(view_id: 5, width: 80, items: "
                                              "'$$$/t/a=Alpha{a};Be{b}'") +
                                  c.font + ");");
    const Rect frame = Info(h, 5).windowFrame;
    const CVroBox* box = Widget(h, 5);
    // The top moves up by the lift while the height stays that of the box, so the control is
    // shifted and not stretched.
    EXPECT_EQ(frame.top, box->GetTop() - c.lift);
    EXPECT_EQ(frame.bottom - frame.top, box->GetHeight());
    Dispose(h);
  }
}

TEST_F(PopupTest, MenusMeasuredAndCreatedTakeConsecutiveIds) {
  // The counter is global and keeps its value between dialogs, so the ids are compared relative to
  // where it stood before this build.
  const uint32_t first = gManualMenuOffset;
  _opaque_tolv_ref* h = BuildIn(
      "popup(view_id: 5, items: '$$$/t/a=A{a}'); popup(view_id: 6, items: '$$$/t/a=A{a}');"
      "popup(view_id: 7, width: 60, items: '$$$/t/a=A{a}');");
  // Popups 5 and 6 have no width and are measured, taking base and base + 1. Popup 7 has a width
  // and skips that step. Creation then goes on from base + 2 in dialog order, so 2 + 3 = 5 ids are
  // used.
  const auto base = static_cast<MenuID>(4200 + first);
  // Measuring takes the first two, creating the next three.
  EXPECT_EQ(GetMenuID(GetControlPopupMenuHandle(Control(h, 5))), base + 2);
  EXPECT_EQ(GetMenuID(GetControlPopupMenuHandle(Control(h, 6))), base + 3);
  EXPECT_EQ(GetMenuID(GetControlPopupMenuHandle(Control(h, 7))), base + 4);
  EXPECT_EQ(gManualMenuOffset, first + 5);
}

TEST_F(PopupTest, AnEmptyPopupIsDisabledAndGetsItsMenuWhenTheTextsAreRefreshed) {
  _opaque_tolv_ref* h = BuildIn(
      "popup(view_id: 5, width: 80, items: '$$$/t/later=');"
      "popup(view_id: 6, width: 80, items: '$$$/t/grows=One{1};Two{2}');");
  EXPECT_FALSE(Info(h, 5).active);
  EXPECT_TRUE(Info(h, 5).menuItems.empty());
  EXPECT_EQ(StringOf(h, 5), "<none>");
  // Chosen before the refresh, so that a selection other than the first item has to survive it.
  SetString(h, 6, "2");

  // The new texts must be in the dictionary before UpdateDialogText looks the keys up again.
  CTolvDialog::PopulateDictionary(
      std::list<std::string>{"$$$/t/later=Red{r};Green{g}", "$$$/t/grows=Uno{1};Dos{2};Tres{3}"});
  CTolvDialog::UpdateDialogText(h);
  EXPECT_EQ(Info(h, 5).menuItems, (std::vector<std::string>{"Red", "Green"}));
  EXPECT_EQ(Info(h, 5).maximum, 2);
  EXPECT_EQ(Info(h, 6).menuItems, (std::vector<std::string>{"Uno", "Dos", "Tres"}));
  EXPECT_EQ(Info(h, 6).maximum, 3) << "the range follows the new list";
  // The selection holds although its title went from Two to Dos, because the value 2 is still in
  // the list.
  EXPECT_EQ(StringOf(h, 6), "2") << "the chosen value stays";
  ASSERT_EQ(user::ChooseMenuItem(Control(h, 6), 3), noErr);
  EXPECT_EQ(StringOf(h, 6), "3");
}

TEST_F(PopupTest, ACheckBoxAwarePopupIsSilentWhileItsCheckBoxIsOff) {
  _opaque_tolv_ref* h =
      BuildIn("popup(view_id: 5, items: '$$$/t/a=A{a};B{b}', check_box_aware: true);");
  EXPECT_EQ(StringOf(h, 5, true), "<none>");
  EXPECT_EQ(StringOf(h, 5, false), "a");
  CTolvDialog::SetSubWidgetCheckBoxValue(h, 5, true);
  EXPECT_EQ(StringOf(h, 5, true), "a");
}

TEST_F(PopupTest, ButtonPopupShowsItsMenuOnABevelButton) {
  _opaque_tolv_ref* h = BuildIn(
      "button_popup(view_id: 5, name: '$$$/t/b=Go', items: '$$$/t/m=Open{o};-;Close{c}');"
      "button_popup(view_id: 6, name: '$$$/t/b=Go', width: 40, height: 25, font: font_small,"
      "  items: '$$$/t/m=Open{o}');");
  const user::ControlInfo info = Info(h, 5);
  EXPECT_EQ(info.kind, kControlKindBevelButton);
  EXPECT_EQ(info.title, "Go");
  EXPECT_EQ(info.menuItems, (std::vector<std::string>{"Open", "-", "Close"}));
  EXPECT_EQ(info.frame.right - info.frame.left, 13);
  EXPECT_EQ(info.frame.bottom - info.frame.top, 13);
  EXPECT_EQ(Info(h, 6).frame.right - Info(h, 6).frame.left, 40);
  SInt16 fontSize = 0;
  GetMenuFont(GetControlPopupMenuHandle(Control(h, 6)), nullptr,
              reinterpret_cast<UInt16*>(&fontSize));
  EXPECT_EQ(fontSize, 10);
  ASSERT_EQ(user::ChooseMenuItem(Control(h, 5), 3), noErr);
  // Separators count as positions here too, so Close is 3 and not 2.
  EXPECT_EQ(Info(h, 5).menuValue, 3);
  CDescriptor data;
  // The widget's value does not follow the menu: the integer is 0 although item 3 was chosen, and
  // there is no string entry.
  ASSERT_TRUE(CTolvDialog::GetWidgetValue(h, 5, data, false));
  EXPECT_TRUE(data.exists(kGetValueIntKey));
  EXPECT_EQ(data.get_int(kGetValueIntKey), 0);
  EXPECT_FALSE(data.exists(kGetValueStringKey));
}

}  // namespace
}  // namespace velto::tolv

namespace velto::tolv {
namespace {

TEST_F(PopupTest, TextWidgetsPaintIntoAPictureOfTheWindow) {
  // Calls Build directly, since BuildIn would put the widgets into a dialog without a name.
  _opaque_tolv_ref* h = Build(
      "dialog(name: '$$$/t/d=Pictures') {"
      "  static_text(name: '$$$/t/s=A static text that wraps over lines', width: 120);"
      "  popup(view_id: 5, name: '$$$/t/p=Fruit', items: '$$$/t/f=Apple{a};Banana{b}');"
      "  button_popup(name: '$$$/t/b=Go', width: 40, height: 20, items: '$$$/t/m=Open{o}');"
      "  edit_text(view_id: 6, width: 160, height: 50, v_scroller: true, locked: true);"
      "  edit_text(view_id: 7, width: 160, height: 50, v_scroller: true);"
      "}");
  ShowWindow(fWindow);
  ASSERT_EQ(user::ChooseMenuItem(CTolvDialog::GetPlatformControl(h, 5), 2), noErr);
  SetString(h, 6, "Licence text, long enough to wrap inside the scrolling box.");
  SetString(h, 7, "Editable text in a text view.");
  // The process id keeps test processes running at the same time from writing over each other's
  // picture.
  const std::string path =
      ::testing::TempDir() + "/text_widgets-" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(user::WriteWindowPNG(fWindow, path), noErr);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  unsigned char signature[8] = {};
  EXPECT_EQ(std::fread(signature, 1, sizeof(signature), file), sizeof(signature));
  std::fclose(file);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, so index 1 holds the P. No
  // pixels are compared.
  EXPECT_EQ(signature[1], 'P');
}

}  // namespace
}  // namespace velto::tolv
