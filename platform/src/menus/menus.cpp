// Menus live in a registry so that a stale reference gets menuInvalidErr instead of a crash.
#include "menus/menu_internal.h"

#include "controls/cf_text.h"
#include "fonts/font_catalogue.h"

#include <algorithm>
#include <unordered_set>

namespace velto::platform {
namespace {

// Room beside the widest item: the mark column on the left, the margins on either side.
constexpr SInt32 kMarkColumnWidth = 16;
// Both margins together, added once to the widest item.
constexpr SInt32 kItemMargins = 16;
// Used by CalcMenuSize when the menu's font size is 0, as it is until SetMenuFont is called.
constexpr UInt16 kSystemFontSize = 13;

std::unordered_set<MenuRef>& Menus() {
  static std::unordered_set<MenuRef> menus;
  return menus;
}

// Item numbers start at 1, so 0 is refused and item 1 is items[0]. The pointer is into the vector
// and holds only until items are appended or deleted.
OpaqueMenuRef::Item* ItemOf(MenuRef menu, MenuItemIndex item) {
  if (!IsLiveMenu(menu) || item < 1 || item > menu->items.size()) return nullptr;
  return &menu->items[item - 1];
}

// An Item does not release its text when it is destroyed, so this must run before an item leaves
// the vector.
void ReleaseItem(OpaqueMenuRef::Item& item) {
  if (item.text) CFRelease(item.text);
  item.text = nullptr;
}

}  // namespace

// Looks the pointer up without dereferencing it, which is why it can be asked about a menu already
// disposed of. The other calls test this before they touch a field.
bool IsLiveMenu(MenuRef menu) {
  return menu && Menus().count(menu) != 0;
}

ItemCount LiveMenuCount() {
  return Menus().size();
}

std::vector<std::string> MenuItemTexts(MenuRef menu) {
  std::vector<std::string> texts;
  if (!IsLiveMenu(menu)) return texts;
  for (const auto& item : menu->items) {
    texts.push_back((item.attributes & kMenuItemAttrSeparator) ? "-" : ToUTF8(item.text));
  }
  return texts;
}

void ResetMenus() {
  // DisposeMenu erases from the registry, which would invalidate an iterator walking it, so the
  // loop runs over a copy.
  const std::vector<MenuRef> menus(Menus().begin(), Menus().end());
  for (MenuRef menu : menus) DisposeMenu(menu);
}

}  // namespace velto::platform

using velto::platform::IsLiveMenu;

OSStatus CreateNewMenu(MenuID menuID, MenuAttributes attributes, MenuRef* outMenu) {
  if (!outMenu) return paramErr;
  // The registry holds plain pointers; the menu lives until DisposeMenu deletes it.
  auto* menu = new OpaqueMenuRef;
  menu->id = menuID;
  menu->attributes = attributes;
  velto::platform::Menus().insert(menu);
  *outMenu = menu;
  return noErr;
}

// The texts are released first, then the menu leaves the registry, then it is deleted. From then
// on the reference counts as stale, and disposing of it again has no effect.
void DisposeMenu(MenuRef menu) {
  if (!IsLiveMenu(menu)) return;
  for (auto& item : menu->items) velto::platform::ReleaseItem(item);
  velto::platform::Menus().erase(menu);
  delete menu;
}

MenuID GetMenuID(MenuRef menu) {
  return IsLiveMenu(menu) ? menu->id : MenuID{0};
}

MenuAttributes GetMenuAttributes(MenuRef menu) {
  return IsLiveMenu(menu) ? menu->attributes : 0;
}

OSStatus AppendMenuItemTextWithCFString(MenuRef menu, CFStringRef text,
                                        MenuItemAttributes attributes, MenuCommand commandID,
                                        MenuItemIndex* outIndex) {
  if (!IsLiveMenu(menu)) return menuInvalidErr;
  // Keeps the count within 16 bits, so that the new item's index and the result of CountMenuItems
  // are not cut off by their casts.
  if (menu->items.size() >= 0xFFFF) return paramErr;
  OpaqueMenuRef::Item item;
  // This reference passes to the vector with the copy made by push_back, and ReleaseItem gives it
  // back.
  item.text = text ? static_cast<CFStringRef>(CFRetain(text)) : nullptr;
  item.attributes = attributes;
  item.commandID = commandID;
  menu->items.push_back(item);
  if (outIndex) *outIndex = static_cast<MenuItemIndex>(menu->items.size());
  return noErr;
}

