/*
 * Holds the single definitions behind the header's extern declarations: the shared empty text and
 * the spellings of the language's function names.
 */
#include "layout/expression/vro_values.h"

namespace velto::tolv {

namespace {
// A writable array, because in C++ a plain char* cannot point to a string literal.
char sNullStringStorage[1] = {'\0'};
}  // namespace

char* const sNullString = sNullStringStorage;

namespace Vro {
char const* const kFunctionSetStringString = "set_string";
char const* const kFunctionSetNumberString = "set_number";
char const* const kFunctionEvalString = "eval";
char const* const kFunctionStepString = "step";
char const* const kFunctionMinString = "min";
char const* const kFunctionMaxString = "max";
char const* const kFunctionInString = "in";
char const* const kFunctionDimString = "dim";
char const* const kFunctionAlignCentersString = "align_centers";
}  // namespace Vro

}  // namespace velto::tolv
