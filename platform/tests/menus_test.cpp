// Menus and the buttons that show them: items, bounds checks, ownership and the user's choice.
#include "support/platform_fixture.h"

#include <sys/stat.h>

namespace velto::platform::testing {
namespace {

class MenusTest : public PlatformTest {
 protected:
  // Command IDs count up from 1 with the item positions, separators included: in {"One", "-",
  // "Three"} the last has command 3. The test must dispose of the menu or hand it to a control
  // that owns it.
  MenuRef NewMenu(std::initializer_list<const char*> items, MenuAttributes attributes = 0) {
    MenuRef menu = nullptr;
    EXPECT_EQ(CreateNewMenu(4200, attributes, &menu), noErr);
    MenuCommand command = 0;
    for (const char* item : items) {
      const bool separator = std::string(item) == "-";
      AppendMenuItemTextWithCFString(menu, Str(item),
                                     separator ? MenuItemAttributes{kMenuItemAttrSeparator} : 0,
                                     ++command, nullptr);
    }
    return menu;
  }
};

TEST_F(MenusTest, ItemsAreCountedDeletedAndReadWithinBounds) {
  MenuRef menu = NewMenu({"One", "-", "Three", "Four"});
  EXPECT_EQ(CountMenuItems(menu), 4);
  MenuCommand command = 0;
  EXPECT_EQ(GetMenuItemCommandID(menu, 3, &command), noErr);
  EXPECT_EQ(command, 3u);
  // Items are numbered from 1, so with four items both 0 and 5 are out of range.
  EXPECT_EQ(GetMenuItemCommandID(menu, 0, &command), menuItemNotFoundErr);
  EXPECT_EQ(GetMenuItemCommandID(menu, 5, &command), menuItemNotFoundErr);
  // The count is cut to what is there: from item 2 only three items remain, so asking for 100
  // removes those and leaves one.
  EXPECT_EQ(DeleteMenuItems(menu, 2, 100), noErr);
  EXPECT_EQ(CountMenuItems(menu), 1);
  // Deleting zero items succeeds and changes nothing, whereas a start past the end is an error.
  EXPECT_EQ(DeleteMenuItems(menu, 1, 0), noErr);
  EXPECT_EQ(DeleteMenuItems(menu, 7, 1), menuItemNotFoundErr);
  DisposeMenu(menu);
  // The reference is stale from here on. The calls recognise that: the count is 0 and a change is
  // refused.
  EXPECT_EQ(CountMenuItems(menu), 0);
  EXPECT_EQ(SetMenuFont(menu, 0, 10), menuInvalidErr);
  EXPECT_EQ(LiveMenuCount(), 0u);
}

TEST_F(MenusTest, WidthFollowsTheWidestItemTheFontAndTheMarkColumn) {
  // "Wide" in 13 points: W 12, i 4, d 8, e 8.
  const struct {
    // Size 0 gives the 13 point widths, 12 + 4 + 8 + 8 = 32. Excluding the mark column takes off
    // 16, and at 10 points the text is 24 wide, so the menu is 24 + 32 = 56.
    UInt16 size;
    MenuAttributes attributes;
    SInt16 width;
  } cases[] = {
      {0, 0, 32 + 16 + 16},
      {0, kMenuAttrExcludesMarkColumn, 32 + 16},
      {10, 0, (9 + 3 + 6 + 6) + 16 + 16},
  };
  for (const auto& c : cases) {
    MenuRef menu = NewMenu({"Wide", "-", "i"}, c.attributes);
    EXPECT_EQ(GetMenuWidth(menu), 0) << "not measured yet";
    SetMenuFont(menu, 0, c.size);
    // The width stays 0 until this call, and the font has to be set before it to count.
    CalcMenuSize(menu);
    EXPECT_EQ(GetMenuWidth(menu), c.width) << c.size;
    DisposeMenu(menu);
  }
}

TEST_F(MenusTest, APopupOwnsItsMenuAndTheUserChoosesItems) {
  WindowRef window = NewWindow();
  ShowWindow(window);
  const Rect frame{10, 10, 30, 150};
  ControlRef popup = nullptr;
  ASSERT_EQ(CreatePopupButtonControl(window, &frame, Str("Pick"), -12345, false, -1, 0, 0, &popup),
            noErr);
  EXPECT_EQ(ChooseMenuItem(popup, 1), errInvalidPartCode) << "no menu yet";
  MenuRef menu = NewMenu({"A", "-", "C"});
  // From here the popup owns the menu, so the test does not dispose of it. Disposing of the window
  // disposes of both, which the live count of 0 at the end confirms.
  ASSERT_EQ(SetControlData(popup, 0, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu),
            noErr);
  EXPECT_EQ(SetControlData(popup, 0, kControlPopupButtonOwnedMenuRefTag, 2, &menu),
            errDataSizeMismatch);
  // The popup's value is the number of the chosen item, so its range is set to cover items 1 to 3.
  SetControl32BitMinimum(popup, 1);
  SetControl32BitMaximum(popup, 3);
  EXPECT_EQ(ChooseMenuItem(popup, 3), noErr);
  EXPECT_EQ(GetControl32BitValue(popup), 3);
  // Item 2 is the separator, which cannot be chosen.
  EXPECT_EQ(ChooseMenuItem(popup, 2), paramErr);
  EXPECT_EQ(InspectControl(popup).menuItems, (std::vector<std::string>{"A", "-", "C"}));
  DisposeWindow(window);
  EXPECT_EQ(LiveMenuCount(), 0u);
}

TEST_F(MenusTest, HandlesKnowTheirSizeAndIgnoreStrangers) {
  Handle h = NewHandle(4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 4);
  SetHandleSize(h, 10);
  EXPECT_EQ(GetHandleSize(h), 10);
  // Resizing may move the block, so the last new byte is read through the handle again. Added
  // bytes are zero.
  EXPECT_EQ((*h)[9], 0);
  HLock(h);
  const SignedByte state = HGetState(h);
  HUnlock(h);
  HSetState(h, state);
  EXPECT_EQ(HGetState(h), state);
  DisposeHandle(h);
  // This has the type of a handle but did not come from NewHandle. Its size is 0, and disposing of
  // it must leave the local variable alone.
  char* block = nullptr;
  EXPECT_EQ(GetHandleSize(&block), 0);
  DisposeHandle(&block);
  EXPECT_EQ(NewHandle(-1), nullptr);
  // MemError reports on the latest memory call, so it is read directly after the failed one.
  EXPECT_EQ(MemError(), memFullErr);
}

TEST_F(MenusTest, TheTemporaryFolderIsPrivateAndFoundAgain) {
  FSRef first{}, second{};
  ASSERT_EQ(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &first), noErr);
  ASSERT_EQ(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &second), noErr);
  EXPECT_STREQ(first.path, second.path);
  struct stat info {};
  ASSERT_EQ(::stat(first.path, &info), 0);
  // The mask drops the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(FSFindFolder(kOnSystemDisk, FourCC("pref"), kCreateFolder, &second), fnfErr);
  EXPECT_EQ(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, nullptr), paramErr);
}

}  // namespace
}  // namespace velto::platform::testing
