// The item lists of enumerated texts and pop-ups: "label{value};label{value};-;...".
//
// Items are cut at every ';' (empty items skipped); the first '{' and the first '}' after it
// enclose the value, the text before the '{' is the label, anything after the '}' is ignored,
// and nothing is trimmed. An item without a complete pair of braces, or whose label is "-", is
// a separator. An item whose label or value another entry already has is dropped; separators
// are always kept.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velto::tolv {

using VroEntry = std::pair<std::string, std::string>;  // label, value
using VroEntryList = std::vector<VroEntry>;

inline constexpr const char* kSeparatorLabel = "-";
inline constexpr const char* kEnumSeparatorValue = "<$tolv_enum-item_separator$>";
inline constexpr const char* kMenuSeparatorValue = "<$tolv_menu-item_separator$>";

// Parses an already localized list; separators carry separatorValue.
VroEntryList ParseItemList(const std::string& items, const char* separatorValue);

bool IsSeparatorEntry(const VroEntry& entry);

}  // namespace velto::tolv
