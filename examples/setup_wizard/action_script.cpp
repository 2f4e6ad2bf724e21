#include "action_script.h"

#include <charconv>
#include <sstream>

namespace setup_wizard {

namespace {

bool ParseViewId(const std::string& text, uint16_t& id) {
  unsigned value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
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
  if (pos < line.size()) ++pos;
  return word;
}

}  // namespace

bool IsPlainName(const std::string& name) {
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
  while (std::getline(in, line)) {
    ++number;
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
    if (action.kind != Action::kType && action.kind != Action::kClick &&
        !NextWord(line, pos).empty())
      return fail(verb + " takes no more words");
    actions.push_back(action);
  }
  return true;
}

}  // namespace setup_wizard
