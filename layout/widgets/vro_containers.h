// Widgets whose control holds others: the radio group (its radio buttons embed in it), the
// group box ("cluster") and the tab group, whose tab labels are the name text split at ';'.
#pragma once

#include "layout/widgets/vro_box.h"

namespace velto::tolv {

class CVroRadioGroup : public CVroBox {
 public:
  CVroRadioGroup();
  static CVroBox* Make();
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
};

class CVroCluster : public CVroBox {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
};

class CVroTabGroup : public CVroBox {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
};

}  // namespace velto::tolv
