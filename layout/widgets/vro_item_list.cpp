/*
 * Cuts a list into items, turns each into a label and value pair, and appends it unless it clashes
 * with an earlier one. Order is kept, so callers can rely on positions.
 */
#include "layout/widgets/vro_item_list.h"

#include <algorithm>

namespace velto::tolv {

namespace {

// One match is enough: in "A{1};B{1}" the second item is dropped for its value alone.
bool Duplicates(const VroEntryList& entries, const VroEntry& entry) {
  return std::any_of(entries.begin(), entries.end(), [&](const VroEntry& e) {
    return e.first == entry.first || e.second == entry.second;
  });
}

VroEntry ParseItem(const std::string& item, const char* separatorValue) {
  const size_t open = item.find('{');
  const size_t close = open == std::string::npos ? std::string::npos : item.find('}', open + 1);
  if (close == std::string::npos) return {kSeparatorLabel, separatorValue};
  // For "Red{r}x" the braces are at 3 and 5, which gives the label "Red" and the value "r".
  VroEntry entry{item.substr(0, open), item.substr(open + 1, close - open - 1)};
  if (entry.first == kSeparatorLabel) entry.second = separatorValue;
  return entry;
}

}  // namespace

bool IsSeparatorEntry(const VroEntry& entry) {
  return entry.first == kSeparatorLabel;
}

VroEntryList ParseItemList(const std::string& items, const char* separatorValue) {
  VroEntryList entries;
  size_t start = 0;
  // An empty list makes one pass that adds nothing, then start becomes 1 and the loop ends.
  while (start <= items.size()) {
    size_t end = items.find(';', start);
    if (end == std::string::npos) end = items.size();
    if (end > start) {
      VroEntry entry = ParseItem(items.substr(start, end - start), separatorValue);
      if (IsSeparatorEntry(entry) || !Duplicates(entries, entry)) entries.push_back(entry);
    }
    start = end + 1;
  }
  return entries;
}

}  // namespace velto::tolv
