/*
 * Turns an item list into a menu and attaches it to a pop-up button or a bevel button. Calculate
 * settles the size, for a pop-up without a given width by building and discarding a measuring
 * menu; Create then builds the lasting one in fMenu and gives it to the control. fEntries runs
 * parallel to the menu, entry n - 1 belonging to item n, and the pop-up's SetValue and GetValue
 * translate between values and item numbers through it. fMenuHandedOver records who disposes of
 * the menu, and UpdateWidgetText refills that same menu in place.
 */
#include "layout/widgets/vro_popup.h"

#include <algorithm>

#include "layout/text/platform_gates.h"
#include "layout/text/top_scope.h"
#include "layout/text/unlocalized_text.h"
#include "layout/text/uutilities.h"
#include "layout/view/scope_helpers.h"
#include "layout/widgets/vro_static_text.h"
#include "platform/fonts.h"

namespace velto::tolv {

uint32_t gManualMenuOffset = 0;

namespace {

constexpr int32_t kFirstMenuID = 4200;
// Passed where a control expects a menu id; the menu itself is attached afterwards through
// SetControlData.
constexpr SInt16 kNoMenuID = -12345;
constexpr uint32_t kMenuRoomOSX = 24;
constexpr uint32_t kMenuRoomClassic = 30;
constexpr UInt16 kSmallBevelMenuFontSize = 10;

bool IsSmallFont(int32_t font) {
  return font >= kFontSmall && font <= kFontSmallBoldRight;
}

// Values outside the span from kFontSmall to kFontBigBoldRight count as the big normal font too.
bool IsBigNormalFont(int32_t font) {
  return font == kFontBig || font < kFontSmall || font > kFontBigBoldRight;
}

void SetThemeMenuFont(MenuRef menu, int32_t font) {
  const ThemeFontInfo& info =
      gThemeFontInfo[IsSmallFont(font) ? kThemeFontInfoSmall : kThemeFontInfoSystem];
  SetMenuFont(menu, info.fontNumber, static_cast<UInt16>(info.size));
}

}  // namespace

CVroPopup::CVroPopup() {
  SetLockDisable(true);
}

CVroPopup::~CVroPopup() {
  // Once handed over, the menu belongs to the control, and disposing of it here as well would free
  // it twice.
  if (!fMenuHandedOver && fMenu != nullptr) DisposeMenu(fMenu);
}

CVroBox* CVroPopup::Make() {
  return new CVroPopup;
}

// Each call uses up a number, so a measuring menu and the lasting one get different ids: 4200 at
// offset 0, then 4201.
MenuID CVroPopup::NextMenuID() {
  const auto id = static_cast<MenuID>(static_cast<uint32_t>(kFirstMenuID) + gManualMenuOffset);
  ++gManualMenuOffset;
  return id;
}

MenuAttributes CVroPopup::MenuAttributesFor(const CExpressionScope* scope) {
  MenuAttributes attributes = kMenuAttrAutoDisable;
  if (ScopeBool(scope, "no_check", false)) attributes |= kMenuAttrExcludesMarkColumn;
  return attributes;
}

// The list is looked up in the dictionary first and parsed afterwards. Entries are replaced but
// menu items are appended, so the menu must be empty on entry or the two no longer line up.
void CVroPopup::PopulateMenuItemsFromZString(MenuRef menu, const char* items) {
  fEntries =
      ParseItemList(UUtilities::ZStringLookup(items != nullptr ? items : ""), kMenuSeparatorValue);
  MenuCommand command = 0;
  for (const VroEntry& entry : fEntries) {
    CFStringRef label =
        CFStringCreateWithCString(nullptr, entry.first.c_str(), kCFStringEncodingUTF8);
    const MenuItemAttributes attributes =
        IsSeparatorEntry(entry) ? MenuItemAttributes{kMenuItemAttrSeparator} : 0;
    // A label that cannot be converted still gets an item, with empty text, so later items keep
    // their numbers.
    AppendMenuItemTextWithCFString(menu, label != nullptr ? label : CFSTR(""), attributes,
                                   ++command, nullptr);
    if (label != nullptr) CFRelease(label);
  }
}

void CVroPopup::RemoveALLMenuItems(MenuRef menu) {
  DeleteMenuItems(menu, 1, CountMenuItems(menu));
  fEntries.clear();
}

void CVroPopup::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  ScopeCopyString(own, params, "items");
  ScopeCopyBool(own, params, "no_check");
  uint32_t width = 0, height = 0;
  GetGivenWidthAndHeight(params, width, height);
  // The menu's width depends on its localized labels and font, so it is measured on a temporary
  // menu. A measured width of 100 becomes 124 on OS X and 130 elsewhere.
  if (width == 0) {
    MenuRef menu = nullptr;
    if (CreateNewMenu(NextMenuID(), MenuAttributesFor(params), &menu) == noErr) {
      PopulateMenuItemsFromZString(menu, ScopeString(params, "items", sNullString));
      SetThemeMenuFont(menu, ScopeInt(params, "font", 0));
      CalcMenuSize(menu);
      width = (gIsOSX ? kMenuRoomOSX : kMenuRoomClassic) +
              static_cast<uint32_t>(std::max<SInt16>(GetMenuWidth(menu), 0));
      DisposeMenu(menu);
    }
  }
  if (height == 0) height = Metric(params, "gPopupHeight");
  SetSize(own, width, height);
  if (ScopeBool(params, "label", false))
    own->SetVariable("label_width", static_cast<int32_t>(width));
}

