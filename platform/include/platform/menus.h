// Menus: items with a text, a command id, attributes and a reference constant, a font, and a
// width measured on the text metric model.
#pragma once

#include "platform/cf_string.h"
#include "platform/events.h"

using MenuID = SInt16;
using MenuItemIndex = UInt16;
using MenuCommand = UInt32;
using MenuAttributes = UInt32;
using MenuItemAttributes = UInt32;
using URefCon = void*;

enum : MenuAttributes {
  kMenuAttrExcludesMarkColumn = 1u << 0,
  kMenuAttrAutoDisable = 1u << 2,
};

enum : MenuItemAttributes {
  kMenuItemAttrDisabled = 1u << 0,
  kMenuItemAttrSeparator = 1u << 6,
};

inline constexpr OSStatus menuItemNotFoundErr = -5620;
inline constexpr OSStatus menuInvalidErr = -5623;

OSStatus CreateNewMenu(MenuID menuID, MenuAttributes attributes, MenuRef* outMenu);
void DisposeMenu(MenuRef menu);
MenuID GetMenuID(MenuRef menu);
MenuAttributes GetMenuAttributes(MenuRef menu);

// outIndex may be null.
OSStatus AppendMenuItemTextWithCFString(MenuRef menu, CFStringRef text,
                                        MenuItemAttributes attributes, MenuCommand commandID,
                                        MenuItemIndex* outIndex);
// Deletes count items from first on (1-based); items beyond the end are ignored.
OSStatus DeleteMenuItems(MenuRef menu, MenuItemIndex first, ItemCount count);
UInt16 CountMenuItems(MenuRef menu);
// A new reference the caller releases.
OSStatus CopyMenuItemTextAsCFString(MenuRef menu, MenuItemIndex item, CFStringRef* outText);
OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* outCommandID);
OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes* outAttributes);
OSStatus SetMenuItemRefCon(MenuRef menu, MenuItemIndex item, URefCon refCon);
OSStatus GetMenuItemRefCon(MenuRef menu, MenuItemIndex item, URefCon* outRefCon);

// Font 0 and size 0 are the system font at its own size.
OSStatus SetMenuFont(MenuRef menu, SInt16 inFontID, UInt16 inFontSize);
OSStatus GetMenuFont(MenuRef menu, SInt16* outFontID, UInt16* outFontSize);
// Measures the menu: its width is that of the widest item text plus the margins (and the mark
// column unless the menu excludes it). GetMenuWidth answers the last measure (0 before one).
void CalcMenuSize(MenuRef menu);
SInt16 GetMenuWidth(MenuRef menu);

// Controls that show a menu: the pop-up button and the bevel button with a menu.
#include "platform/controls.h"

enum : OSType {
  kControlKindPopupButton = FourCC("popb"),
  kControlKindBevelButton = FourCC("bevl"),
};

enum : ResType {
  // The control takes the menu and disposes of it with itself.
  kControlPopupButtonOwnedMenuRefTag = FourCC("omrf"),
  kControlPopupButtonMenuRefTag = FourCC("mhan"),
  // The bevel button's menu; the button disposes of it with itself.
  kControlBevelButtonMenuRefTag = FourCC("mhnd"),
};

using ControlBevelThickness = UInt16;
using ControlBevelButtonBehavior = UInt16;
using ControlBevelButtonMenuBehavior = UInt16;
using ControlBevelButtonMenuPlacement = UInt16;

enum : ControlBevelThickness {
  kControlBevelButtonSmallBevel = 0,
  kControlBevelButtonNormalBevel = 1,
  kControlBevelButtonLargeBevel = 2,
};
enum : ControlBevelButtonMenuPlacement {
  kControlBevelButtonMenuOnBottom = 0,
  kControlBevelButtonMenuOnRight = 1u << 2,
};

// menuID -12345 makes the button without a menu; one is given later through a data tag.
OSStatus CreatePopupButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                  SInt16 menuID, Boolean variableWidth, SInt16 titleWidth,
                                  SInt16 titleJustification, UInt8 titleStyle,
                                  ControlRef* outControl);
OSStatus CreateBevelButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                  ControlBevelThickness thickness,
                                  ControlBevelButtonBehavior behavior,
                                  const ControlButtonContentInfo* info, SInt16 menuID,
                                  ControlBevelButtonMenuBehavior menuBehavior,
                                  ControlBevelButtonMenuPlacement menuPlacement,
                                  ControlRef* outControl);
OSStatus SetBevelButtonMenuValue(ControlRef control, SInt16 menuValue);
OSStatus GetBevelButtonMenuValue(ControlRef control, SInt16* outMenuValue);
// The menu a pop-up or bevel button shows; null when it has none.
MenuRef GetControlPopupMenuHandle(ControlRef control);
