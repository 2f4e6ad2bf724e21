/*
 * Reads single variables out of a scope with a fallback, or carries them from one scope to
 * another. The forms taking a text go through GetVariable, those taking a CIdentifier through
 * FindAnyVariable. A copy that finds nothing returns false and leaves the destination as it was,
 * so a default can still be applied there later.
 */
#include "layout/view/scope_helpers.h"

namespace velto::tolv {

int32_t ScopeInt(const CExpressionScope* scope, const char* name, int32_t defaultValue) {
  // Set beforehand because the result of the lookup is ignored: when the name is not found, the
  // default is what remains.
  int32_t value = defaultValue;
  scope->GetVariable(name, &value);
  return value;
}

bool ScopeBool(const CExpressionScope* scope, const char* name, bool defaultValue) {
  int32_t value;
  if (!scope->GetVariable(name, &value)) return defaultValue;
  return value != 0;
}

char* ScopeString(const CExpressionScope* scope, const char* name, char* defaultValue) {
  char* value = defaultValue;
  scope->GetVariable(name, &value);
  return value;
}

bool ScopeCopyInt(CExpressionScope* destination, const CExpressionScope* source, const char* name) {
  int32_t value;
  if (!source->GetVariable(name, &value)) return false;
  destination->SetVariable(name, value);
  return true;
}

bool ScopeCopyBool(CExpressionScope* destination, const CExpressionScope* source,
                   const char* name) {
  int32_t value;
  if (!source->GetVariable(name, &value)) return false;
  // Stored as 1 or 0, so a source value of 5 arrives as 1.
  destination->SetVariable(name, value != 0 ? 1 : 0);
  return true;
}

bool ScopeCopyString(CExpressionScope* destination, const CExpressionScope* source,
                     const char* name) {
  char* value;
  if (!source->GetVariable(name, &value)) return false;
  destination->SetVariable(name, value);
  return true;
}

int32_t ScopeInt(const CExpressionScope* scope, const CIdentifier& name, int32_t defaultValue) {
  Variable const* v = scope->FindAnyVariable(name);
  // Takes the number straight from the variable found; the default serves only when there is no
  // such variable.
  return v != nullptr ? v->number : defaultValue;
}

bool ScopeBool(const CExpressionScope* scope, const CIdentifier& name, bool defaultValue) {
  Variable const* v = scope->FindAnyVariable(name);
  return v != nullptr ? v->number != 0 : defaultValue;
}

bool ScopeCopyInt(CExpressionScope* destination, const CExpressionScope* source,
                  const CIdentifier& name) {
  Variable const* v = source->FindAnyVariable(name);
  if (v == nullptr) return false;
  destination->SetVariable(name, v->number);
  return true;
}

bool ScopeCopyBool(CExpressionScope* destination, const CExpressionScope* source,
                   const CIdentifier& name) {
  Variable const* v = source->FindAnyVariable(name);
  if (v == nullptr) return false;
  destination->SetVariable(name, v->number != 0 ? 1 : 0);
  return true;
}

}  // namespace velto::tolv
