// The radio button and the check box: a titled control whose value is on or off, with an
// optional companion check box when the view is check-box-aware.
#pragma once

#include "layout/widgets/vro_box.h"

namespace velto::tolv {

class CVroRadioButton : public CVroBox {
 public:
  CVroRadioButton();
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void GetValue(CDescriptor& data, bool honourCheckBox) override;
  void MetricsAdjustment() override;
  void UpdateWidgetText() override;

 protected:
  // Whether a value request must stay unanswered because the companion check box is off.
  bool SilencedByCheckBox(bool honourCheckBox) const;
  CVroBox* FinishToggle(const CExpressionScope* own, ControlRef control);
};

class CVroCheckBox : public CVroRadioButton {
 public:
  static CVroBox* Make();
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void UpdateWidgetText() override;
};

}  // namespace velto::tolv
