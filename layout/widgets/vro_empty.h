// The widget of a view that only groups its children: no control unless the view asks for a
// user pane, so the children embed in the nearest ancestor's control.
#pragma once

#include "layout/widgets/vro_box.h"

namespace velto::tolv {

class CVroEmpty : public CVroBox {
 public:
  static CVroBox* Make();
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;
};

}  // namespace velto::tolv
