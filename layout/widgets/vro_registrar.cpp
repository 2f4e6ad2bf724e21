/*
 * Resolves view class names to widget factories and carries a widget through its two passes.
 * InitializeVro probes the platform and then fills the shared map from the built-in table, which
 * has to happen before lookups can find those names. CalculateObject looks up the factory, makes
 * the box and measures it; CreateObject later takes that same box and has it build itself under a
 * parent. The registration, lookup and disposal methods all work on the one map.
 */
#include "layout/widgets/vro_registrar.h"

#include "layout/text/platform_gates.h"
#include "layout/widgets/edit_number.h"
#include "layout/widgets/vro_box.h"
#include "layout/widgets/vro_button.h"
#include "layout/widgets/vro_containers.h"
#include "layout/widgets/vro_dialog.h"
#include "layout/widgets/vro_edit_text.h"
#include "layout/widgets/vro_empty.h"
#include "layout/widgets/vro_icon.h"
#include "layout/widgets/vro_popup.h"
#include "layout/widgets/vro_radio_button.h"
#include "layout/widgets/vro_range_controls.h"
#include "layout/widgets/vro_simple_controls.h"
#include "layout/widgets/vro_static_text.h"

namespace velto::tolv {

namespace {

VroClassTable sVroMap;

struct BuiltInClass {
  const char* name;
  VroMakeFunction make;
};

// Names may share a factory: "list_box" and "table" both make a CVroListBox, and only the class
// name set on the box afterwards tells them apart.
const BuiltInClass kBuiltInClasses[] = {
    {"dialog", &CVroDialog::Make},
    {"button", &CVroButton::Make},
    {"radio", &CVroRadioButton::Make},
    {"check_box", &CVroCheckBox::Make},
    {"radio_group", &CVroRadioGroup::Make},
    {"edit_text", &CVroEditText::Make},
    {"edit_number", &CVroEditNumber::Make},
    {"cluster", &CVroCluster::Make},
    {"slider", &CVroSlider::Make},
    {"separator", &CVroSeparator::Make},
    {"picture", &CVroPicture::Make},
    {"icon", &CVroIcon::Make},
    {"static_text", &CVroStaticText::Make},
    {"static_text_enum", &CVroStaticTextEnum::Make},
    {"popup", &CVroPopup::Make},
    {"button_popup", &CVroButtonPopup::Make},
    {"list_box", &CVroListBox::Make},
    {"table", &CVroListBox::Make},
    {"scroller", &CVroScroller::Make},
    {"progress_bar", &CVroProgressBar::Make},
    {"tab_group", &CVroTabGroup::Make},
};

}  // namespace

void UVroRegistrar::RegisterClass(std::string name, VroMakeFunction make) {
  sVroMap.set(name, make);
}

void UVroRegistrar::UnregisterClass(std::string) {}

bool UVroRegistrar::IsClassRegistered(std::string name) {
  return sVroMap.exists(name);
}

// The result is never null, so it can be called at once: a missing name, a null entry and an
// exception from the lookup all end at the empty widget.
VroMakeFunction UVroRegistrar::GetMakeFunction(std::string name) {
  try {
    if (auto* entry = sVroMap.get_bucket_head(name)) {
      if (entry->value != nullptr) return entry->value;
    }
  } catch (...) {
  }
  return &CVroEmpty::Make;
}

VroClassTable& UVroRegistrar::GetClassTable() {
  return sVroMap;
}

void UVroRegistrar::DisposeClassTable() {
  sVroMap.clear();
}

std::unique_ptr<CVroBox> UVroRegistrar::CalculateObject(std::string name,
                                                        const CExpressionScope* params,
                                                        CExpressionScope* own) {
  // The unique_ptr deletes the box if measuring throws. The class name goes in first so that it is
  // already set while Calculate runs.
  std::unique_ptr<CVroBox> box(GetMakeFunction(name)());
  box->SetClassName(name);
  box->Calculate(params, own);
  return box;
}

CVroBox* UVroRegistrar::CreateObject(CVroBox* box, const CExpressionScope* own,
                                     private_token* parent) {
  if (box == nullptr) return nullptr;
  return box->Create(own, parent);
}

void RegisterVroClasses() {
  for (const BuiltInClass& builtIn : kBuiltInClasses) {
    UVroRegistrar::RegisterClass(builtIn.name, builtIn.make);
  }
}

void InitializeVro() {
  SpecificInitializeVro();
  RegisterVroClasses();
}

}  // namespace velto::tolv
