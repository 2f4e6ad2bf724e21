/*
 * Checks how the text of a view definition is read: statements, parameters, block variables, eval,
 * error texts, observer reports and the limits on nesting and work. The fixture evaluates a text
 * in the scope fRoot, and fGenerator records what is asked of it. Each view is measured as soon as
 * its declaration has been read, which fills Calculated with class names. Views are created only
 * after the whole text has been accepted, which fills Created. Both lists describe the latest
 * evaluation, while top-level variables stay in fRoot from one evaluation to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/view_test_fixture.h"

namespace velto::tolv::test_support {
namespace {

class ViewDefinition : public ViewTest {};

using Names = std::vector<std::string>;

// Returns the views' name parameters in creation order, whereas Calculated holds class names; a
// view without a name parameter is not identified by this list.
Names CreatedNames(const CRecordingGenerator& generator) {
  Names names;
  for (const RecordedView& v : generator.Created()) names.push_back(v.name);
  return names;
}

TEST_F(ViewDefinition, ExactlyOneRootView) {
  // Two checks are told apart. A text that parses but yields no view or several, including one
  // added by a top-level eval, fails the size check. A text that cannot be read to its end, such
  // as one with a surplus brace, fails the check for leftover text. Trailing blanks are no
  // leftover.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "Warning! (viewProxyList->size() == 1)"},
      {"a = 1; b = 2;", "Warning! (viewProxyList->size() == 1)"},
      {"a(); b();", "Warning! (viewProxyList->size() == 1)"},
      {"s = 'v();'; a(); eval(s);", "Warning! (viewProxyList->size() == 1)"},
      {"dialog() { button(); }  \n\t ", "<no error>"},
      {"dialog() { button() }", "Warning! (*definition == 0)"},
      {"dialog() { button(); ", "Warning! (*definition == 0)"},
      {"dialog() { button(); } }", "Warning! (*definition == 0)"},
      {"dialog(width: 1,) { }", "Warning! (*definition == 0)"},
      {"dialog(width 1) { }", "Warning! (*definition == 0)"},
      {"dialog()", "Warning! (*definition == 0)"},
      {"x = 1 dialog();", "Warning! (*definition == 0)"},
      {"dialog(width: 'open) { }", "Warning! (*definition == 0)"},
      {"dialog(width: missing);", "Warning! (variable != NULL)"},
      {"dialog() { }", "<no error>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST_F(ViewDefinition, MissingTextReadsAsEmpty) {
  try {
    // A null text acts like an empty one: it yields no view and so fails the check for exactly one
    // root.
    fRoot->EvaluateViewDefinition(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Warning! (viewProxyList->size() == 1)");
  }
}

TEST_F(ViewDefinition, ParametersAreEvaluatedLeftToRight) {
  // The height reads the width given before it, 80, and keeps that value when the second width
  // replaces the first with 30.
  Evaluate("v(name: 'v', width: 80, height: width, top_inset: height / 2, width: 30);");
  EXPECT_EQ(R("v"), (Rect{0, 0, 30, 80}));  // the later width wins
}

TEST_F(ViewDefinition, BlockVariablesAreDefaultsForLaterViews) {
  // Each view's margin is looked up when its declaration is read: 'first' finds the root's 7,
  // 'own' has its own 1, and 'later' finds the 2 assigned just before it.
  Evaluate(
      "margin = 7;"
      "column(name: 'c', spacing: 0) {"
      "  col(name: 'first') { v(name: 'a', width: 5, height: 5); }"
      "  col(name: 'own', margin: 1) { v(name: 'b', width: 5, height: 5); }"
      "  margin = 2;"
      "  col(name: 'later') { v(name: 'd', width: 5, height: 5); } }");
  EXPECT_EQ(R("a"), (Rect{7, 7, 5, 5}));
  EXPECT_EQ(R("b"), (Rect{1, 1, 5, 5}));
  EXPECT_EQ(R("d"), (Rect{2, 2, 5, 5}));
  // The widest child is 'first' with 5 + 2 * 7 = 19, and the column adds its own 7 on each side,
  // giving 33. The margin of 2 inside its block comes too late to affect the column itself.
  EXPECT_EQ(V("c").width, (5 + 2 * 7) + 2 * 7);  // the column takes the margin too
  // Top-level assignments stay in the root scope after the evaluation.
  int32_t margin = 0;
  EXPECT_TRUE(fRoot->GetVariable("margin", &margin));
  EXPECT_EQ(margin, 7);
}

TEST_F(ViewDefinition, BlockVariablesEndWithTheirBlock) {
  // The sibling b cannot see m, but in the next two texts a view in the same block and one a block
  // deeper can.
  EXPECT_EQ(ErrorOf("column() { a() { m = 5; } b(width: m); }"), "Warning! (variable != NULL)");
  EXPECT_EQ(ErrorOf("column() { a() { m = 5; b(width: m); } }"), "<no error>");
  EXPECT_EQ(ErrorOf("column() { a() { m = 5; a() { b(width: m); } } }"), "<no error>");
  EXPECT_FALSE(fRoot->DefinedVariable("m"));
}

TEST_F(ViewDefinition, ParametersAreInvisibleInsideTheirOwnBlock) {
  // The failing case runs first because the evaluation below leaves k = 9 in fRoot, where the
  // look-up would find it.
  EXPECT_EQ(ErrorOf("column(k: 5) { v(width: k); }"), "Warning! (variable != NULL)");
  // An enclosing block's variable of that name is what the child sees.
  Evaluate("k = 9; column(k: 5) { v(name: 'v', width: k); }");
  EXPECT_EQ(V("v").width, 9);
}

TEST_F(ViewDefinition, ViewsAreMeasuredInDeclarationOrderAndCreatedInPreOrder) {
  Evaluate("dialog(name: 'd') { a(name: 'a'); b(name: 'b') { c(name: 'c'); } e(name: 'e'); }");
  // A view is measured before the views of its block, so b precedes c.
  EXPECT_EQ(fGenerator.Calculated(), (Names{"dialog", "a", "b", "c", "e"}));
  EXPECT_EQ(CreatedNames(fGenerator), (Names{"d", "a", "b", "c", "e"}));
}

TEST_F(ViewDefinition, AFailedDefinitionHasStillBeenMeasured) {
  // The missing semicolon after b() is noticed only once b has been read and measured, so b is in
  // the list. Creation waits for the whole text, so nothing was made.
  EXPECT_EQ(ErrorOf("dialog() { a(); b() }"), "Warning! (*definition == 0)");
  EXPECT_EQ(fGenerator.Calculated(), (Names{"dialog", "a", "b"}));
  EXPECT_TRUE(fGenerator.Created().empty());
}

TEST_F(ViewDefinition, EvalAddsViewsInItsPlace) {
  // The evaluated views take the place of the eval statement among the column's children. With
  // spacing 0 the heights 2, 3, 1 and 4 stack up, so v starts at 2 and b at 2 + 3 + 1 = 6.
  Evaluate(
      "child = 'v(width: 7, height: 3); w(height: 1);';"
      "column(name: 'c', spacing: 0) { a(name: 'a', height: 2); eval(child); b(name: 'b', height: "
      "4); }");
  ASSERT_EQ(fGenerator.Created().size(), 5u);
  EXPECT_EQ(fGenerator.Calculated(), (Names{"column", "a", "v", "w", "b"}));
  EXPECT_EQ(fGenerator.Created()[2].className, "v");
  EXPECT_EQ(fGenerator.Created()[2].parent, 0);
  EXPECT_EQ(fGenerator.Created()[2].top, 2);
  EXPECT_EQ(V("b").top, 6);
}

TEST_F(ViewDefinition, EvalIgnoresWhatDoesNotParseAndWritesTheCurrentBlock) {
  // Evaluation of the text stops at the stray brace without an error, and what was read before it
  // stays: the view v and the variable x. As x is written into the column's block, 'after' can use
  // it but fRoot never gets it. An unknown name and an empty text add nothing, which leaves three
  // views: column, v and after.
  Evaluate(
      "text = 'x = 4; v(width: x); } junk (';"
      "column(name: 'c') { eval(text); after(name: 'after', width: x); eval(unknown_name); "
      "eval(''); }");
  EXPECT_EQ(V("after").width, 4);
  EXPECT_EQ(fGenerator.Created().size(), 3u);
  EXPECT_FALSE(fRoot->DefinedVariable("x"));
}

TEST_F(ViewDefinition, EvalWithoutAStringIsAViewNamedEval) {
  // Only eval followed by a value in parentheses is the statement; with empty parentheses or a
  // named parameter it is an ordinary view whose class is eval.
  Evaluate("column() { eval(); eval(a: 1); }");
  EXPECT_EQ(fGenerator.Calculated(), (Names{"column", "eval", "eval"}));
  // A prefix of a longer identifier is not an eval statement either.
  Evaluate("column() { evaluate(); }");
  EXPECT_EQ(fGenerator.Calculated(), (Names{"column", "evaluate"}));
}

TEST_F(ViewDefinition, TopLevelEvalMakesTheRootView) {
  Evaluate("root = 'dialog(width: 12) { v(); }'; eval(root);");
  ASSERT_EQ(fGenerator.Created().size(), 2u);
  EXPECT_EQ(fGenerator.Created()[0].className, "dialog");
  EXPECT_EQ(fGenerator.Created()[0].width, 12);
}

TEST_F(ViewDefinition, OffscreenMarkReachesEveryNestedView) {
  // A block variable "placement" of 2 makes every later view of the block a stack, and marks
  // it; the stack's panes lie 10000 below their place unless the stack is itself marked.
  Evaluate(
      "column(name: 'c', spacing: 0) {"
      "  before(name: 'before', height: 5);"
      "  placement = place_offscreen;"
      "  s(name: 's') { p(name: 'p', width: 5, height: 5); } }");
  // This view is declared ahead of the assignment to placement, so it keeps its normal place.
  EXPECT_EQ(V("before").top, 0);
  EXPECT_EQ(V("p").top, 10000);
}

TEST_F(ViewDefinition, ChildrenTakeTheirParentsChildAlignments) {
  // The parent's child_horizontal applies where a child has no horizontal of its own: a ends at
  // the right edge, 100 - 10 = 90, while b's align_left wins.
  Evaluate(
      "column(name: 'c', width: 100, child_horizontal: align_right, spacing: 0) {"
      "  v(name: 'a', width: 10, height: 10); v(name: 'b', width: 10, height: 10, horizontal: "
      "align_left); }");
  EXPECT_EQ(V("a").left, 90);
  EXPECT_EQ(V("b").left, 0);
}

TEST_F(ViewDefinition, ConstantsAreDefinedOnRequest) {
  struct Constant {
    const char* name;
    int32_t value;
  } constants[] = {
      {"true", 1},         {"false", 0},        {"align_fill", 1},         {"align_left", 4},
      {"align_right", 5},  {"align_center", 2}, {"align_proportional", 3}, {"align_top", 4},
      {"align_bottom", 5}, {"frame_none", 0},   {"frame_bevel", 1},        {"frame_rectangle", 2},
      {"place_column", 0}, {"place_row", 1},    {"place_offscreen", 2}};
  for (const Constant& c : constants) {
    // Starting from -1 makes an untouched value visible, since some constants are 0.
    int32_t value = -1;
    EXPECT_TRUE(fRoot->GetVariable(c.name, &value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  // The last argument decides whether the constants are defined; 0 leaves them out.
  linear_ptr<CExpressViewScope> bare(
      CExpressViewScope::Make(nullptr, &fGenerator, nullptr, nullptr, 0));
  EXPECT_FALSE(bare->DefinedVariable("true"));
}

TEST_F(ViewDefinition, ScopesWithoutAGeneratorTakeTheirParents) {
  // A scope given no generator needs a parent that can supply one. A plain expression scope
  // cannot, so it fails just as a null parent does.
  CExpressionScope plain(nullptr, nullptr, nullptr, nullptr);
  const CExpressionScope* parents[] = {nullptr, &plain};
  for (const CExpressionScope* parent : parents) {
    try {
      CExpressViewScope scope(parent, nullptr, nullptr, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Warning! (viewParentScope)");
    }
  }
  CExpressViewScope child(fRoot.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(child.GetGenerator(), &fGenerator);
}

TEST_F(ViewDefinition, ReportsItsUnitsToAnObserver) {
  struct Observer : CParseObserver {
    void ObserveUnit(VroExpressionUnitType unit, char const* begin, char const* end) override {
      // The span is copied into a string, so the checks do not depend on how long the reported
      // text stays in memory.
      units.emplace_back(unit, std::string(begin, end));
    }
    bool IsEvaluating() override { return true; }
    std::vector<std::pair<VroExpressionUnitType, std::string>> units;
  } observer;
  linear_ptr<CExpressViewScope> root(
      CExpressViewScope::Make(nullptr, &fGenerator, nullptr, &observer, 1));
  const std::string text = "s = 'v();'; d(w: 1) { eval(s); }  ";
  root->EvaluateViewDefinition(text.c_str());
  auto spans = [&](VroExpressionUnitType unit) {
    std::vector<std::string> found;
    for (auto& [u, span] : observer.units) {
      if (u == unit) found.push_back(span);
    }
    return found;
  };
  // Evaluated texts run up to the blanks after their last statement, those included.
  EXPECT_EQ(spans(kVroUnitEvaluatedText), (Names{"v();", text}));
  // The blank before a statement belongs to its span.
  EXPECT_EQ(spans(kVroUnitEvalStatement), (Names{" eval(s);"}));
  EXPECT_EQ(spans(kVroUnitBlock), (Names{" { eval(s); }"}));
  // A declaration is reported before its block is read.
  EXPECT_EQ(spans(kVroUnitClassDeclaration), (Names{" d(w: 1)", "v()"}));
  // A view definition is reported after its block, so the inner v(); comes first here, the reverse
  // of the declarations above.
  EXPECT_EQ(spans(kVroUnitViewDefinition), (Names{"v();", " d(w: 1) { eval(s); }"}));
  EXPECT_EQ(spans(kVroUnitViewStatement), (Names{"v();", " d(w: 1) { eval(s); }"}));
  EXPECT_EQ(observer.units.back().first, kVroUnitEvaluatedText);
}

TEST_F(ViewDefinition, NestingOfBlocksIsBounded) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "v() {";
    text += "leaf();";
    for (int i = 0; i < depth; ++i) text += "}";
    return "root() {" + text + "}";
  };
  EXPECT_EQ(ErrorOf(nested(999)), "<no error>");
  // The root, 999 nested views and the leaf make 1001. The root's block counts as a level too, so
  // 999 nested blocks reach exactly 1000 and one more is refused.
  EXPECT_EQ(fGenerator.Created().size(), 1001u);
  EXPECT_EQ(ErrorOf(nested(1000)), "Warning! (nesting depth <= 1000)");
  EXPECT_EQ(ErrorOf(nested(100000)), "Warning! (nesting depth <= 1000)");
  // Blocks and expressions share the one bound.
  EXPECT_EQ(ErrorOf("root() { v(width: " + std::string(1000, '(') + "1" + std::string(1000, ')') +
                    "); }"),
            "Warning! (nesting depth <= 1000)");
  // The depth count has to return to its start when an error ends an evaluation, or this shallow
  // text would fail after the ones above.
  EXPECT_EQ(ErrorOf(nested(10)), "<no error>");
}

TEST_F(ViewDefinition, EvalIsBoundedInDepthAndInWork) {
  // The string evaluates itself, so without a depth bound this would never end.
  EXPECT_EQ(ErrorOf("s = 'eval(s);'; root() { eval(s); }"), "Warning! (eval depth <= 100)");

  // Each level doubles the work: 2^20 statements would take far too long.
  std::string doubling = "x0 = 'y = 1;';";
  // Each string evaluates the one before it twice, so x20 would reach x0 1048576 times. The
  // nesting is only 21 evals deep, so the depth bound does not apply and the count of work has to
  // stop it.
  for (int i = 1; i <= 20; ++i) {
    doubling += "x" + std::to_string(i) + " = 'eval(x" + std::to_string(i - 1) + "); eval(x" +
                std::to_string(i - 1) + ");';";
  }
  EXPECT_EQ(ErrorOf(doubling + "root() { eval(x20); }"), "Warning! (evaluated views <= 100000)");

  // Few evals of a long text are bounded by the amount of text they read.
  std::string longText = "x0 = '" + std::string(60000, ' ') + "y = 1;';";
  // x10 reads x0 up to 1024 times. That is far below the bound on the number of views, but at
  // about 60000 characters a time the text bound of 4194304 is passed on the 70th reading.
  for (int i = 1; i <= 10; ++i) {
    longText += "x" + std::to_string(i) + " = 'eval(x" + std::to_string(i - 1) + "); eval(x" +
                std::to_string(i - 1) + ");';";
  }
  EXPECT_EQ(ErrorOf(longText + "root() { eval(x10); }"), "Warning! (evaluated text <= 4194304)");

  // The budget belongs to one evaluation: the next one starts afresh.
  EXPECT_EQ(ErrorOf(doubling + "root() { eval(x10); }"), "<no error>");
  EXPECT_EQ(ErrorOf(doubling + "root() { eval(x10); }"), "<no error>");
}

}  // namespace
}  // namespace velto::tolv::test_support