// Deletes up to count items from the 1-based first; a count that runs past the end is shortened,
// not refused. Later items move up, so their numbers change.
OSStatus DeleteMenuItems(MenuRef menu, MenuItemIndex first, ItemCount count) {
  if (!IsLiveMenu(menu)) return menuInvalidErr;
  if (first < 1) return menuItemNotFoundErr;
  const size_t from = first - 1u;
  // Past the end there is nothing to delete, which is an error only if something was to be
  // deleted.
  if (from >= menu->items.size()) return count == 0 ? noErr : OSStatus{menuItemNotFoundErr};
  // With 5 items, first 4 and count 10, from is 3 and to is 3 + min(10, 2) = 5, so items 4 and 5
  // go. Taking the minimum before adding also keeps a huge count from overflowing the sum.
  const size_t to = from + std::min<size_t>(count, menu->items.size() - from);
  for (size_t i = from; i < to; ++i) velto::platform::ReleaseItem(menu->items[i]);
  menu->items.erase(menu->items.begin() + static_cast<std::ptrdiff_t>(from),
                    menu->items.begin() + static_cast<std::ptrdiff_t>(to));
  return noErr;
}

UInt16 CountMenuItems(MenuRef menu) {
  return IsLiveMenu(menu) ? static_cast<UInt16>(menu->items.size()) : UInt16{0};
}

// The caller receives a string to release, also for an item without text, which yields an empty
// string and not null.
OSStatus CopyMenuItemTextAsCFString(MenuRef menu, MenuItemIndex item, CFStringRef* outText) {
  if (!outText) return paramErr;
  auto* found = velto::platform::ItemOf(menu, item);
  // ItemOf gives null for a stale menu as well as for a bad number, so the menu is tested again to
  // choose the error.
  if (!found) return IsLiveMenu(menu) ? menuItemNotFoundErr : menuInvalidErr;
  *outText = found->text ? static_cast<CFStringRef>(CFRetain(found->text))
                         : velto::platform::NewCFString(u"");
  return noErr;
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* outCommandID) {
  if (!outCommandID) return paramErr;
  auto* found = velto::platform::ItemOf(menu, item);
  if (!found) return IsLiveMenu(menu) ? menuItemNotFoundErr : menuInvalidErr;
  *outCommandID = found->commandID;
  return noErr;
}

OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item,
                               MenuItemAttributes* outAttributes) {
  if (!outAttributes) return paramErr;
  auto* found = velto::platform::ItemOf(menu, item);
  if (!found) return IsLiveMenu(menu) ? menuItemNotFoundErr : menuInvalidErr;
  *outAttributes = found->attributes;
  return noErr;
}

OSStatus SetMenuItemRefCon(MenuRef menu, MenuItemIndex item, URefCon refCon) {
  auto* found = velto::platform::ItemOf(menu, item);
  if (!found) return IsLiveMenu(menu) ? menuItemNotFoundErr : menuInvalidErr;
  found->refCon = refCon;
  return noErr;
}

OSStatus GetMenuItemRefCon(MenuRef menu, MenuItemIndex item, URefCon* outRefCon) {
  if (!outRefCon) return paramErr;
  auto* found = velto::platform::ItemOf(menu, item);
  if (!found) return IsLiveMenu(menu) ? menuItemNotFoundErr : menuInvalidErr;
  *outRefCon = found->refCon;
  return noErr;
}

OSStatus SetMenuFont(MenuRef menu, SInt16 inFontID, UInt16 inFontSize) {
  if (!IsLiveMenu(menu)) return menuInvalidErr;
  menu->fontID = inFontID;
  menu->fontSize = inFontSize;
  return noErr;
}

OSStatus GetMenuFont(MenuRef menu, SInt16* outFontID, UInt16* outFontSize) {
  if (!IsLiveMenu(menu)) return menuInvalidErr;
  // Either output may be null if the caller wants only the other value.
  if (outFontID) *outFontID = menu->fontID;
  if (outFontSize) *outFontSize = menu->fontSize;
  return noErr;
}

// The width is stored and not kept up to date: after changes to items, font or attributes,
// GetMenuWidth returns the old value until this runs again. A new menu reports 0.
void CalcMenuSize(MenuRef menu) {
  if (!IsLiveMenu(menu)) return;
  const UInt16 size = menu->fontSize != 0 ? menu->fontSize : velto::platform::kSystemFontSize;
  // The size is a 16.16 fixed-point number, so 13 becomes 13 * 65536 = 851968.
  const velto::platform::FontMetrics font{static_cast<Fixed>(size) << 16, false};
  SInt32 widest = 0;
  for (const auto& item : menu->items) {
    // Separators do not count towards the width, whatever text they carry.
    if (item.attributes & kMenuItemAttrSeparator) continue;
    const std::u16string text = velto::platform::ToUTF16(item.text);
    widest = std::max(widest, velto::platform::TextWidth(text, 0, text.size(), font));
  }
  SInt32 width = widest + velto::platform::kItemMargins;
  // With a widest item of 100 the menu is 100 + 16 + 16 = 132 wide, or 116 without the mark
  // column.
  if (!(menu->attributes & kMenuAttrExcludesMarkColumn)) width += velto::platform::kMarkColumnWidth;
  // The field is a signed 16-bit number, so wider menus stop at 32767 and do not wrap to a
  // negative width.
  menu->width = static_cast<SInt16>(std::min<SInt32>(width, 32767));
}

SInt16 GetMenuWidth(MenuRef menu) {
  return IsLiveMenu(menu) ? menu->width : SInt16{0};
}
