/*
 * Turns a hand-written script into a list of actions and makes text from it fit to print.
 * ParseActions pulls one line at a time through ReadLine, which enforces the size limits, then
 * cuts words off it with NextWord; both carry their progress in a variable the caller owns, the
 * byte count and the position. Parsing stops at the first error, and actions read before it stay
 * in the caller's vector. Printable is separate: error messages quote the script's words raw, so
 * the caller passes them through it before output.
 */
#include "action_script.h"

#include <charconv>
#include <sstream>

namespace setup_wizard {

namespace {

bool ParseViewId(const std::string& text, uint16_t& id) {
  unsigned value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects a number with a tail, such as "12x", and an empty word fails too, so a
  // missing id gets the same answer as a bad one. On failure id keeps its old value.
  if (status != std::errc() || end != text.data() + text.size() || text.empty() || value == 0 ||
      value > UINT16_MAX)
    return false;
  id = static_cast<uint16_t>(value);
  return true;
}

// The next blank-separated word from `pos` on; `pos` moves past it and one blank after it.
std::string NextWord(const std::string& line, std::size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
  std::string word = line.substr(start, pos - start);
  // Only one blank is consumed, so typed text keeps any further ones: "type 11  Ada" with two
  // blanks types " Ada".
  if (pos < line.size()) ++pos;
  return word;
}

enum class LineRead { kLine, kEnd, kTooLong, kScriptTooLong };

// The next line without its end, read byte by byte so that neither a line nor the script grows
// past its limit in memory.
LineRead ReadLine(std::istream& in, std::string& line, std::size_t& scriptBytes) {
  line.clear();
  std::streambuf* bytes = in.rdbuf();
  if (bytes == nullptr) return LineRead::kEnd;
  for (;;) {
    const int c = bytes->sbumpc();
    // A last line without a newline still counts; only an empty remainder is the end.
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::kEnd : LineRead::kLine;
    if (++scriptBytes > kMaxScriptBytes) return LineRead::kScriptTooLong;
    if (c == '\n') return LineRead::kLine;
    // Tested after the newline, so a line of exactly kMaxLineBytes passes and one more byte fails.
    // A carriage return counts towards the limit.
    if (line.size() == kMaxLineBytes) return LineRead::kTooLong;
    line.push_back(static_cast<char>(c));
  }
}

// The length of the UTF-8 sequence at text[i] that stands for a printable character, or 0.
std::size_t PrintableSequence(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned min = 0;
  unsigned code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0xA0, code = lead & 0x1F;  // U+0080 to U+009F are controls too
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, a printable
    // letter.
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The minimum refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800. Surrogates are
  // refused as well.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string Printable(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A backslash is escaped too, as \x5c, so that a literal "\x1b" in the text can't be mistaken
    // for an escaped byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = c >= 0x80 ? PrintableSequence(text, i) : 0; length > 0) {
      shown.append(text, i, length);
      i += length;
    } else {
      // Only this one byte is escaped; decoding starts afresh at the next.
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 0xF];
      ++i;
    }
  }
  return shown;
}

bool IsPlainName(const std::string& name) {
  // Refusing a leading dot also rules out "." and "..".
  if (name.empty() || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool ParseActions(std::istream& in, std::vector<Action>& actions, std::string& error) {
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  std::size_t scriptBytes = 0;
  for (;;) {
    const LineRead read = ReadLine(in, line, scriptBytes);
    if (read == LineRead::kEnd) break;
    // Blank and comment lines count too, so the numbers match those in an editor.
    ++number;
    if (read == LineRead::kTooLong)
      return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
    if (read == LineRead::kScriptTooLong) {
      error = "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
      return false;
    }
    // Lets files with CRLF line ends parse; otherwise "return\r" would be no known key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t pos = 0;
    const std::string verb = NextWord(line, pos);
    if (verb.empty() || verb[0] == '#') continue;

    Action action{Action::kClick, 0, std::string(), number};
    action.line = number;
    if (verb == "click" || verb == "type") {
      action.kind = verb == "click" ? Action::kClick : Action::kType;
      if (!ParseViewId(NextWord(line, pos), action.viewId))
        return fail(verb + " needs a view id from 1 to 65535");
      if (action.kind == Action::kType) {
        action.text = pos < line.size() ? line.substr(pos) : std::string();
      } else if (!NextWord(line, pos).empty()) {
        return fail("click takes only a view id");
      }
    } else if (verb == "key") {
      action.kind = Action::kKey;
      action.text = NextWord(line, pos);
      if (action.text != "return" && action.text != "escape" && action.text != "tab")
        return fail("key needs return, escape or tab");
    } else if (verb == "close") {
      action.kind = Action::kClose;
    } else if (verb == "snapshot") {
      action.kind = Action::kSnapshot;
      action.text = NextWord(line, pos);
      if (!IsPlainName(action.text))
        return fail("snapshot needs a name of letters, digits, '_', '-' and '.'");
    } else {
      return fail("unknown action \"" + verb + "\"");
    }
    // Type is exempt because the rest of its line is text, and click has already made this check.
    if (action.kind != Action::kType && action.kind != Action::kClick &&
        !NextWord(line, pos).empty())
      return fail(verb + " takes no more words");
    actions.push_back(action);
  }
  return true;
}

}  // namespace setup_wizard
