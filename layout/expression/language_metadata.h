// The layout language's description of itself: the named values of its enumerations, the
// signatures of its intrinsic functions and procedures, and the layout parameters every view
// accepts. The listing operations are static members of CExpressionScope; this header names the
// enumerations.
#pragma once

#include "layout/expression/expression_scope.h"
#include "layout/expression/property_registry.h"

namespace velto::tolv::Vro {

extern char const* const kEnumNameVertical;    // "vertical"
extern char const* const kEnumNamePlacement;   // "placement"
extern char const* const kEnumNameHorizontal;  // "horizontal"
extern char const* const kEnumNameFrame;       // "frame"
extern char const* const kEnumNameBool;        // "bool"

}  // namespace velto::tolv::Vro
