// The push button; it can be the window's default or cancel button, and its value is its
// title.
#pragma once

#include "layout/widgets/vro_box.h"

namespace velto::tolv {

class CVroButton : public CVroBox {
 public:
  // Titles set as values are clipped to this many UTF-16 units.
  static constexpr uint32_t kMaxTitleUnits = 128;

  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void SetValue(CDescriptor& data) override;
  void UpdateWidgetText() override;
};

}  // namespace velto::tolv