// An empty menu is held back and stays with the widget; UpdateWidgetText calls this again once the
// list may have items. If the control refuses the menu, the flag stays false and the destructor
// still disposes of it.
void CVroPopup::HandMenuToControl(ResType tag) {
  if (fMenuHandedOver || fControl == nullptr || CountMenuItems(fMenu) == 0) return;
  CalcMenuSize(fMenu);
  SetMenuItemRefCon(fMenu, 1, fControl);
  if (SetControlData(fControl, 0, tag, sizeof(fMenu), &fMenu) == noErr) fMenuHandedOver = true;
}

CVroBox* CVroPopup::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  const int16_t lift = IsBigNormalFont(ScopeInt(own, "font", 0)) ? 3 : 2;
  // Both edges move up by the same amount, so the height is unchanged.
  fBounds.top = static_cast<int16_t>(fBounds.top - lift);
  fBounds.bottom = static_cast<int16_t>(fBounds.bottom - lift);
  ControlRef control = nullptr;
  CreatePopupButtonControl(GetWindow(), &fBounds, fName, kNoMenuID, false, -1, 0, 0, &control);
  // HandMenuToControl works on fControl and does nothing while it is null, so it is set before
  // FinishCreate.
  fControl = control;
  MakeSubCheckBoxWhenAware(own);

  if (CreateNewMenu(NextMenuID(), MenuAttributesFor(own), &fMenu) != noErr) fMenu = nullptr;
  fItemsLiteral = ScopeString(own, "items", sNullString);
  ReportTextThatIsNoLiteral("items", fItemsLiteral.c_str());
  if (fMenu != nullptr) PopulateMenuItemsFromZString(fMenu, fItemsLiteral.c_str());
  const UInt16 count = CountMenuItems(fMenu);
  if (count > 0 && control != nullptr) {
    HandMenuToControl(kControlPopupButtonOwnedMenuRefTag);
    // The range matches the one-based item numbers that SetValue and GetValue use, separators
    // included.
    SetControl32BitMinimum(control, 1);
    SetControl32BitMaximum(control, count);
  }
  FinishCreate(own, control, true);
  if (count == 0 || fEntries.empty()) SetEnabled(false);
  return this;
}

// An unknown value selects the first item: with "A{1};B{2}", "2" sets item 2 and "9" sets item 1.
// The value "-" is ignored.
void CVroPopup::SetValue(CDescriptor& data) {
  try {
    const char* given = data.get_str(kSetValueKey);
    const std::string value = given != nullptr ? given : "";
    if (value == kSeparatorLabel || fControl == nullptr) return;
    auto found = std::find_if(fEntries.begin(), fEntries.end(),
                              [&](const VroEntry& entry) { return entry.second == value; });
    const auto index = found == fEntries.end() ? 0 : found - fEntries.begin();
    SetControl32BitValue(fControl, static_cast<SInt32>(index + 1));
  } catch (...) {
    // A failed selection leaves the one there was.
  }
}

