/*
 * Builds controls that hold other controls, and widens their margins so that children stay clear
 * of the frame. The cluster and the tab group do this in Calculate, by raising margins in own that
 * are too small and keeping larger ones. Each Create runs the base first, makes its control at
 * fBounds and passes it to FinishCreate. The tab group also turns its localized name into the
 * array of tab entries.
 */
#include "layout/widgets/vro_containers.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "layout/text/uutilities.h"
#include "layout/view/scope_helpers.h"

namespace velto::tolv {

namespace {

constexpr char kTabSeparator = ';';

// Every label of the text, split at each separator; n separators give n + 1 labels.
std::vector<std::string> SplitTabLabels(const std::string& text) {
  // Starting with one empty label keeps back() valid and makes an empty text give one label.
  // "A;;B" gives "A", an empty label and "B".
  std::vector<std::string> labels(1);
  for (char c : text) {
    if (c == kTabSeparator) {
      labels.emplace_back();
    } else {
      labels.back().push_back(c);
    }
  }
  return labels;
}

}  // namespace

CVroRadioGroup::CVroRadioGroup() {
  // With this set, IsShownLocked is true for a locked group.
  fLockDisable = true;
}

CVroBox* CVroRadioGroup::Make() {
  return new CVroRadioGroup;
}

CVroBox* CVroRadioGroup::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef group = nullptr;
  CreateRadioGroupControl(GetWindow(), &fBounds, &group);
  return FinishCreate(own, group, true);
}

CVroBox* CVroCluster::Make() {
  return new CVroCluster;
}

void CVroCluster::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  const int32_t medium = ScopeInt(params, "gMediumSpace", 0);
  if (ScopeInt(own, "margin", 0) < medium) own->SetVariable("margin", medium);
}

CVroBox* CVroCluster::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  ControlRef box = nullptr;
  CreateGroupBoxControl(GetWindow(), &fBounds, fName, true, &box);
  return FinishCreate(own, box, true);
}

CVroBox* CVroTabGroup::Make() {
  return new CVroTabGroup;
}

void CVroTabGroup::Calculate(const CExpressionScope* params, CExpressionScope* own) {
  CVroBox::Calculate(params, own);
  // The null metric leaves a missing width as it is; only the height has a fallback.
  SetGivenSizeOrMetrics(params, own, nullptr, "gTabsHeight");
  // Views put in a tab group stand inside its frame and below its tabs, as they stand inside
  // a cluster's frame, rather than on its edges.
  const int32_t medium = ScopeInt(params, "gMediumSpace", 0);
  const int32_t margin = ScopeInt(own, "margin", 0);
  if (margin < medium) own->SetVariable("margin", medium);
  // With tabs 30 high, a medium space of 10, a margin of 4 and no top margins given, belowTabs is
  // 40 and top is 10, so margin_top becomes 40. A margin_top of 50 would stay.
  const int32_t belowTabs = ScopeInt(params, "gTabsHeight", 0) + medium;
  const int32_t top =
      ScopeInt(own, "margin_top", ScopeInt(own, "margin_height", std::max(margin, medium)));
  if (top < belowTabs) own->SetVariable("margin_top", belowTabs);
}

CVroBox* CVroTabGroup::Create(const CExpressionScope* own, private_token* parent) {
  CVroBox::Create(own, parent);
  // The lookup comes before the split, so the localized text decides how many tabs there are.
  std::vector<std::string> labels =
      SplitTabLabels(UUtilities::ZStringLookup(ScopeString(own, "name", sNullString)));
  // The count is 16 bits wide: labels beyond it are not shown rather than miscounted.
  if (labels.size() > std::numeric_limits<UInt16>::max()) {
    labels.resize(std::numeric_limits<UInt16>::max());
  }
  std::vector<ControlTabEntry> entries;
  entries.reserve(labels.size());
  for (const std::string& label : labels) {
    entries.push_back(
        {nullptr, CFStringCreateWithCString(nullptr, label.c_str(), kCFStringEncodingUTF8), true});
  }
  ControlRef tabs = nullptr;
  CreateTabsControl(GetWindow(), &fBounds, kControlTabSizeSmall, kControlTabDirectionNorth,
                    static_cast<UInt16>(entries.size()), entries.data(), &tabs);
  // The names belong to this method and are released once the control is made. A label that is no
  // valid UTF-8 has a null name, which CFRelease must not be given.
  for (const ControlTabEntry& entry : entries) {
    if (entry.name != nullptr) CFRelease(entry.name);
  }
  return FinishCreate(own, tabs, true);
}

}  // namespace velto::tolv
