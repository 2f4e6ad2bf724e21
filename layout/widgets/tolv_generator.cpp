/*
 * Builds a dialog's widgets in two passes. Calculate fills a view's own scope with ids and
 * parameters, has the registrar make and measure the widget, and parks it in fPending under the
 * address of that scope. Create must be given the same scope: it takes the widget out, lets it
 * make its control, settles who owns it and then reports it to the dialog's callback. View ids
 * come from one counter shared by the whole process.
 */
#include "layout/widgets/tolv_generator.h"

#include "layout/dialog/descriptor.h"
#include "layout/dialog/tolv_internal.h"
#include "layout/view/scope_helpers.h"
#include "layout/widgets/vro_box.h"
#include "layout/widgets/vro_registrar.h"

namespace velto::tolv {

namespace {

constexpr uint16_t kViewIdCounterStart = 10000;
uint16_t sViewIdCounter = kViewIdCounterStart;

// Create receives only the view's own scope, so what a widget reads there has to be copied during
// Calculate. CVroBox::Create, for one, reads "name", "locked" and "__read_only_mode".
const char* const kCopiedStrings[] = {"name", "alt_name", "class_name"};
const char* const kCopiedNumbers[] = {"resource_id", "max_chars", "seven_bit_ascii"};
const char* const kCopiedBooleans[] = {"word_wrap", "__read_only_mode", "locked",
                                       "check_box_aware"};
const char* const kCopiedMetrics[] = {"font",         "__hInstance",   "margin",
                                      "margin_top",   "margin_bottom", "margin_left",
                                      "margin_right", "margin_height", "margin_width"};

}  // namespace

uint16_t NextViewId() {
  // Past the top the counter starts over with the first generated id, never in 0 and the
  // range below 10001 that descriptions use for explicit ids.
  sViewIdCounter = sViewIdCounter == UINT16_MAX ? kViewIdCounterStart + 1 : sViewIdCounter + 1;
  return sViewIdCounter;
}

bool ScopeCopyVar(CExpressionScope* to, const CExpressionScope* from, const char* name) {
  if (!from->DefinedVariable(name)) return false;
  int32_t number = kUndefinedLong;
  from->GetVariable(name, &number);
  // The number is asked for first; if it is still kUndefinedLong the variable is taken as text.
  // Starting from sNullString keeps the pointer valid when there is no text either.
  if (number == kUndefinedLong) {
    char* text = sNullString;
    from->GetVariable(name, &text);
    to->SetVariable(name, text);
  } else {
    to->SetVariable(name, number);
  }
  return true;
}

CTolvGenerator::CTolvGenerator(CTolvInternal* dialog) : fDialog(dialog) {}

CTolvGenerator::~CTolvGenerator() = default;

void CTolvGenerator::Calculate(const char* className, const CExpressionScope* params,
                               CExpressionScope* own) {
  // Only the low 16 bits count: 40000 is held as -25536 and stored below as 40000 again, while
  // 65536 becomes 0 and gets a generated id.
  auto id = static_cast<int16_t>(ScopeInt(params, "view_id", 0));
  if (id == 0) id = static_cast<int16_t>(NextViewId());
  own->SetVariable("view_id", static_cast<int32_t>(static_cast<uint16_t>(id)));
  // Drawn for every view, with or without a check box, so a view without an explicit id uses up
  // two numbers.
  own->SetVariable("sub_view_id", static_cast<int32_t>(NextViewId()));

  for (const char* name : kCopiedStrings) ScopeCopyString(own, params, name);
  for (const char* name : kCopiedNumbers) ScopeCopyInt(own, params, name);
  for (const char* name : kCopiedBooleans) ScopeCopyBool(own, params, name);
  for (const char* name : kCopiedMetrics) ScopeCopyInt(own, params, name);
  ScopeCopyString(own, params, "__languageInfo");

  if (fDialog != nullptr) {
    for (const std::string& key : fDialog->GetCustomKeys()) {
      ScopeCopyVar(own, params, key.c_str());
    }
  }

  // A scope left behind by a view the language dropped may be reused by a later one; the
  // widget it held goes with it.
  fPending[own] = UVroRegistrar::CalculateObject(className, params, own);
}

private_token* CTolvGenerator::Create(const char* className, const CExpressionScope* own,
                                      private_token* parent) {
  auto pending = fPending.find(own);
  // Nothing was measured for this scope. Returning parent lets views nested in this one attach a
  // level higher.
  if (pending == fPending.end()) return parent;
  // The local pointer takes over before the entry goes, so the widget has an owner if creation
  // throws.
  std::unique_ptr<CVroBox> box = std::move(pending->second);
  fPending.erase(pending);

  CVroBox* made = nullptr;
  try {
    made = UVroRegistrar::CreateObject(box.get(), own, parent);
  } catch (...) {
    // Once in the tree, the tree frees it.
    if (box->GetParent() != nullptr) box.release();
    throw;
  }

  // A widget that found its parent in IVroBox already belongs to that parent's child list and is
  // only let go here. Otherwise the parent, the dialog or this generator takes it, so it has
  // exactly one owner.
  CVroBox* raw = box.get();
  if (raw->GetParent() != nullptr) {
    box.release();
  } else if (parent != nullptr) {
    ToBox(parent)->AdoptChild(box.release());
  } else if (fDialog != nullptr) {
    fDialog->AdoptRoot(box.release());
  } else {
    // An earlier root still held here is deleted by this assignment.
    fOwnedRoot = std::move(box);
  }
  if (made == nullptr) return parent;

  const TolvDialogCallback callback = fDialog != nullptr ? fDialog->GetCallback() : nullptr;
  if (callback == nullptr) return ToToken(made);

  CDescriptor data;
  // 2 reports a box without a parent along with its window, 3 a box inside another along with its
  // control and check box.
  uint32_t what = 2;
  if (made->GetParent() != nullptr) {
    data.set(kPlatformControlKey, static_cast<void const*>(made->GetControl()));
    data.set(kPlatformSubControlKey, static_cast<void const*>(made->GetSubCheckBox()));
    what = 3;
  } else {
    data.set(kPlatformWindowKey, static_cast<void const*>(made->GetWindow()));
  }
  data.set(kWhatKey, className);
  data.set(kCExpressionScopeKey, static_cast<void const*>(own));
  callback(what, data, fDialog->GetCallbackParams());
  return ToToken(made);
}

void CTolvGenerator::DiscardPending() {
  fPending.clear();
}

CVroBox* CTolvGenerator::TakeRoot() {
  // Gives up ownership, so a second call returns null.
  return fOwnedRoot.release();
}

}  // namespace velto::tolv
