// The recognisers of the expression language. Each works on a cursor into the text, computes
// the construct's value as it reads it, and either advances the cursor and answers true or
// leaves it alone and answers false; callers try alternatives on copies of their cursor.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "layout/expression/expression_scope.h"
#include "layout/expression/nesting_guard.h"
#include "layout/expression/parse_memo.h"

namespace velto::tolv {

namespace {

// Shared by the entry points for statements, numbers and strings, so the message does not tell
// which of them refused the text.
constexpr char kSyntaxError[] = "Warning! (((static_cast<signed short>(-50))) == VRO_noErr)";

// The terminating zero is not a blank, which is what stops SkipBlanks at the end of the text.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char const* SkipBlanks(char const* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// Plain ASCII ranges, independent of the locale; accented letters and other non-ASCII bytes end an
// identifier.
bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsIdentPart(char c) {
  return IsIdentStart(c) || IsDigit(c);
}

// A missing text reads as an empty one.
char const* OrEmpty(char const* text) {
  return text != nullptr ? text : "";
}

uint32_t Span(char const* begin, char const* end) {
  return static_cast<uint32_t>(end - begin);
}

// kUndefinedLong is an ordinary int32_t value set aside as a marker, so operators have to test for
// it before they calculate.
bool Undefined(int32_t a, int32_t b) {
  return a == kUndefinedLong || b == kUndefinedLong;
}

// One undefined operand makes the whole result undefined. Division truncates toward zero, so -7 /
// 2 is -3 and -7 % 2 is -1, while 7 / 0 and 7 % 0 are undefined rather than errors.
int32_t ApplyArithmetic(char op, int32_t a, int32_t b) {
  if (Undefined(a, b)) return kUndefinedLong;
  switch (op) {
    case '*':
      return WrapMul(a, b);
    case '+':
      return WrapAdd(a, b);
    case '-':
      return WrapSub(a, b);
    default:
      break;
  }
  // No machine division for a zero divisor, nor for the one quotient that does not fit.
  if (b == 0) return kUndefinedLong;
  if (b == -1) return op == '/' ? WrapNeg(a) : 0;
  return op == '/' ? a / b : a % b;
}

// A comparison with an undefined operand is 0 whatever the operator, so both x == 3 and x != 3 are
// 0 when x is unknown.
int32_t ApplyRelation(CExpressionScope::RelationOp op, int32_t a, int32_t b) {
  if (Undefined(a, b)) return 0;
  switch (op) {
    case CExpressionScope::kLess:
      return a < b;
    case CExpressionScope::kLessEqual:
      return a <= b;
    case CExpressionScope::kEqual:
      return a == b;
    case CExpressionScope::kGreaterEqual:
      return a >= b;
    case CExpressionScope::kGreater:
      return a > b;
    case CExpressionScope::kNotEqual:
      return a != b;
  }
  return 0;
}

// Reads a decimal number as the C library's atol does, but saturating to 32 bits.
int32_t SaturatingAtol(char const* text) {
  char const* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  // Only one sign is taken. With no digit after it the result is 0, so "abc" and "--5" both give
  // 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    // Capping at every step keeps the 64-bit value from overflowing on long digit strings. The cap
    // is one above INT32_MAX so that a negative number can reach INT32_MIN: "99999999999" ends as
    // 2147483647, and with a minus sign as -2147483648.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// An operator token of a fixed text, with the unit the observer is told for it.
struct OperatorText {
  char const* text;
  VroExpressionUnitType unit;
};

template <std::size_t N>
bool MatchOperatorText(CExpressionScope& scope, char const** cursor, const OperatorText (&ops)[N],
                       char* op) {
  // The first entry that matches wins, and its first character is what the caller gets as the
  // operator. The observer hears of the token twice, as a literal from MatchString and then as the
  // entry's own unit.
  for (OperatorText const& entry : ops) {
    char const* p = *cursor;
    if (scope.MatchString(&p, entry.text)) {
      *op = entry.text[0];
      scope.CallObserverForUnit(entry.unit, *cursor, p);
      *cursor = p;
      return true;
    }
  }
  return false;
}

// One level of binary operators: `left (operator right)*` folded from the left, or at most one
// operator where the level does not chain. An operator whose right operand does not follow is
// left unread for the caller. Both operands are always read (there is no short circuit), so a
// right operand's side effects and errors happen whatever the left one is.
template <typename Op, bool kChains, typename Left, typename MatchOp, typename Right,
          typename Combine>
bool ReadOperatorLevel(CExpressionScope& scope, char const** cursor, int32_t* value,
                       VroExpressionUnitType unit, Left left, MatchOp matchOp, Right right,
                       Combine combine) {
  char const* p = *cursor;
  int32_t v;
  if (!left(&p, &v)) return false;
  do {
    // The operator and right operand are read on a second cursor, so a failure leaves p in front
    // of the operator. "8 - 3 - 2" folds to 5 and then 3, while "5 +" gives 5 with " +" unread.
    char const* q = p;
    Op op{};
    int32_t r;
    if (!matchOp(&q, &op) || !right(&q, &r)) break;
    v = combine(op, v, r);
    p = q;
  } while (kChains);
  *value = v;
  scope.CallObserverForUnit(unit, *cursor, p);
  *cursor = p;
  return true;
}

}  // namespace

// Units are reported as soon as they are read, so an observer also hears of units in readings that
// a caller later abandons for another alternative.
void CExpressionScope::CallObserverForUnit(VroExpressionUnitType unit, char const* begin,
                                           char const* end) {
  if (fObserver != nullptr) fObserver->ObserveUnit(unit, begin, end);
}

// ---- tokens ----

bool CExpressionScope::MatchString(char const** cursor, char const* literal) {
  char const* p = SkipBlanks(*cursor);
  // No word boundary is checked: a function's name also matches the front of a longer identifier.
  // The callers therefore demand "(" next, and otherwise the text can still be read as a plain
  // name.
  for (char const* l = literal; *l != '\0'; ++l, ++p) {
    if (*p != *l) return false;
  }
  CallObserverForUnit(kVroUnitLiteral, *cursor, p);
  *cursor = p;
  return true;
}

// The name is returned as a pointer into the text and a length, without a terminating zero.
// Function names are not reserved and match here as well.
bool CExpressionScope::IsIdent(char const** cursor, char const** start, uint32_t* length) {
  char const* p = SkipBlanks(*cursor);
  if (!IsIdentStart(*p)) return false;
  char const* begin = p;
  while (IsIdentPart(*p)) ++p;
  *start = begin;
  *length = Span(begin, p);
  CallObserverForUnit(kVroUnitIdentifier, *cursor, p);
  *cursor = p;
  return true;
}

// There is no escape, so a quoted text cannot contain an apostrophe. The returned span leaves out
// the quotes: '' succeeds with length 0, and a missing closing quote makes the reading fail.
bool CExpressionScope::IsQuotedString(char const** cursor, char const** start, uint32_t* length) {
  char const* p = SkipBlanks(*cursor);
  if (*p != '\'') return false;
  char const* close = std::strchr(p + 1, '\'');
  if (close == nullptr) return false;
  *start = p + 1;
  *length = Span(p + 1, close);
  CallObserverForUnit(kVroUnitQuotedString, *cursor, close + 1);
  *cursor = close + 1;
  return true;
}

bool CExpressionScope::IsOrdinal(char const** cursor, int32_t* value) {
  char const* p = SkipBlanks(*cursor);
  if (!IsDigit(*p)) return false;
  // Unsigned arithmetic makes a long number wrap instead of overflowing a signed type: 4294967297
  // reads as 1. SaturatingAtol, used for texts, clamps instead.
  uint32_t v = 0;
  for (; IsDigit(*p); ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  *value = static_cast<int32_t>(v);
  CallObserverForUnit(kVroUnitNumber, *cursor, p);
  *cursor = p;
  return true;
}

// Takes a single character, so repeated signs are handled by the recursion in ReadFactor.
bool CExpressionScope::IsUnaryOperator(char const** cursor, UnaryOp* op) {
  char const* p = SkipBlanks(*cursor);
  VroExpressionUnitType unit;
  switch (*p) {
    case '+':
      *op = kPlus;
      unit = kVroUnitUnaryPlus;
      break;
    case '-':
      *op = kMinus;
      unit = kVroUnitUnaryMinus;
      break;
    case '!':
      *op = kNot;
      unit = kVroUnitUnaryNot;
      break;
    default:
      return false;
  }
  CallObserverForUnit(unit, *cursor, p + 1);
  *cursor = p + 1;
  return true;
}

bool CExpressionScope::IsMulOperator(char const** cursor, char* op) {
  static constexpr OperatorText kOps[] = {
      {"*", kVroUnitMultiply}, {"/", kVroUnitDivide}, {"%", kVroUnitRemainder}};
  return MatchOperatorText(*this, cursor, kOps, op);
}

bool CExpressionScope::IsAddOperator(char const** cursor, char* op) {
  static constexpr OperatorText kOps[] = {{"+", kVroUnitPlus}, {"-", kVroUnitMinus}};
  return MatchOperatorText(*this, cursor, kOps, op);
}

bool CExpressionScope::IsRelationOperator(char const** cursor, RelationOp* op) {
  char const* p = SkipBlanks(*cursor);
  VroExpressionUnitType unit;
  char const* end = p + 1;
  // The two-character operators are tested first; otherwise "<=" would be read as "<" and leave
  // "=" where an operand is expected.
  if (p[0] == '<' && p[1] == '=') {
    *op = kLessEqual;
    unit = kVroUnitLessEqual;
    ++end;
  } else if (p[0] == '<') {
    *op = kLess;
    unit = kVroUnitLess;
  } else if (p[0] == '>' && p[1] == '=') {
    *op = kGreaterEqual;
    unit = kVroUnitGreaterEqual;
    ++end;
  } else if (p[0] == '>') {
    *op = kGreater;
    unit = kVroUnitGreater;
  } else {
    return false;
  }
  CallObserverForUnit(unit, *cursor, end);
  *cursor = end;
  return true;
}

bool CExpressionScope::IsEqualityOperator(char const** cursor, RelationOp* op) {
  char const* p = SkipBlanks(*cursor);
  // A single "=" is refused here, which keeps it for assignments.
  if ((p[0] != '=' && p[0] != '!') || p[1] != '=') return false;
  VroExpressionUnitType unit;
  if (p[0] == '=') {
    *op = kEqual;
    unit = kVroUnitEqual;
  } else if (p[0] == '!') {
    *op = kNotEqual;
    unit = kVroUnitNotEqual;
  } else {
    return false;
  }
  CallObserverForUnit(unit, *cursor, p + 2);
  *cursor = p + 2;
  return true;
}

// ---- expressions ----

bool CExpressionScope::IsFactor(char const** cursor, int32_t* value) {
  // Callers try alternatives from the same position, so a position known to fail is refused at
  // once. Without this, nested text would be read again for each alternative, and the work would
  // multiply with depth. Successes are not remembered, since their value has to be computed again.
  if (CParseMemo::Failed(CParseMemo::kFactor, *cursor)) return false;
  if (ReadFactor(cursor, value)) return true;
  CParseMemo::NoteFailure(CParseMemo::kFactor, *cursor);
  return false;
}

bool CExpressionScope::ReadFactor(char const** cursor, int32_t* value) {
  char const* p = *cursor;
  UnaryOp op;
  if (IsUnaryOperator(&p, &op)) {
    CNestingGuard guard;
    int32_t operand;
    // Recursing into IsFactor makes unary operators stack and bind tighter than any binary one:
    // "--5" is 5 and "-2 * 3" is (-2) * 3.
    if (!IsFactor(&p, &operand)) return false;
    *value = op == kMinus ? WrapNeg(operand) : op == kNot ? (operand == 0 ? 1 : 0) : operand;
    CallObserverForUnit(kVroUnitUnaryFactor, *cursor, p);
    *cursor = p;
    return true;
  }

  // Intrinsics are tried before identifiers. In the other order a function's name would be taken
  // for a variable and its "(" left unread.
  if (IsOrdinal(&p, value) || IsIntrinsic(&p, value)) {
    CallObserverForUnit(kVroUnitNumberFactor, *cursor, p);
    *cursor = p;
    return true;
  }

  char const* start;
  uint32_t length;
  if (IsIdent(&p, &start, &length)) {
    // An unknown name is not an error inside an expression; it yields the undefined marker, which
    // the operators then carry along. Compare IsRhs, which throws for an unknown name standing
    // alone.
    Variable const* v = FindAnyVariable(start, length);
    *value = v != nullptr ? v->number : kUndefinedLong;
    CallObserverForUnit(kVroUnitIdentFactor, *cursor, p);
    *cursor = p;
    return true;
  }

  if (MatchString(&p, "(")) {
    CNestingGuard guard;
    int32_t inner;
    if (IsBooleanExpression(&p, &inner) && MatchString(&p, ")")) {
      *value = inner;
      CallObserverForUnit(kVroUnitParenFactor, *cursor, p);
      *cursor = p;
      return true;
    }
  }
  return false;
}

// Sits below IsSimpleExpression, which gives * / % precedence over + and -: "2 + 3 * 4" is 14.
// Within the level it folds from the left, so "20 / 3 * 2" is 6 * 2 = 12.
bool CExpressionScope::IsTerm(char const** cursor, int32_t* value) {
  auto factor = [this](char const** c, int32_t* v) { return IsFactor(c, v); };
  auto mulOperator = [this](char const** c, char* op) { return IsMulOperator(c, op); };
  return ReadOperatorLevel<char, true>(*this, cursor, value, kVroUnitTerm, factor, mulOperator,
                                       factor, ApplyArithmetic);
}

bool CExpressionScope::IsSimpleExpression(char const** cursor, int32_t* value) {
  auto term = [this](char const** c, int32_t* v) { return IsTerm(c, v); };
  auto addOperator = [this](char const** c, char* op) { return IsAddOperator(c, op); };
  return ReadOperatorLevel<char, true>(*this, cursor, value, kVroUnitSimpleExpression, term,
                                       addOperator, term, ApplyArithmetic);
}

// Precedence differs from C in two ways. Equality binds tighter than < and >, so "3 < 5 == 1" is 3
// < (5 == 1), that is 0. Its right side also swallows a following && or ||, so "2 == 1 || 1" is 2
// == (1 || 1), again 0. Parentheses are needed for the C reading.
bool CExpressionScope::IsEquality(char const** cursor, int32_t* value) {
  auto simple = [this](char const** c, int32_t* v) { return IsSimpleExpression(c, v); };
  auto equalityOperator = [this](char const** c, RelationOp* op) {
    return IsEqualityOperator(c, op);
  };
  // The right operand is a whole boolean expression, so it nests.
  auto nested = [this](char const** c, int32_t* v) {
    CNestingGuard guard;
    return IsBooleanExpression(c, v);
  };
  return ReadOperatorLevel<RelationOp, false>(*this, cursor, value, kVroUnitEquality, simple,
                                              equalityOperator, nested, ApplyRelation);
}

// Takes at most one operator: "1 < 2 < 3" stops before the second "<", which EvaluateExpression
// then reports as a syntax error.
bool CExpressionScope::IsRelation(char const** cursor, int32_t* value) {
  auto equality = [this](char const** c, int32_t* v) { return IsEquality(c, v); };
  auto relationOperator = [this](char const** c, RelationOp* op) {
    return IsRelationOperator(c, op);
  };
  return ReadOperatorLevel<RelationOp, false>(*this, cursor, value, kVroUnitRelation, equality,
                                              relationOperator, equality, ApplyRelation);
}

bool CExpressionScope::IsConjunction(char const** cursor, int32_t* value) {
  auto relation = [this](char const** c, int32_t* v) { return IsRelation(c, v); };
  auto andOperator = [this](char const** c, char*) { return MatchString(c, "&&"); };
  auto logicalAnd = [](char, int32_t a, int32_t b) -> int32_t {
    // The result is always 0 or 1, and an undefined side makes it 0. This runs only when an
    // operator is present, so a lone "5" passes through as 5 and a lone unknown name stays
    // undefined.
    return Undefined(a, b) ? 0 : (a != 0 && b != 0);
  };
  return ReadOperatorLevel<char, true>(*this, cursor, value, kVroUnitConjunction, relation,
                                       andOperator, relation, logicalAnd);
}

bool CExpressionScope::IsBooleanExpression(char const** cursor, int32_t* value) {
  // In these recognisers every factor and intrinsic is reached through this method, so a memo
  // object exists whenever IsFactor and IsIntrinsic consult or note failures.
  CParseMemo memo;
  auto conjunction = [this](char const** c, int32_t* v) { return IsConjunction(c, v); };
  auto orOperator = [this](char const** c, char*) { return MatchString(c, "||"); };
  auto logicalOr = [](char, int32_t a, int32_t b) -> int32_t {
    // The undefined test comes before the values are looked at, so an unknown name || 1 is 0, not
    // 1.
    return Undefined(a, b) ? 0 : (a != 0 || b != 0);
  };
  return ReadOperatorLevel<char, true>(*this, cursor, value, kVroUnitBooleanExpression, conjunction,
                                       orOperator, conjunction, logicalOr);
}

// ---- intrinsics ----

bool CExpressionScope::IsIntrinsic(char const** cursor, int32_t* value) {
  if (CParseMemo::Failed(CParseMemo::kIntrinsic, *cursor)) return false;
  char const* p = *cursor;
  // The built-in functions come first, so a client cannot replace them for arguments they accept.
  // A built-in name with empty parentheses does fall through to the client's function.
  if (IsLimitFunction(&p, value) || IsDimFunction(&p, value) || IsInFunction(&p, value) ||
      IsNamedParameterFunction(&p, value)) {
    CallObserverForUnit(kVroUnitIntrinsic, *cursor, p);
    *cursor = p;
    return true;
  }
  CParseMemo::NoteFailure(CParseMemo::kIntrinsic, *cursor);
  return false;
}

bool CExpressionScope::IsLimitFunction(char const** cursor, int32_t* value) {
  char const* p = *cursor;
  bool isMax;
  if (MatchString(&p, Vro::kFunctionMinString)) {
    isMax = false;
  } else if (MatchString(&p, Vro::kFunctionMaxString)) {
    isMax = true;
  } else {
    return false;
  }
  if (!MatchString(&p, "(")) return false;
  CNestingGuard guard;
  int32_t result, next;
  // At least two arguments are required; the loop below takes any further ones. For a minimum of
  // 4, 2, 3 the result goes from 4 to 2 and stays 2.
  if (!IsBooleanExpression(&p, &result) || !MatchString(&p, ",") ||
      !IsBooleanExpression(&p, &next)) {
    return false;
  }
  for (;;) {
    result = isMax ? VROMax(result, next) : (next < result ? next : result);
    char const* q = p;
    // After a trailing comma the cursor stays in front of it, so the check for ")" below fails and
    // the whole call is refused.
    if (!MatchString(&q, ",") || !IsBooleanExpression(&q, &next)) break;
    p = q;
  }
  if (!MatchString(&p, ")")) return false;
  *value = result;
  CallObserverForUnit(kVroUnitLimit, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsDimFunction(char const** cursor, int32_t* value) {
  char const* p = *cursor;
  if (!MatchString(&p, Vro::kFunctionDimString) || !MatchString(&p, "(")) return false;
  CNestingGuard guard;
  int32_t a, b;
  if (!IsBooleanExpression(&p, &a) || !MatchString(&p, ",") || !IsBooleanExpression(&p, &b) ||
      !MatchString(&p, ")")) {
    return false;
  }
  *value = a > b ? WrapSub(a, b) : 0;
  CallObserverForUnit(kVroUnitDim, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsInFunction(char const** cursor, int32_t* value) {
  char const* p = *cursor;
  if (!MatchString(&p, Vro::kFunctionInString) || !MatchString(&p, "(")) return false;
  CNestingGuard guard;
  int32_t x;
  if (!IsBooleanExpression(&p, &x)) return false;
  uint32_t set = 0;
  for (;;) {
    char const* q = p;
    int32_t member;
    if (!MatchString(&q, ",") || !IsBooleanExpression(&q, &member)) break;
    // Members are kept as bits of one word, so only 0 to 31 can be in the set; others, negatives
    // included, are read but ignored. With x = 3 and members 1, 3, 40, bits 1 and 3 are set and
    // the answer is 1.
    if (static_cast<uint32_t>(member) < 32u) set |= 1u << static_cast<uint32_t>(member);
    p = q;
  }
  if (!MatchString(&p, ")")) return false;
  // The range test precedes the shift, because shifting a 32-bit value by 32 or more is undefined.
  // An x outside 0 to 31 gives 0 even when it is listed.
  const uint32_t ux = static_cast<uint32_t>(x);
  *value = (ux < 32u && (set & (1u << ux)) != 0) ? 1 : 0;
  CallObserverForUnit(kVroUnitIn, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsNamedParameterFunction(char const** cursor, int32_t* value) {
  if (fClient == nullptr) return false;
  char const* p = *cursor;
  char const* start;
  uint32_t length;
  if (!IsIdent(&p, &start, &length) || !MatchString(&p, "(")) return false;
  CNestingGuard guard;
  // The parameters are read by a scope of their own, so their names are set there and not among
  // the caller's variables. The scope is released when this method returns.
  linear_ptr<CExpressionScope> parameters(Make(this, nullptr, nullptr, fObserver));
  // The answer is ignored because a call may have no parameters. If something unreadable stands
  // there instead, the check for ")" catches it.
  parameters->IsNamedParameterList(&p);
  if (!MatchString(&p, ")")) return false;
  const std::string name(start, length);
  {
    // Client code may evaluate expressions of its own, so the memo of this reading is suspended,
    // for just the length of the call. The call happens during reading and is not undone if the
    // surrounding construct fails later.
    CParseMemo::Suspend clientCode;
    *value = fClient->CallFunction(name.c_str(), parameters.get());
  }
  CallObserverForUnit(kVroUnitNamedParameterFunction, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsNamedParameterList(char const** cursor) {
  char const* p = *cursor;
  if (!IsNamedParameter(&p)) return false;
  for (;;) {
    char const* q = p;
    // On failure the comma stays unread, so a trailing comma makes the caller's check for ")"
    // fail.
    if (!MatchString(&q, ",") || !IsNamedParameter(&q)) break;
    p = q;
  }
  CallObserverForUnit(kVroUnitNamedParameterList, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsNamedParameter(char const** cursor) {
  char const* p = *cursor;
  char const* start;
  uint32_t length;
  Variable value;
  if (!IsIdent(&p, &start, &length) || !MatchString(&p, ":") || !IsRhs(&p, &value, ",)")) {
    return false;
  }
  // Called on the scope made for the function call, so the value lands among the parameters.
  SetVariable(start, length, &value);
  CallObserverForUnit(kVroUnitNamedParameter, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsRhs(char const** cursor, Variable* value, char const* terminators) {
  char const* p = *cursor;
  char const* start;
  uint32_t length;
  if (IsIdent(&p, &start, &length)) {
    // The test for the zero byte is needed because strchr also finds the terminator of its own
    // string, which would make the end of the text count as a listed terminator.
    const char next = *SkipBlanks(p);
    if (next != '\0' && std::strchr(terminators, next) != nullptr) {
      // While the observer is not evaluating, variables need not exist yet, so the lookup and its
      // exception are skipped and an undefined value stands in.
      if (fObserver != nullptr && !fObserver->IsEvaluating()) {
        value->number = kUndefinedLong;
        value->text = nullptr;
      } else {
        Variable const* found = FindAnyVariable(start, length);
        if (found == nullptr) throw std::logic_error("Warning! (variable != NULL)");
        // A name standing alone copies number and text together, which is why it is not left to
        // the expression reader: that would keep the number only.
        value->number = found->number;
        value->text = found->text;
      }
      CallObserverForUnit(kVroUnitRhsCopy, *cursor, p);
      *cursor = p;
      return true;
    }
  }

  // The name may have been the start of an expression such as "a + 1", so reading starts over from
  // the beginning.
  p = *cursor;
  if (IsQuotedString(&p, &start, &length)) {
    value->text = fStrings->AddString(start, length);
    // A text of exactly four characters doubles as a four-character code; any other length has no
    // number.
    value->number = length == 4 ? FourCharCode(start) : kUndefinedLong;
    CallObserverForUnit(kVroUnitRhsQuoted, *cursor, p);
    *cursor = p;
    return true;
  }

  int32_t number;
  if (IsBooleanExpression(&p, &number)) {
    value->number = number;
    // sNullString marks a value that has a number and no text. IsSetNumber and IsSetString test
    // for this very pointer.
    value->text = sNullString;
    CallObserverForUnit(kVroUnitRhsExpression, *cursor, p);
    *cursor = p;
    return true;
  }
  return false;
}

// ---- statements ----

bool CExpressionScope::IsStatementSequence(char const** cursor) {
  char const* p = *cursor;
  if (!IsStatement(&p)) return false;
  // Statements take effect as they are read, so those before an unreadable one have already
  // changed variables. The loop ends because each statement consumes at least its ";".
  while (IsStatement(&p)) {
  }
  CallObserverForUnit(kVroUnitStatementSequence, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsStatement(char const** cursor) {
  char const* p = *cursor;
  if (!IsProcedureCall(&p) && !IsAssignment(&p)) return false;
  CallObserverForUnit(kVroUnitStatement, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsProcedureCall(char const** cursor) {
  char const* p = *cursor;
  // Each procedure needs "(" after its name, so a variable with the same name can still be
  // assigned: the procedure readings fail and IsAssignment takes over.
  if (!IsStepAssign(&p) && !IsAlignCenters(&p) && !IsSetNumber(&p) && !IsSetString(&p)) {
    return false;
  }
  CallObserverForUnit(kVroUnitProcedureCall, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsAssignment(char const** cursor) {
  char const* p = *cursor;
  char const* start;
  uint32_t length;
  Variable value;
  if (!IsIdent(&p, &start, &length) || !MatchString(&p, "=") || !IsRhs(&p, &value, ";") ||
      !MatchString(&p, ";")) {
    return false;
  }
  // Reached only after the ";" has been read, so an incomplete assignment sets no variable, unlike
  // IsStepAssign and IsAlignCenters.
  SetVariable(start, length, &value);
  CallObserverForUnit(kVroUnitAssignment, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsStepAssign(char const** cursor) {
  char const* p = *cursor;
  if (!MatchString(&p, Vro::kFunctionStepString) || !MatchString(&p, "(")) return false;
  int32_t start, increment;
  if (!IsBooleanExpression(&p, &start) || !MatchString(&p, ",") ||
      !IsBooleanExpression(&p, &increment) || !MatchString(&p, ",")) {
    return false;
  }
  // Each variable takes its value as soon as it is read, before the statement is complete.
  int32_t next = start;
  bool first = true;
  for (;;) {
    char const* q = p;
    char const* name;
    uint32_t length;
    // The comma before the first name was already read with the increment. Start 10, increment 5
    // and the names &a, &b, &c give 10, 15 and 20; at least one name is required.
    if (!first && !MatchString(&q, ",")) break;
    if (!MatchString(&q, "&") || !IsIdent(&q, &name, &length)) {
      if (first) return false;
      break;
    }
    SetVariable(name, length, next);
    next = WrapAdd(next, increment);
    first = false;
    p = q;
  }
  if (!MatchString(&p, ")") || !MatchString(&p, ";")) return false;
  CallObserverForUnit(kVroUnitStep, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsAlignCenters(char const** cursor) {
  char const* p = *cursor;
  if (!MatchString(&p, Vro::kFunctionAlignCentersString) || !MatchString(&p, "(")) return false;
  int32_t base, size;
  if (!IsBooleanExpression(&p, &base) || !MatchString(&p, ",") || !IsBooleanExpression(&p, &size)) {
    return false;
  }
  std::vector<int32_t> sizes{size};
  for (;;) {
    char const* q = p;
    // The sizes end by themselves at the first name, since "&" cannot begin an expression. The
    // comma before it stays unread for the loop over the names.
    if (!MatchString(&q, ",") || !IsBooleanExpression(&q, &size)) break;
    sizes.push_back(size);
    p = q;
  }
  // Starts at 0, so sizes that are all negative are centred against 0.
  int32_t widest = 0;
  for (int32_t s : sizes) widest = VROMax(widest, s);
  // Names pair with sizes in order, and their count must match or the statement fails, with the
  // names read so far already set. Base 10 with sizes 20, 30 and 13 has a widest of 30, so the
  // names get 10 + 5, 10 + 0 and 10 + 17 / 2, that is 15, 10 and 18.
  for (int32_t s : sizes) {
    char const* name;
    uint32_t length;
    if (!MatchString(&p, ",") || !MatchString(&p, "&") || !IsIdent(&p, &name, &length)) {
      return false;
    }
    SetVariable(name, length, WrapAdd(base, WrapSub(widest, s) / 2));
  }
  if (!MatchString(&p, ")") || !MatchString(&p, ";")) return false;
  CallObserverForUnit(kVroUnitAlignCenters, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsSetNumber(char const** cursor) {
  char const* p = *cursor;
  char const* name;
  uint32_t length;
  Variable value;
  if (!MatchString(&p, Vro::kFunctionSetNumberString) || !MatchString(&p, "(") ||
      !MatchString(&p, "&") || !IsIdent(&p, &name, &length) || !MatchString(&p, ",") ||
      !IsRhs(&p, &value, ",)") || !MatchString(&p, ")") || !MatchString(&p, ";")) {
    return false;
  }
  int32_t number = value.number;
  // A real text takes precedence over the number stored beside it, so a four-character literal is
  // converted by its digits and not used as a code.
  if (value.text != nullptr && value.text != sNullString) {
    if (fClient != nullptr) {
      std::string looked;
      // The client's lookup may evaluate expressions itself, as in IsNamedParameterFunction.
      CParseMemo::Suspend clientCode;
      fClient->LookupZString(looked, value.text);
      number = SaturatingAtol(looked.c_str());
    } else {
      number = SaturatingAtol(value.text);
    }
  }
  SetVariable(name, length, number);
  CallObserverForUnit(kVroUnitSetNumber, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsSetString(char const** cursor) {
  char const* p = *cursor;
  char const* name;
  uint32_t length;
  Variable value;
  if (!MatchString(&p, Vro::kFunctionSetStringString) || !MatchString(&p, "(") ||
      !MatchString(&p, "&") || !IsIdent(&p, &name, &length) || !MatchString(&p, ",") ||
      !IsRhs(&p, &value, ",)") || !MatchString(&p, ")") || !MatchString(&p, ";")) {
    return false;
  }
  if (value.text != nullptr && value.text != sNullString) {
    SetText(name, length, value.text, static_cast<uint32_t>(std::strlen(value.text)));
  } else {
    // The longest 32-bit value, -2147483648, needs 11 characters and the terminator, so 16 are
    // enough.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value.number));
    SetText(name, length, digits, static_cast<uint32_t>(n));
  }
  CallObserverForUnit(kVroUnitSetString, *cursor, p);
  *cursor = p;
  return true;
}

bool CExpressionScope::IsStringExpression(char const** cursor, char** result) {
  char const* p = SkipBlanks(*cursor);
  // The end of the text is a valid, empty string expression; the cursor is not moved.
  if (*p == '\0') {
    *result = sNullString;
    return true;
  }
  char const* start;
  uint32_t length;
  p = *cursor;
  if (IsIdent(&p, &start, &length)) {
    Variable const* v = FindAnyVariable(start, length);
    *result = v != nullptr ? v->Text() : fStrings->AddString(start, length);
    CallObserverForUnit(v != nullptr ? kVroUnitStringVariable : kVroUnitStringUnknownIdent, *cursor,
                        p);
    *cursor = p;
    return true;
  }
  if (IsQuotedString(&p, &start, &length)) {
    *result = fStrings->AddString(start, length);
    CallObserverForUnit(kVroUnitStringQuoted, *cursor, p);
    *cursor = p;
    return true;
  }
  return false;
}

// ---- entry points ----

bool CExpressionScope::EvaluateStatements(char const* text) {
  text = OrEmpty(text);
  char const* p = text;
  // True needs the whole text to be read. Only a text of no characters answers false; one made of
  // blanks throws. Statements read before the exception keep their effect.
  if (IsStatementSequence(&p)) {
    if (*SkipBlanks(p) == '\0') return true;
  } else if (*text == '\0') {
    return false;
  }
  throw std::logic_error(kSyntaxError);
}

int32_t CExpressionScope::EvaluateExpression(char const* text) {
  text = OrEmpty(text);
  char const* p = text;
  int32_t value = 0;
  if (IsBooleanExpression(&p, &value)) p = SkipBlanks(p);
  // An empty text evaluates to 0. Unread leftovers, a text of blanks and an undefined result all
  // throw the same error.
  if (*p == '\0' && value != kUndefinedLong) return value;
  throw std::logic_error(kSyntaxError);
}

bool CExpressionScope::EvaluateBooleanExpression(char const* text) {
  text = OrEmpty(text);
  char const* p = text;
  int32_t value = 0;
  // The outcome of the reading is deliberately unused: on failure value is still 0, which gives
  // false. Leftover text is not checked either, so "1 )" is true.
  IsBooleanExpression(&p, &value);
  return value != 0 && value != kUndefinedLong;
}

bool CExpressionScope::IsValidBooleanExpression(char const* text) {
  text = OrEmpty(text);
  char const* p = text;
  int32_t value = 0;
  // Validity concerns the form only: an unknown variable passes, an empty text is valid and a text
  // of blanks is not. The text is evaluated on the way, so client functions in it are called.
  if (IsBooleanExpression(&p, &value)) {
    p = SkipBlanks(p);
  } else if (*text != '\0') {
    return false;
  }
  if (*p != '\0') return false;
  CallObserverForUnit(kVroUnitBooleanText, text, p);
  return true;
}

bool CExpressionScope::EvaluateStringExpression(char const* text, char** result) {
  if (result == nullptr) throw std::logic_error("Warning! (value != NULL)");
  char const* p = OrEmpty(text);
  char* value = nullptr;
  // Answers true or throws, never false, and the result is written only on success. Empty and
  // blank texts succeed with sNullString, while two words in a row leave the second unread and
  // throw.
  if (IsStringExpression(&p, &value) && *SkipBlanks(p) == '\0') {
    *result = value;
    return true;
  }
  throw std::logic_error(kSyntaxError);
}

}  // namespace velto::tolv
