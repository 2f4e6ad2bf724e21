// The icon: a colour icon resource, a system icon by type, or the framework's own logo, read
// from the icon resource file of a companion bundle.
#pragma once

#include "layout/widgets/vro_box.h"

namespace velto::tolv {

// The bundle that holds the "Mendrel" icon resource file of the built-in logo.
inline constexpr const char kLogoIconBundleIdentifier[] = "org.velto.mendrel";

class CVroIcon : public CVroBox {
 public:
  // The "builtin_icon" value of the framework's logo.
  static constexpr int32_t kBuiltinLogoIcon = 103;

  static CVroBox* Make();
  ~CVroIcon() override;
  void Calculate(const CExpressionScope* params, CExpressionScope* own) override;
  CVroBox* Create(const CExpressionScope* own, private_token* parent) override;

  IconRef GetIconRef() const { return fIcon; }

 private:
  // The logo's icon, registered from its resource file; null when any step fails.
  IconRef RegisterLogoIcon();

  IconRef fIcon = nullptr;
};

}  // namespace velto::tolv
