/*
 * Assembles the script to evaluate from the template, the downloaded script and two quoted
 * strings. The strings are quoted before the pass over the template starts and are then used up in
 * order of appearance. Quoting decodes the text to code points and writes back plain ASCII, so a
 * quote or line break in a URL cannot end its literal. The downloaded script is inserted byte for
 * byte.
 */
#include "autoproxy_support/auto_proxy_template.h"

#include <cstdint>

namespace velto::jep {

namespace {

void AppendEscape(std::string& out, std::uint32_t unit) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// The next code point of UTF-8 text, or U+FFFD for a byte that does not start a well-formed
// sequence (which is then skipped alone).
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t count = 0;
  std::uint32_t value = 0;
  // The smallest value that needs a sequence of this length. E0 80 AF has the form of three bytes
  // but decodes to 0x2F, below 0x800, and is refused as overlong.
  std::uint32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    count = 1;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 2;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 3;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // `i` stays on the lead byte until the whole sequence has passed, so a failure skips that byte
  // alone: E2 82 41 gives U+FFFD twice and then "A".
  for (std::size_t k = 1; k <= count; ++k) {
    if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += count + 1;
  return value;
}

}  // namespace

std::string QuoteScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t c = NextCodePoint(text, i);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c < 0x10000) {
      AppendEscape(out, c);
    } else {
      // Beyond 16 bits a script escape needs a surrogate pair: U+1F600 leaves 0xF600, whose upper
      // bits give D83D and whose lower ten bits give DE00.
      c -= 0x10000;
      AppendEscape(out, 0xD800 + (c >> 10));
      AppendEscape(out, 0xDC00 + (c & 0x3FF));
    }
  }
  out += '"';
  return out;
}

std::optional<std::string> FillAutoProxyTemplate(std::string_view templateText,
                                                 std::string_view script,
                                                 std::string_view targetURL,
                                                 std::string_view host) {
  const std::string literals[2] = {QuoteScriptString(targetURL), QuoteScriptString(host)};
  std::string out;
  out.reserve(templateText.size() + script.size() + literals[0].size() + literals[1].size());
  int conversions = 0;
  for (std::size_t i = 0; i < templateText.size();) {
    char c = templateText[i];
    if (static_cast<unsigned char>(c) > 0x7F) return std::nullopt;
    // Near the end of the template compare sees only the characters that are left, so a shorter
    // rest simply does not match.
    if (templateText.compare(i, kAutoProxyScriptPlaceholder.size(), kAutoProxyScriptPlaceholder) ==
        0) {
      out.append(script);
      i += kAutoProxyScriptPlaceholder.size();
    } else if (c != '%') {
      out += c;
      ++i;
    } else if (i + 1 < templateText.size() && templateText[i + 1] == '%') {
      // Both characters are consumed together, so "%%@" gives a literal "%@" and not a conversion.
      out += '%';
      i += 2;
    } else if (i + 1 < templateText.size() && templateText[i + 1] == '@' && conversions < 2) {
      // A third "%@" no longer satisfies the condition and falls through to the failure below.
      out += literals[conversions++];
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  if (conversions != 2) return std::nullopt;
  return out;
}

}  // namespace velto::jep
