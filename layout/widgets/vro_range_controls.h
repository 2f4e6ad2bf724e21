// Controls with a value in a range: the slider (with an optional companion check box), the
// scroll bar ("scroller") and the progress bar.
#pragma once

#include "layout/widgets/vro_box.h"

namespace velto::tolv {

class CVroSlider : public CVroBox {
 public:
  CVroSlider();
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void GetValue(CDescriptor& data, bool honourCheckBox) override;
};

class CVroScroller : public CVroBox {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
};

class CVroProgressBar : public CVroBox {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void GetValue(CDescriptor& data, bool honourCheckBox) override;
  void MetricsAdjustment() override;
};

}  // namespace velto::tolv
