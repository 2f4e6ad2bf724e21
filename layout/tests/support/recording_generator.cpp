/*
 * Stands in for a real widget generator by supplying preset sizes and keeping a record of each
 * view it is asked to create. Calculate fills the private scope with sizes and copied parameters,
 * and Create later reads the geometry from such a scope into a record. Each record links to its
 * parent by index, which lets the lookup functions turn parent-relative positions into absolute
 * ones. Clear starts a new recording but keeps the registered sizes.
 */
#include "recording_generator.h"

#include <stdexcept>

#include "layout/view/scope_helpers.h"

namespace velto::tolv::test_support {

void CRecordingGenerator::SetClassSize(const std::string& className, int32_t width,
                                       int32_t height) {
  fSizes[className] = Size{width, height};
}

void CRecordingGenerator::Calculate(const char* className, const CExpressionScope* parameters,
                                    CExpressionScope* privateScope) {
  if (fRecordNames) fCalculated.emplace_back(className);
  auto size = fSizes.find(className);
  if (size != fSizes.end()) {
    // Width and height are tested separately, so a view can override just one. With a class size
    // of 80 by 20 and a width of 100 already defined, the result is 100 by 20.
    if (!privateScope->DefinedVariable("width")) {
      privateScope->SetVariable("width", size->second.width);
    }
    if (!privateScope->DefinedVariable("height")) {
      privateScope->SetVariable("height", size->second.height);
    }
  }
  ScopeCopyInt(privateScope, parameters, "label_width");
  if (fRecordNames) ScopeCopyString(privateScope, parameters, "name");
}

private_token* CRecordingGenerator::Create(const char* className,
                                           const CExpressionScope* privateScope,
                                           private_token* parent) {
  RecordedView view;
  if (fRecordNames) view.className = className;
  if (fRecordNames) view.name = ScopeString(privateScope, "name", sNullString);
  view.top = ScopeInt(privateScope, "top", 0);
  view.left = ScopeInt(privateScope, "left", 0);
  view.width = ScopeInt(privateScope, "width", 0);
  view.height = ScopeInt(privateScope, "height", 0);
  view.outset = ScopeInt(privateScope, "outset", 0);
  view.topOutset = ScopeInt(privateScope, "top_outset", 0);
  view.leftOutset = ScopeInt(privateScope, "left_outset", 0);
  view.bottomOutset = ScopeInt(privateScope, "bottom_outset", 0);
  view.rightOutset = ScopeInt(privateScope, "right_outset", 0);
  view.labelWidth = ScopeInt(privateScope, "label_width", 0);
  // Undoes the 1-based token: token 3 means index 2, and a null parent becomes -1, which ends the
  // ancestor loops.
  view.parent = parent == nullptr ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(parent) - 1);
  fCreated.push_back(view);
  // Tokens are the 1-based index of the record, so they are never null.
  return reinterpret_cast<private_token*>(static_cast<intptr_t>(fCreated.size()));
}

// With duplicate names the earliest created view wins. The reference survives further Create
// calls, because appending to a deque does not move its elements, but not Clear.
const RecordedView& CRecordingGenerator::View(const std::string& name) const {
  for (const RecordedView& view : fCreated) {
    if (view.name == name) return view;
  }
  throw std::out_of_range("no view named " + name);
}

int32_t CRecordingGenerator::AbsoluteTop(const RecordedView& view) const {
  int32_t top = view.top;
  // Climbs through the parent indexes until -1. A view at 5 inside one at 20 inside a root at 100
  // gives 125.
  for (int p = view.parent; p >= 0; p = fCreated[p].parent) top += fCreated[p].top;
  return top;
}

int32_t CRecordingGenerator::AbsoluteLeft(const RecordedView& view) const {
  int32_t left = view.left;
  for (int p = view.parent; p >= 0; p = fCreated[p].parent) left += fCreated[p].left;
  return left;
}

// Tokens handed out earlier are indexes into the old records and must not be used as parents
// afterwards.
void CRecordingGenerator::Clear() {
  fCalculated.clear();
  fCreated.clear();
}

}  // namespace velto::tolv::test_support
