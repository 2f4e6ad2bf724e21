// Controls without a value: the separator line, the picture and the list box ("list_box",
// "table"), a list-view data browser with no columns or rows.
#pragma once

#include "layout/widgets/vro_box.h"

namespace velto::tolv {

class CVroSeparator : public CVroBox {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void MetricsAdjustment() override;
};

class CVroPicture : public CVroBox {
 public:
  static CVroBox* Make();
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
};

class CVroListBox : public CVroBox {
 public:
  static CVroBox* Make();
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
  void MetricsAdjustment() override;
};

}  // namespace velto::tolv
