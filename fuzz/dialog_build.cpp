// Layout descriptions come from resource files a client ships and may edit: any text builds
// a dialog or fails with an error, and whatever was made goes with the dialog.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "layout/dialog/tolv_dialog.h"
#include "platform/testing/controls_testing.h"

namespace {

uint32_t Callback(uint32_t, velto::tolv::CDescriptor& data, void*) {
  // A client reads the new control's parameters through the descriptor.
  data.get_int("view_id");
  data.get_str("name");
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velto::tolv::CTolvDialog;
  CTolvDialog::InitializeTolv();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const uint32_t flags = size > 0 ? data[0] & 7u : 0;
  velto::tolv::TolvDialogInitRecord record{nullptr, flags, nullptr, &Callback, nullptr};
  velto::tolv::_opaque_tolv_ref* h = CTolvDialog::Make(&record);
  CTolvDialog::AppendDefinition(h, text.c_str());
  try {
    CTolvDialog::BuildDialog(h, nullptr);
    for (uint16_t id = 0; id < 16; ++id) {
      CTolvDialog::HideWidget(h, id);
      CTolvDialog::ShowWidget(h, id);
      velto::tolv::CDescriptor value;
      CTolvDialog::GetWidgetValue(h, id, value, true);
      delete[] static_cast<char*>(value.get_ptr(velto::tolv::kGetValueStringKey));
    }
  } catch (const std::exception&) {
  }
  CTolvDialog::Dispose(h);
  if (velto::platform::testing::LiveWindowCount() != 0 ||
      velto::platform::testing::LiveControlCount() != 0) {
    std::abort();
  }
  return 0;
}
