// Static text ("static_text"), sized by its wrapped name, and the enumerated static text
// ("static_text_enum") that shows the label belonging to the value it is set to.
#pragma once

#include <string>

#include "layout/widgets/vro_box.h"
#include "layout/widgets/vro_item_list.h"

namespace velto::tolv {

class CVroStaticText : public CVroBox {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void GetValue(CDescriptor& data, bool honourCheckBox) override;
  void MetricsAdjustment() override;
  void UpdateWidgetText() override;
};

class CVroStaticTextEnum : public CVroStaticText {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void GetValue(CDescriptor& data, bool honourCheckBox) override;

  // Replaces the entries with those of the list, localized first.
  void LabelItemsFromZString(const char* items);
  const VroEntryList& GetEntries() const { return fEntries; }

 private:
  VroEntryList fEntries;
  std::string fValue;
};

// A new character array holding the text, for "__tolv_get_value_string".
char* NewValueString(const std::string& text);

}  // namespace velto::tolv
