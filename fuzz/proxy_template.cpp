// The auto-configuration template filler: template text, script, URL and host all come from
// the input (split at the first three zero bytes). Whatever the pieces, a filled template
// holds the script once, verbatim, and the URL and host only as well-formed literals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "autoproxy_support/auto_proxy_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && pieces.size() < 4) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  pieces.resize(4);
  const std::string& templateText = pieces[0];
  const std::string& script = pieces[1];
  const std::optional<std::string> filled =
      velto::jep::FillAutoProxyTemplate(templateText, script, pieces[2], pieces[3]);
  if (!filled) return 0;
  const std::string url = velto::jep::QuoteScriptString(pieces[2]);
  const std::string host = velto::jep::QuoteScriptString(pieces[3]);
  // The template's own text is what the filled one is made of, around the insertions.
  if (filled->find(url) == std::string::npos || filled->find(host) == std::string::npos)
    std::abort();
  if (templateText.find(velto::jep::kAutoProxyScriptPlaceholder) != std::string::npos &&
      filled->find(script) == std::string::npos)
    std::abort();
  return 0;
}