void CVroPopup::GetValue(CDescriptor& data, bool honourCheckBox) {
  // With the companion check box off, the descriptor is left untouched, so the value is absent
  // rather than empty.
  if (fCheckBoxAware && honourCheckBox && fSubCheckBox != nullptr &&
      GetControlValue(fSubCheckBox) == 0) {
    return;
  }
  if (fControl == nullptr) return;
  try {
    const SInt32 n = GetControl32BitValue(fControl);
    if (n < 1 || static_cast<size_t>(n) > fEntries.size()) return;
    const std::string& value = fEntries[static_cast<size_t>(n - 1)].second;
    if (!value.empty() && value != kSeparatorLabel) {
      data.set(kGetValueStringKey, NewValueString(value));
    }
  } catch (...) {
    // Nothing is reported.
  }
}

void CVroPopup::UpdateWidgetText() {
  if (fMenu == nullptr) return;
  CDescriptor current;
  // The value must be read before the entries are cleared, since GetValue looks it up there.
  // Passing false gets it even when the companion check box is off.
  GetValue(current, false);
  char* value = current.get_str(kGetValueStringKey);
  RemoveALLMenuItems(fMenu);
  PopulateMenuItemsFromZString(fMenu, fItemsLiteral.c_str());
  if (fControl != nullptr) {
    // A list that changed its length changes the range; an empty one gets its menu now.
    const UInt16 count = CountMenuItems(fMenu);
    // A bevel button takes its menu under another tag and has no item range to set.
    const bool popup = dynamic_cast<const CVroButtonPopup*>(this) == nullptr;
    HandMenuToControl(popup ? kControlPopupButtonOwnedMenuRefTag : kControlBevelButtonMenuRefTag);
    CalcMenuSize(fMenu);
    if (popup && count > 0) {
      SetControl32BitMinimum(fControl, 1);
      SetControl32BitMaximum(fControl, count);
    }
  }
  if (value != nullptr) {
    CDescriptor restore;
    restore.set(kSetValueKey, value);
    SetValue(restore);
    delete[] value;
  }
}

CVroBox* CVroButtonPopup::Make() {
  return new CVroButtonPopup;
}

void CVroButtonPopup::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  ScopeCopyString(own, params, "items");
  ScopeCopyBool(own, params, "no_check");
  SetGivenSizeOrMetrics(params, own, "gButtonPopupWidth", "gButtonPopupHeight");
}

CVroBox* CVroButtonPopup::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  if (CreateNewMenu(NextMenuID(), MenuAttributesFor(own), &fMenu) != noErr) fMenu = nullptr;
  ControlRef control = nullptr;
  CreateBevelButtonControl(GetWindow(), &fBounds, fName, kControlBevelButtonNormalBevel, 0, nullptr,
                           kNoMenuID, 0, kControlBevelButtonMenuOnRight, &control);
  fControl = control;
  fItemsLiteral = ScopeString(own, "items", sNullString);
  ReportTextThatIsNoLiteral("items", fItemsLiteral.c_str());
  if (fMenu != nullptr) {
    PopulateMenuItemsFromZString(fMenu, fItemsLiteral.c_str());
    if (IsSmallFont(ScopeInt(own, "font", 0))) {
      static const unsigned char kGeneva[] = "\x06Geneva";
      SInt16 number = 0;
      GetFNum(kGeneva, &number);
      SetMenuFont(fMenu, number, kSmallBevelMenuFontSize);
    } else {
      SetMenuFont(fMenu, 0, 0);
    }
    CalcMenuSize(fMenu);
  }
  // Unlike HandMenuToControl, this hands over the menu even when it has no items.
  if (control != nullptr && fMenu != nullptr &&
      SetControlData(control, 0, kControlBevelButtonMenuRefTag, sizeof(fMenu), &fMenu) == noErr) {
    fMenuHandedOver = true;
  }
  if (control != nullptr) SetBevelButtonMenuValue(control, 0);
  return FinishCreate(own, control, true);
}

// The bevel button keeps no chosen value: setting one does nothing, and GetValue reports the
// integer 0 whatever was picked.
void CVroButtonPopup::SetValue(CDescriptor&) {}

void CVroButtonPopup::GetValue(CDescriptor& data, bool) {
  data.set(kGetValueIntKey, 0);
}

}  // namespace velto::tolv
