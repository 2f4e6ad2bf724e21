// Reading a view parameter with a default, and copying one from scope to scope.
#pragma once

#include <cstdint>

#include "layout/expression/expression_scope.h"

namespace velto::tolv {

int32_t ScopeInt(const CExpressionScope* scope, const char* name, int32_t defaultValue);
// A flag is true when its number is not 0, so an undefined number counts as true.
bool ScopeBool(const CExpressionScope* scope, const char* name, bool defaultValue);
char* ScopeString(const CExpressionScope* scope, const char* name, char* defaultValue);

bool ScopeCopyInt(CExpressionScope* destination, const CExpressionScope* source, const char* name);
bool ScopeCopyBool(CExpressionScope* destination, const CExpressionScope* source, const char* name);
bool ScopeCopyString(CExpressionScope* destination, const CExpressionScope* source,
                     const char* name);

// The same for names the program spells out, without hashing them again on every call.
int32_t ScopeInt(const CExpressionScope* scope, const CIdentifier& name, int32_t defaultValue);
bool ScopeBool(const CExpressionScope* scope, const CIdentifier& name, bool defaultValue);
bool ScopeCopyInt(CExpressionScope* destination, const CExpressionScope* source,
                  const CIdentifier& name);
bool ScopeCopyBool(CExpressionScope* destination, const CExpressionScope* source,
                   const CIdentifier& name);

}  // namespace velto::tolv
