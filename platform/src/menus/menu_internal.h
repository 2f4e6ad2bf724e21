// The menu object, shared with the controls that show menus and with the testing area.
#pragma once

#include "platform/menus.h"

#include <string>
#include <vector>

struct OpaqueMenuRef {
  struct Item {
    CFStringRef text = nullptr;  // retained
    MenuItemAttributes attributes = 0;
    MenuCommand commandID = 0;
    URefCon refCon = nullptr;
  };
  MenuID id = 0;
  MenuAttributes attributes = 0;
  SInt16 fontID = 0;
  UInt16 fontSize = 0;
  SInt16 width = 0;
  std::vector<Item> items;
};

namespace velto::platform {

bool IsLiveMenu(MenuRef menu);
ItemCount LiveMenuCount();
// The texts of the items, UTF-8; separators as "-".
std::vector<std::string> MenuItemTexts(MenuRef menu);
void ResetMenus();

}  // namespace velto::platform
