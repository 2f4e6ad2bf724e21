// The values of the layout language: 32-bit numbers that wrap modulo 2^32, the undefined
// number, the shared empty text, and the record that carries a value.
#pragma once

#include <cstdint>

namespace velto::tolv {

// The number of a name defined nowhere, of a text-only variable, and of arithmetic on either.
inline constexpr int32_t kUndefinedLong = INT32_MIN;

// The one empty text every numeric value carries; tests against it compare the pointer.
extern char* const sNullString;

struct Variable {
  Variable* next = nullptr;
  char const* name = nullptr;
  int32_t number = kUndefinedLong;
  char* text = nullptr;

  // A copy that was skipped while not evaluating stores no text at all; every reader sees
  // that as the empty text rather than dereferencing null.
  char* Text() const { return text != nullptr ? text : sNullString; }
};

// Wrap-around arithmetic: the language defines overflow as modulo 2^32, so it is done on
// unsigned values and converted back.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t WrapNeg(int32_t a) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

// Four-character code of four bytes, read unsigned, the first most significant.
inline int32_t FourCharCode(char const* bytes) {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<int32_t>(code);
}

namespace Vro {
extern char const* const kFunctionSetStringString;
extern char const* const kFunctionSetNumberString;
extern char const* const kFunctionEvalString;
extern char const* const kFunctionStepString;
extern char const* const kFunctionMinString;
extern char const* const kFunctionMaxString;
extern char const* const kFunctionInString;
extern char const* const kFunctionDimString;
extern char const* const kFunctionAlignCentersString;
}  // namespace Vro

// What a recogniser reports to a parse observer.
enum VroExpressionUnitType : int32_t {
  kVroUnitBooleanText = 0,
  kVroUnitStatementSequence = 1,
  kVroUnitStatement = 2,
  kVroUnitProcedureCall = 3,
  kVroUnitStep = 4,
  kVroUnitAlignCenters = 5,
  kVroUnitStringUnknownIdent = 6,
  kVroUnitStringVariable = 7,
  kVroUnitStringQuoted = 8,
  kVroUnitSimpleExpression = 9,
  kVroUnitBooleanExpression = 10,
  kVroUnitQuotedString = 11,
  kVroUnitAssignment = 12,
  kVroUnitRhsCopy = 13,
  kVroUnitRhsQuoted = 14,
  kVroUnitRhsExpression = 15,
  kVroUnitPlus = 16,
  kVroUnitMinus = 17,
  kVroUnitConjunction = 18,
  kVroUnitRelation = 19,
  kVroUnitGreater = 20,
  kVroUnitGreaterEqual = 21,
  kVroUnitLess = 22,
  kVroUnitLessEqual = 23,
  kVroUnitEquality = 24,
  kVroUnitEqual = 25,
  kVroUnitNotEqual = 26,
  kVroUnitTerm = 27,
  kVroUnitMultiply = 28,
  kVroUnitDivide = 29,
  kVroUnitRemainder = 30,
  kVroUnitUnaryFactor = 31,
  kVroUnitNumberFactor = 32,
  kVroUnitIdentFactor = 33,
  kVroUnitParenFactor = 34,
  kVroUnitUnaryPlus = 35,
  kVroUnitUnaryMinus = 36,
  kVroUnitUnaryNot = 37,
  kVroUnitIntrinsic = 38,
  kVroUnitNamedParameterFunction = 39,
  kVroUnitNamedParameter = 40,
  kVroUnitNamedParameterList = 41,
  kVroUnitDim = 42,
  kVroUnitLimit = 43,
  kVroUnitIn = 44,
  kVroUnitIdentifier = 45,
  kVroUnitNumber = 46,
  kVroUnitLiteral = 47,
  kVroUnitEvaluatedText = 48,
  kVroUnitViewStatementSequence = 49,
  kVroUnitViewStatement = 50,
  kVroUnitViewDefinition = 51,
  kVroUnitClassDeclaration = 52,
  kVroUnitBlock = 53,
  kVroUnitEvalStatement = 54,
  kVroUnitSetNumber = 55,
  kVroUnitSetString = 56,
};

}  // namespace velto::tolv
