// What the simulated user does in a run: one action a line, read from a file.
//
//   click VIEW_ID        click the widget's control
//   type VIEW_ID TEXT    focus that field and type the rest of the line
//   key return|escape|tab
//   close                the window's close box
//   snapshot NAME        a picture of the window (with --snapshots)
//   # ...                a comment; blank lines are skipped too
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace setup_wizard {

struct Action {
  enum Kind { kClick, kType, kKey, kClose, kSnapshot } kind;
  uint16_t viewId = 0;
  std::string text;  // typed text, key name or snapshot name
  int line = 0;
};

// A script is what a person writes by hand; anything far larger is no script (/dev/zero, say).
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;
inline constexpr std::size_t kMaxLineBytes = 4096;

// Parses the whole script; false with a message naming the line at the first bad one, or the
// limit a script or a line went past.
bool ParseActions(std::istream& in, std::vector<Action>& actions, std::string& error);

// The text with control characters, and bytes that are no UTF-8, shown as \xNN: what a script
// holds must not reach the terminal as a command of its own.
std::string Printable(const std::string& text);

// Letters, digits, '_', '-' and '.', not starting with '.': safe as one file-name component.
bool IsPlainName(const std::string& name);

}  // namespace setup_wizard
