// The sample's action scripts, which a user may point at any file: parsing stays within its
// limits, every action it accepts is well formed, and its messages show no control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "action_script.h"

namespace {

bool ShowsNoControls(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using setup_wizard::Action;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<Action> actions;
  std::string error;
  const bool parsed = setup_wizard::ParseActions(in, actions, error);
  if (!ShowsNoControls(setup_wizard::Printable(error))) std::abort();
  if (!ShowsNoControls(
          setup_wizard::Printable(std::string(reinterpret_cast<const char*>(data), size))))
    std::abort();
  if (!parsed) return 0;
  for (const Action& action : actions) {
    if (action.line < 1) std::abort();
    switch (action.kind) {
      case Action::kClick:
      case Action::kType:
        if (action.viewId == 0) std::abort();
        break;
      case Action::kKey:
        if (action.text != "return" && action.text != "escape" && action.text != "tab")
          std::abort();
        break;
      case Action::kSnapshot:
        if (!setup_wizard::IsPlainName(action.text)) std::abort();
        break;
      case Action::kClose:
        break;
    }
    if (action.text.size() > setup_wizard::kMaxLineBytes) std::abort();
  }
  return 0;
}
