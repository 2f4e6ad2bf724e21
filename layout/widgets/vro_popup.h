// The pop-up menu button ("popup") and the bevel button with a menu ("button_popup"), filled
// from an item list; a pop-up's value is the value of its chosen item.
#pragma once

#include <cstdint>
#include <string>

#include "layout/widgets/vro_box.h"
#include "layout/widgets/vro_item_list.h"
#include "platform/menus.h"

namespace velto::tolv {

// Numbers every menu the widgets make, measuring menus included: the id is 4200 plus it.
extern uint32_t gManualMenuOffset;

class CVroPopup : public CVroBox {
 public:
  CVroPopup();
  ~CVroPopup() override;
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void GetValue(CDescriptor& data, bool honourCheckBox) override;
  // Rebuilds the menu from the kept list, so the labels follow the dictionary, and keeps the
  // chosen value.
  void UpdateWidgetText() override;

  // Replaces the entries and appends a menu item per entry (command ids from 1).
  void PopulateMenuItemsFromZString(MenuRef menu, const char* items);
  void RemoveALLMenuItems(MenuRef menu);
  const VroEntryList& GetEntries() const { return fEntries; }
  MenuRef GetMenu() const { return fMenu; }

 protected:
  static MenuID NextMenuID();
  static MenuAttributes MenuAttributesFor(const CExpressionScope* scope);
  // Gives a menu with items to the control once; the control then disposes of it.
  void HandMenuToControl(ResType tag);

  MenuRef fMenu = nullptr;
  bool fMenuHandedOver = false;
  VroEntryList fEntries;
  std::string fItemsLiteral;
};

class CVroButtonPopup : public CVroPopup {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void GetValue(CDescriptor& data, bool honourCheckBox) override;
};

}  // namespace velto::tolv
