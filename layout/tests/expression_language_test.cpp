/*
 * Pins down the expression and statement language that CExpressionScope reads, from arithmetic and
 * built-in calls to client calls and parse observation. The value tables go through one
 * parameterized test, each row in a fresh scope, and read the result back from x; the other tests
 * look at variables, text pointers and error messages. Statements take effect as they are read and
 * a failure throws, so what ran before the failure stays stored, and several tests rely on that.
 * The undefined value is INT32_MIN, which arithmetic carries along.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/expression/expression_scope.h"

namespace velto::tolv {
namespace {

// The message is compared whole, so a change of its wording in the evaluator breaks the tests that
// expect a syntax error.
constexpr char kSyntaxError[] = "Warning! (((static_cast<signed short>(-50))) == VRO_noErr)";

// Starts from 12345 so that a lookup that reports success without writing shows up as a wrong
// number.
int32_t Number(const CExpressionScope& scope, const char* name) {
  int32_t value = 12345;
  EXPECT_TRUE(scope.GetVariable(name, &value)) << name;
  return value;
}

// Copies the text and does not free it: the pointer leads into storage that variables can share,
// as the test of copied strings shows.
std::string Text(const CExpressionScope& scope, const char* name) {
  char* value = nullptr;
  EXPECT_TRUE(scope.GetVariable(name, &value)) << name;
  return value == nullptr ? "<null>" : value;
}

// Runs the statements and answers x.
int32_t RunX(CExpressionScope& scope, const std::string& statements) {
  EXPECT_TRUE(scope.EvaluateStatements(statements.c_str())) << statements;
  return Number(scope, "x");
}

// Turns a thrown message into a value to compare. Only logic_error is caught; another exception
// escapes and fails the test, and a call that does not throw gives a text that matches none of the
// expected messages.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "<no error>";
}

struct NumberCase {
  const char* statements;
  int32_t x;
};

class ExpressionValues : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ExpressionValues, StoresX) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(RunX(scope, GetParam().statements), GetParam().x) << GetParam().statements;
}

// Division truncates toward zero and the remainder takes the sign of the dividend: -7 / 2 is -3,
// -7 % 2 is -1 and 7 % -2 is 1. Subtraction groups from the left, so 10 - 4 - 3 is 3 and not 9.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ExpressionValues,
    ::testing::Values(NumberCase{"x = 1 + 2 * 3;", 7}, NumberCase{"x = 10 - 4 - 3;", 3},
                      NumberCase{"x = -7 / 2;", -3}, NumberCase{"x = -7 % 2;", -1},
                      NumberCase{"x = 7 % -2;", 1}, NumberCase{"x = (1 + 2) * 3;", 9},
                      NumberCase{"x = - - 3;", 3}, NumberCase{"x = -+-3;", 3},
                      NumberCase{"x = !0;", 1}, NumberCase{"x = !7;", 0}, NumberCase{"x = !!5;", 1},
                      NumberCase{"x=2*3+4*5;", 26}, NumberCase{"x\t=\r\n1\n;", 1}));

// The language wraps modulo 2^32 and never traps.
INSTANTIATE_TEST_SUITE_P(
    WrapAround, ExpressionValues,
    ::testing::Values(NumberCase{"x = 2147483647 + 1;", kUndefinedLong},
                      NumberCase{"x = 2147483647 + 2;", INT32_MIN + 1},
                      NumberCase{"x = 4294967297;", 1},
                      NumberCase{"x = 2147483648;", kUndefinedLong},
                      NumberCase{"x = 65536 * 65536;", 0},
                      // 2^31 wraps to the undefined value itself, which then sticks.
                      NumberCase{"x = 65536 * 32768 * 2 + 5;", kUndefinedLong},
                      NumberCase{"x = 0 - 2147483647 - 2;", INT32_MAX},
                      NumberCase{"x = 99999999999999999999;", static_cast<int32_t>(1661992959u)}));

// Division by zero gives the undefined value; nothing divides by zero on the machine.
INSTANTIATE_TEST_SUITE_P(
    Division, ExpressionValues,
    ::testing::Values(NumberCase{"x = 5 / 0;", kUndefinedLong},
                      NumberCase{"x = 5 % 0;", kUndefinedLong},
                      NumberCase{"x = 0 / 0 + 1;", kUndefinedLong},
                      NumberCase{"x = (0 - 2147483647 - 1) / -1;", kUndefinedLong},
                      NumberCase{"x = (0 - 2147483647) / -1;", INT32_MAX},
                      NumberCase{"x = (0 - 2147483647) % -1;", 0}, NumberCase{"x = 9 / -1;", -9}));

// "==" takes a whole boolean expression as its right operand; there is one relational operator
// per relation; "&&" and "||" yield 1 or 0.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ExpressionValues,
    ::testing::Values(NumberCase{"y = 0; z = 0; x = y == 1 && z;", 1},
                      NumberCase{"x = 2 == 1 && 2;", 0},  // 2 == (1 && 2)
                      NumberCase{"x = 2 == 2 == 1;", 0},  // 2 == (2 == 1)
                      NumberCase{"x = 0 == 2 == 1;", 1},  // 0 == (2 == 1)
                      NumberCase{"x = 1 < 2 == 0;", 0},   // 1 < (2 == 0)
                      NumberCase{"x = 0 < 2 == 2;", 1},   // 0 < (2 == 2)
                      NumberCase{"x = 1 == 2 < 3;", 1},   // 1 == (2 < 3)
                      NumberCase{"x = 3 != 2 < 3;", 1},   // 3 != (2 < 3)
                      NumberCase{"x = 1 + 1 == 2;", 1}, NumberCase{"x = 2 > 1 && 3 >= 3;", 1},
                      NumberCase{"x = 5 && 7;", 1}, NumberCase{"x = 0 || 7;", 1},
                      NumberCase{"x = 0 || 0;", 0}, NumberCase{"x = 1 || 0 && 0;", 1},
                      NumberCase{"x = 7;", 7}, NumberCase{"x = (7);", 7},
                      NumberCase{"x = 2 <= 2;", 1}, NumberCase{"x = 3 < 2;", 0}));

// The undefined value is sticky through arithmetic and makes every comparison false.
INSTANTIATE_TEST_SUITE_P(
    Undefined, ExpressionValues,
    ::testing::Values(
        NumberCase{"x = u + 1;", kUndefinedLong}, NumberCase{"x = -u;", kUndefinedLong},
        NumberCase{"x = u * 0;", kUndefinedLong}, NumberCase{"x = 1 - u;", kUndefinedLong},
        NumberCase{"x = (u);", kUndefinedLong}, NumberCase{"x = !u;", 0},
        NumberCase{"x = u == u;", 0}, NumberCase{"x = u != u;", 0}, NumberCase{"x = u < 1;", 0},
        NumberCase{"x = 1 || u;", 0}, NumberCase{"x = u && 1;", 0},
        NumberCase{"x = +u;", kUndefinedLong}, NumberCase{"s = 'abc'; x = s + 1;", kUndefinedLong},
        NumberCase{"s = 'abcd'; x = s + 1;", 1633837925}));

// min and max compare the undefined value as the plain number INT32_MIN, so min(u, 5) is undefined
// and max(u, 5) is 5. dim is the difference or 0; dim(5, u) is 5 + 2^31, which wraps to
// -2147483643. in looks for its first value among the rest and counts only 0 to 31, so in(40, 40)
// is 0. The names are not reserved: min can be a variable, and stepsize and inset are not cut at
// step and in.
INSTANTIATE_TEST_SUITE_P(
    Intrinsics, ExpressionValues,
    ::testing::Values(
        NumberCase{"x = min(3, 1, 2);", 1}, NumberCase{"x = max(3, 1, 2);", 3},
        NumberCase{"x = min(u, 5);", kUndefinedLong}, NumberCase{"x = max(u, 5);", 5},
        NumberCase{"x = dim(5, 3);", 2}, NumberCase{"x = dim(3, 5);", 0},
        NumberCase{"x = dim(5, u);", -2147483643}, NumberCase{"x = in(3, 1, 3, 40);", 1},
        NumberCase{"x = in(40, 40);", 0}, NumberCase{"x = in(-1, -1);", 0},
        NumberCase{"x = in(5);", 0}, NumberCase{"x = in(31, 31);", 1},
        NumberCase{"x = in(0, 0, u);", 1}, NumberCase{"x = in(u, u);", 0},
        // Negative listed values are no members, not members modulo 32.
        NumberCase{"x = in(31, -1);", 0}, NumberCase{"x = in(0, -32);", 0},
        NumberCase{"x = in(1, -31);", 0}, NumberCase{"x = in(0, u);", 0},
        NumberCase{"x = in(3, -29, 3);", 1}, NumberCase{"x = min(1 + 1, max(0, 9)) * 2;", 4},
        NumberCase{"min = 3; x = min + 1;", 4}, NumberCase{"stepsize = 4; x = stepsize;", 4},
        NumberCase{"inset = 6; x = inset;", 6}));

// A quoted text of four characters also has a number, its bytes from the highest down: 'abcd' is
// 0x61626364, or 1633837924. With three characters the number is undefined. A semicolon inside
// quotes does not end the statement.
TEST(ExpressionRightHandSide, QuotedStringsCarryTextAndFourCharacterCodes) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(scope.EvaluateStatements("a = 'abcd'; b = 'abc'; c = ''; d = 'a;b'; e = a;"));
  EXPECT_EQ(Number(scope, "a"), 1633837924);
  EXPECT_EQ(Text(scope, "a"), "abcd");
  EXPECT_EQ(Number(scope, "b"), kUndefinedLong);
  EXPECT_EQ(Text(scope, "b"), "abc");
  char* empty = nullptr;
  ASSERT_TRUE(scope.GetVariable("c", &empty));
  EXPECT_STREQ(empty, "");
  // An empty literal is a text of its own, while sNullString marks a variable without text, so the
  // two are told apart by address.
  EXPECT_NE(empty, sNullString);
  EXPECT_EQ(Text(scope, "d"), "a;b");
  // A copy shares the source's text.
  char* a = nullptr;
  char* e = nullptr;
  scope.GetVariable("a", &a);
  scope.GetVariable("e", &e);
  // Compares addresses, not characters: assigning e from a duplicates no text, so the storage must
  // last as long as either variable.
  EXPECT_EQ(a, e);
  EXPECT_EQ(Number(scope, "e"), 1633837924);
}

// A bare name on the right is a copy and needs an existing variable, with or without a space
// before the semicolon. Parentheses or an operator make it an expression, where an unknown name
// reads as undefined and does not throw.
TEST(ExpressionRightHandSide, CopyOfUndefinedNameFailsButExpressionsDoNot) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("x = u;"); }), "Warning! (variable != NULL)");
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("x = u ;"); }), "Warning! (variable != NULL)");
  EXPECT_EQ(RunX(scope, "x = (u);"), kUndefinedLong);
  EXPECT_EQ(RunX(scope, "x = u + 0;"), kUndefinedLong);
  char* text = nullptr;
  scope.GetVariable("x", &text);
  EXPECT_EQ(text, sNullString);
}

// step hands out the start, then the start plus one increment, and so on, wrapping past INT32_MAX.
TEST(ExpressionStatements, StepAndAlignCenters) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(scope.EvaluateStatements("step(10, 5, &a, &b, &c);"));
  EXPECT_EQ(Number(scope, "a"), 10);
  EXPECT_EQ(Number(scope, "b"), 15);
  EXPECT_EQ(Number(scope, "c"), 20);
  ASSERT_TRUE(scope.EvaluateStatements("step(2147483647, 1, &a, &b);"));
  EXPECT_EQ(Number(scope, "b"), INT32_MIN);

  // The largest size, 30, sits at 100 and the others move by half the difference: (30 - 20) / 2 =
  // 5 and (30 - 10) / 2 = 10. An odd difference loses its half, 11 / 2 = 5. The largest is not
  // taken below 0, so a size of -4 gives 4 / 2 = 2.
  ASSERT_TRUE(scope.EvaluateStatements("align_centers(100, 20, 30, 10, &a, &b, &c);"));
  EXPECT_EQ(Number(scope, "a"), 105);
  EXPECT_EQ(Number(scope, "b"), 100);
  EXPECT_EQ(Number(scope, "c"), 110);
  ASSERT_TRUE(scope.EvaluateStatements("align_centers(0, 21, 10, &a, &b);"));
  EXPECT_EQ(Number(scope, "a"), 0);
  EXPECT_EQ(Number(scope, "b"), 5);
  ASSERT_TRUE(scope.EvaluateStatements("align_centers(0, -4, &a);"));
  EXPECT_EQ(Number(scope, "a"), 2);
}

// A list that does not match its names throws, but names already read are stored. With sizes 10
// and 20 and one name, a gets (20 - 10) / 2 = 5 first; step without its semicolon still leaves t
// at 2.
TEST(ExpressionStatements, ListStatementsAssignAsTheyReadAndFailOnMismatch) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("align_centers(0, 10, 20, &a);"); }),
            kSyntaxError);
  EXPECT_EQ(Number(scope, "a"), 5);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("align_centers(0, 10, &p, &q);"); }),
            kSyntaxError);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("step(1, 1, &s, &t)"); }), kSyntaxError);
  EXPECT_EQ(Number(scope, "t"), 2);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("step(1, 1);"); }), kSyntaxError);
}

// The sizes run through 0 to 99 ten times. The first, 0, is centred in 99 and lands at 7 + 49 =
// 56; the last is 99 itself and stays at 7.
TEST(ExpressionStatements, AlignCentersTakesAnyNumberOfSizes) {
  std::string sizes, names;
  for (int i = 0; i < 1000; ++i) {
    sizes += ", " + std::to_string(i % 100);
    names += ", &v" + std::to_string(i);
  }
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(scope.EvaluateStatements(("align_centers(7" + sizes + names + ");").c_str()));
  EXPECT_EQ(Number(scope, "v0"), 7 + 99 / 2);
  EXPECT_EQ(Number(scope, "v999"), 7);
}

// set_string turns a number into decimal text and leaves the variable's number undefined.
// set_number skips blanks, reads a sign and digits, stops at the first other character and clamps
// at the int32_t limits; 'abcd' gives 0 here, not its four-character code.
TEST(ExpressionStatements, SetStringAndSetNumber) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(scope.EvaluateStatements(
      "set_string(&s, 12 + 3); set_string(&t, u + 0); set_string(&w, 'hi');"
      "set_number(&n, '42'); set_number(&m, 'abc'); set_number(&k, 'abcd');"
      "set_number(&j, 6 * 7); set_number(&big, '99999999999'); set_number(&low, ' -99999999999');"
      "set_number(&neg, '  -12x');"));
  EXPECT_EQ(Text(scope, "s"), "15");
  EXPECT_EQ(Number(scope, "s"), kUndefinedLong);
  EXPECT_EQ(Text(scope, "t"), "-2147483648");
  EXPECT_EQ(Text(scope, "w"), "hi");
  EXPECT_EQ(Number(scope, "n"), 42);
  EXPECT_EQ(Number(scope, "m"), 0);
  EXPECT_EQ(Number(scope, "k"), 0);
  EXPECT_EQ(Number(scope, "j"), 42);
  EXPECT_EQ(Number(scope, "big"), INT32_MAX);
  EXPECT_EQ(Number(scope, "low"), INT32_MIN);
  EXPECT_EQ(Number(scope, "neg"), -12);
  char* text = nullptr;
  scope.GetVariable("n", &text);
  EXPECT_EQ(text, sNullString);
}

// Empty text returns false quietly, but blank text is an error, because a sequence needs at least
// one statement. Blanks after the last semicolon are allowed.
TEST(ExpressionEntryPoints, EvaluateStatements) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(scope.EvaluateStatements(""));
  EXPECT_TRUE(scope.EvaluateStatements("x = 1;  \n"));
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("   "); }), kSyntaxError);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("x = 2; stray"); }), kSyntaxError);
  EXPECT_EQ(Number(scope, "x"), 2);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("x = 3;;"); }), kSyntaxError);
  EXPECT_EQ(Number(scope, "x"), 3);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("x = 1"); }), kSyntaxError);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("x = 'open;"); }), kSyntaxError);
}

TEST(ExpressionEntryPoints, EvaluateExpression) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(scope.EvaluateExpression(""), 0);
  EXPECT_EQ(scope.EvaluateExpression("3 "), 3);
  EXPECT_EQ(scope.EvaluateExpression(" 2 * (3 + 4)"), 14);
  // An undefined result counts as a syntax error here, so u and 5 / 0 fail like the malformed
  // texts. The whole text must be read too: 1) and 1 < 2 < 3 have something left over.
  for (const char* bad : {"  ", "u", "1 < 2 < 3", "1 +", "(1", "1)", "5 / 0"}) {
    EXPECT_EQ(ErrorOf([&] { scope.EvaluateExpression(bad); }), kSyntaxError) << bad;
  }
}

// Evaluation is lenient: an unknown name or empty text is false, and text after a complete
// expression is ignored. Validation needs the text read to its end, yet accepts unknown names,
// since it looks at form and not at values.
TEST(ExpressionEntryPoints, EvaluateAndValidateBooleanExpression) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(scope.EvaluateBooleanExpression("1"));
  EXPECT_TRUE(scope.EvaluateBooleanExpression("2 > 1"));
  EXPECT_FALSE(scope.EvaluateBooleanExpression("0"));
  EXPECT_FALSE(scope.EvaluateBooleanExpression("nothing"));
  EXPECT_FALSE(scope.EvaluateBooleanExpression(""));
  EXPECT_TRUE(scope.EvaluateBooleanExpression("1 trailing"));

  EXPECT_TRUE(scope.IsValidBooleanExpression(""));
  EXPECT_FALSE(scope.IsValidBooleanExpression("  "));
  EXPECT_FALSE(scope.IsValidBooleanExpression("a +"));
  EXPECT_TRUE(scope.IsValidBooleanExpression("a + 1  "));
  EXPECT_FALSE(scope.IsValidBooleanExpression("1 < 2 < 3"));
}

// An unknown name yields its own characters with the blanks around it trimmed, a text variable
// yields the stored pointer itself, and a variable that holds only a number yields sNullString. A
// bare number or a second word is an error.
TEST(ExpressionEntryPoints, EvaluateStringExpression) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(scope.EvaluateStatements("s = 'text'; n = 4;"));
  char* result = nullptr;
  EXPECT_TRUE(scope.EvaluateStringExpression("  ", &result));
  EXPECT_EQ(result, sNullString);
  EXPECT_TRUE(scope.EvaluateStringExpression("s", &result));
  EXPECT_STREQ(result, "text");
  char* stored = nullptr;
  scope.GetVariable("s", &stored);
  EXPECT_EQ(result, stored);
  EXPECT_TRUE(scope.EvaluateStringExpression(" unknown ", &result));
  EXPECT_STREQ(result, "unknown");
  EXPECT_TRUE(scope.EvaluateStringExpression("'quoted x'", &result));
  EXPECT_STREQ(result, "quoted x");
  EXPECT_TRUE(scope.EvaluateStringExpression("n", &result));
  EXPECT_EQ(result, sNullString);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStringExpression("s t", &result); }), kSyntaxError);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStringExpression("12", &result); }), kSyntaxError);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStringExpression("s", nullptr); }),
            "Warning! (value != NULL)");
}

// Null must give the same results as the empty text in the tests above, without an error.
TEST(ExpressionEntryPoints, MissingTextReadsAsEmpty) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(scope.EvaluateStatements(nullptr));
  EXPECT_EQ(scope.EvaluateExpression(nullptr), 0);
  EXPECT_FALSE(scope.EvaluateBooleanExpression(nullptr));
  EXPECT_TRUE(scope.IsValidBooleanExpression(nullptr));
  char* result = nullptr;
  EXPECT_TRUE(scope.EvaluateStringExpression(nullptr, &result));
  EXPECT_EQ(result, sNullString);
}

// The depth limit is exact: 1000 levels are read and 1001 throw, for brackets, prefix operators,
// chained == and nested calls alike. One scope serves all calls of a case, so a counter left
// raised by a failure would make the last call throw.
TEST(ExpressionNesting, DeepNestingIsBoundedWithAnError) {
  struct Case {
    std::string open, close;
  } cases[] = {{"(", ")"}, {"-", ""}, {"!", ""}, {"1 == ", ""}, {"min(1, ", ")"}, {"in(", ")"}};
  for (const Case& c : cases) {
    auto nest = [&](int depth) {
      std::string text;
      for (int i = 0; i < depth; ++i) text += c.open;
      text += "1";
      for (int i = 0; i < depth; ++i) text += c.close;
      return text;
    };
    CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
    EXPECT_NO_THROW(scope.EvaluateExpression(nest(1000).c_str())) << c.open;
    EXPECT_EQ(ErrorOf([&] { scope.EvaluateExpression(nest(1001).c_str()); }),
              "Warning! (nesting depth <= 1000)")
        << c.open;
    // Far past the limit: still an error, never a stack overflow.
    EXPECT_EQ(ErrorOf([&] { scope.EvaluateExpression(nest(200000).c_str()); }),
              "Warning! (nesting depth <= 1000)")
        << c.open;
    // The depth is given back after an error.
    EXPECT_NO_THROW(scope.EvaluateExpression(nest(1000).c_str())) << c.open;
  }
}

// Every level leaves a failing "&& (" to the level around it: read naively, the work doubles
// with each level and this text would take years.
TEST(ExpressionNesting, RetriedFailuresDoNotMultiplyTheWork) {
  // Sixty brackets are opened and none closed, so the innermost failure is met at each level on
  // the way out. maxA is an undefined variable whose name begins like a built-in.
  std::string text;
  for (int i = 0; i < 60; ++i) text += "1 < maxA == -7 && (";
  text += "1";
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(scope.IsValidBooleanExpression(text.c_str()));
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateExpression(text.c_str()); }), kSyntaxError);
  // Balanced, the same text is an ordinary expression: 1 < (maxA == (-7 && (...))) is 1 < 0.
  for (int i = 0; i < 60; ++i) text += ")";
  EXPECT_EQ(scope.EvaluateExpression(text.c_str()), 0);
  std::string call = "x = min(1, 2";
  // substr(4) drops the leading assignment and the rest is wrapped in another call, which makes 61
  // calls with no closing bracket.
  for (int i = 0; i < 60; ++i) call = "x = 1 == 2 && min(" + call.substr(4) + ", 3";
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements((call + ";").c_str()); }), kSyntaxError);
}

// Records what it is asked. The answer, a * 10 + b, gives each parameter its own digit, and the
// initial zeros serve for parameters that a call does not pass.
class RecordingClient : public CClientFunctions {
 public:
  int32_t CallFunction(char const* name, CExpressionScope* parameters) override {
    calls.push_back(name);
    int32_t a = 0, b = 0;
    parameters->GetVariable("a", &a);
    parameters->GetVariable("b", &b);
    return a * 10 + b;
  }
  void LookupZString(std::string& result, char const* text) override {
    lookups.push_back(text);
    result = "77";
  }
  std::vector<std::string> calls, lookups;
};

// The inner scope has no client and finds the one of its parent. A later parameter sees the
// earlier ones: a is 4, b is a + 1 = 5, the client answers 45 and x is 46. g passes nothing and
// gets 0.
TEST(ExpressionClientFunctions, NamedParameterCalls) {
  RecordingClient client;
  CExpressionScope parent(nullptr, &client, nullptr, nullptr);
  CExpressionScope scope(&parent, nullptr, nullptr, nullptr);
  EXPECT_EQ(scope.GetClientFunctions(), &client);
  ASSERT_TRUE(scope.EvaluateStatements("k = 4; x = f(a: k, b: a + 1) + 1; y = g();"));
  EXPECT_EQ(Number(scope, "x"), 46);
  EXPECT_EQ(Number(scope, "y"), 0);
  EXPECT_EQ(client.calls, (std::vector<std::string>{"f", "g"}));
  EXPECT_FALSE(scope.DefinedVariable("a"));  // parameters live only in the call's scope

  // A trailing "," ends the list, so this is no call: the name is read as a factor and the
  // statement around it fails.
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("z = f(a: 1,);"); }), kSyntaxError);
  EXPECT_EQ(client.calls.size(), 2u);

  // With a client, the text goes through LookupZString before it is read as a number: 'key'
  // becomes 77.
  ASSERT_TRUE(scope.EvaluateStatements("set_number(&n, 'key');"));
  EXPECT_EQ(Number(scope, "n"), 77);
  EXPECT_EQ(client.lookups, (std::vector<std::string>{"key"}));
}

TEST(ExpressionClientFunctions, WithoutClientNoCallIsRecognised) {
  CExpressionScope scope(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(ErrorOf([&] { scope.EvaluateStatements("x = f(a: 1);"); }), kSyntaxError);
}

// The text of a unit is given as a range and not a terminated string, so it is copied for later
// comparison. Clearing evaluating lets a test have statements parsed as if nothing were evaluated.
class RecordingObserver : public CParseObserver {
 public:
  void ObserveUnit(VroExpressionUnitType unit, char const* begin, char const* end) override {
    units.push_back({unit, std::string(begin, end)});
  }
  bool IsEvaluating() override { return evaluating; }
  struct Unit {
    VroExpressionUnitType unit;
    std::string text;
  };
  std::vector<Unit> units;
  bool evaluating = true;
};

// A unit is reported once it is complete, so the whole sequence comes last. position takes the
// first report of a kind, because kinds such as literals occur more than once.
TEST(ExpressionObserver, ReportsInnerUnitsBeforeOuterOnes) {
  RecordingObserver observer;
  CExpressionScope scope(nullptr, nullptr, nullptr, &observer);
  ASSERT_TRUE(scope.EvaluateStatements("x = 1 + 2;"));
  ASSERT_FALSE(observer.units.empty());
  EXPECT_EQ(observer.units.back().unit, kVroUnitStatementSequence);
  EXPECT_EQ(observer.units.back().text, "x = 1 + 2;");
  std::vector<VroExpressionUnitType> kinds;
  for (auto& u : observer.units) kinds.push_back(u.unit);
  auto position = [&](VroExpressionUnitType unit) {
    return std::find(kinds.begin(), kinds.end(), unit) - kinds.begin();
  };
  EXPECT_LT(position(kVroUnitNumber), position(kVroUnitSimpleExpression));
  EXPECT_LT(position(kVroUnitLiteral), position(kVroUnitPlus));
  EXPECT_LT(position(kVroUnitRhsExpression), position(kVroUnitAssignment));
  EXPECT_LT(position(kVroUnitAssignment), position(kVroUnitStatement));
}

// While the observer answers that nothing is evaluated, copying an unknown name does not throw as
// it does otherwise; x becomes the undefined number with no text, 0x80000000 when read as a code.
// set_string still writes that number out in decimal.
TEST(ExpressionObserver, CopyWhileNotEvaluatingStoresNoTextAndReadsAsEmpty) {
  RecordingObserver observer;
  observer.evaluating = false;
  CExpressionScope scope(nullptr, nullptr, nullptr, &observer);
  ASSERT_TRUE(
      scope.EvaluateStatements("x = missing; set_string(&s, missing); set_number(&n, missing);"));
  EXPECT_EQ(Number(scope, "x"), kUndefinedLong);
  char* text = nullptr;
  ASSERT_TRUE(scope.GetVariable("x", &text));
  EXPECT_EQ(text, sNullString);
  uint32_t code = 0;
  ASSERT_TRUE(scope.GetVariable("x", &code));
  EXPECT_EQ(code, 0x80000000u);
  EXPECT_EQ(Text(scope, "s"), "-2147483648");
  EXPECT_EQ(Number(scope, "n"), kUndefinedLong);
  char* result = nullptr;
  ASSERT_TRUE(scope.EvaluateStringExpression("x", &result));
  EXPECT_EQ(result, sNullString);
}

}  // namespace
}  // namespace velto::tolv
