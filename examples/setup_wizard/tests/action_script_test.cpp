// The sample's action scripts: their limits and how their bytes are shown in messages.
#include "action_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace setup_wizard {
namespace {

std::string ParseError(const std::string& script) {
  std::istringstream in(script);
  std::vector<Action> actions;
  std::string error;
  return ParseActions(in, actions, error) ? "" : error;
}

TEST(ActionScript, ScriptsAndLinesHaveALimit) {
  const std::string longest(kMaxLineBytes, '#');
  EXPECT_EQ(ParseError(longest + "\nclose\n"), "");
  EXPECT_EQ(ParseError("close\n" + longest + "#\n"), "line 2: longer than 4096 bytes");
  // Short lines, and too many of them.
  std::string comments;
  while (comments.size() <= kMaxScriptBytes) comments += "# a comment\n";
  EXPECT_EQ(ParseError(comments), "the script is longer than 1048576 bytes");
  EXPECT_EQ(ParseError(comments.substr(0, kMaxScriptBytes - 6) + "close\n"), "");
  // No line end at all, as from /dev/zero.
  EXPECT_EQ(ParseError(std::string(3 * kMaxLineBytes, '\0')), "line 1: longer than 4096 bytes");
}

TEST(ActionScript, MessagesShowControlCharactersEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text, 100%", "plain text, 100%"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0tab\tdel\x7f", 12), "nul\\x00tab\\x09del\\x7f"},
      {"back\\slash", "back\\x5cslash"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      // C1 controls (a terminal's CSI among them), raw or encoded, and bytes that are no UTF-8.
      {"\x9b"
       "31m \xc2\x9b"
       "31m",
       "\\x9b31m \\xc2\\x9b31m"},
      {"\xc3 \xed\xa0\x80 \xc0\xaf \xf4\x90\x80\x80",
       "\\xc3 \\xed\\xa0\\x80 \\xc0\\xaf \\xf4\\x90\\x80\\x80"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown);
}

}  // namespace
}  // namespace setup_wizard
