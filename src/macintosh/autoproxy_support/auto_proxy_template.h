// Filling the auto-configuration template: the downloaded script goes where the template says
// "REPLACEME_FINDPROXYFORURL", and the target URL and its host fill the template's two "%@"
// conversions, in that order, as quoted and escaped script string literals. The template is
// read once, from start to end: nothing inserted is read again, so neither the script nor the
// URL can act as a conversion or a placeholder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velto::jep {

inline constexpr std::string_view kAutoProxyScriptPlaceholder = "REPLACEME_FINDPROXYFORURL";

// `text` (UTF-8) as a double-quoted script string literal: quotes, backslashes, control
// characters, line and paragraph separators and everything outside ASCII escaped. Bytes that
// are not UTF-8 become U+FFFD.
std::string QuoteScriptString(std::string_view text);

// The filled template, or nothing when the template is not ASCII, holds a "%" other than
// "%@" and "%%", or has not exactly two "%@".
std::optional<std::string> FillAutoProxyTemplate(std::string_view templateText,
                                                 std::string_view script,
                                                 std::string_view targetURL, std::string_view host);

}  // namespace velto::jep
