// The dialog view: makes the window, centred on the main screen, whose content view (or root
// control) every other widget embeds in. The window goes with the box.
#pragma once

#include "layout/widgets/vro_box.h"

namespace velto::tolv {

class CVroDialog : public CVroBox {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void UpdateWidgetText() override;
};

}  // namespace velto::tolv
