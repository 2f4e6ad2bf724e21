/*
 * Reads the view-definition language by recursive descent and builds a tree of view proxies as it
 * goes. A reader works on its own copy of the text position and writes it back once its whole
 * construct has matched, so a false result leaves the caller's position where it was.
 * EvaluateViewDefinition starts the descent through sequence, statement, definition, class
 * declaration and block, and hands the finished root to CViewProxy::MakeView. Assignments and
 * procedure calls run at the moment they are read, so their order in the text matters to the views
 * after them.
 */
#include "layout/view/express_view_scope.h"

#include <cstring>
#include <stdexcept>

#include "layout/expression/nesting_guard.h"

namespace velto::tolv {

namespace {

struct Constant {
  const char* name;
  int32_t value;
};

// Both axes share one scale: left and top are 4, right and bottom are 5, so the same alignment
// tests serve rows and columns.
constexpr Constant kConstants[] = {
    {"true", 1},         {"false", 0},        {"align_fill", 1},         {"align_left", 4},
    {"align_right", 5},  {"align_center", 2}, {"align_proportional", 3}, {"align_top", 4},
    {"align_bottom", 5}, {"frame_none", 0},   {"frame_bevel", 1},        {"frame_rectangle", 2},
    {"place_column", 0}, {"place_row", 1},    {"place_offscreen", 2}};

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  return p;
}

// A null parent, like a parent that is no view scope, makes dynamic_cast give null and so throws.
// A scope without a view scope above it must therefore bring its own generator.
CGenerator* InheritedGenerator(const CExpressionScope* parent, CGenerator* generator) {
  if (generator != nullptr) return generator;
  auto const* viewParent = dynamic_cast<const CExpressViewScope*>(parent);
  if (viewParent == nullptr) throw std::logic_error("Warning! (viewParentScope)");
  if (viewParent->GetGenerator() == nullptr) throw std::logic_error("Warning! (fGenerator)");
  return viewParent->GetGenerator();
}

}  // namespace

CExpressViewScope::CExpressViewScope(const CExpressionScope* parent, CGenerator* generator,
                                     CClientFunctions* client, CParseObserver* observer)
    : CExpressionScope(parent, client, nullptr, observer),
      fGenerator(InheritedGenerator(parent, generator)) {}

CExpressViewScope::~CExpressViewScope() = default;

CExpressViewScope* CExpressViewScope::Make(const CExpressionScope* parent, CGenerator* generator,
                                           CClientFunctions* client, CParseObserver* observer,
                                           int32_t flag) {
  linear_ptr<CExpressViewScope> scope(new CExpressViewScope(parent, generator, client, observer));
  scope->IExpressViewScope(flag != 0);
  return scope.release();
}

// Has to run after construction and before any reading, as Make and IsViewStatementList do. Block
// scopes pass false because they find the constants through their parents.
void CExpressViewScope::IExpressViewScope(bool defineConstants) {
  IExpressionScope();
  AllowBooleans();
  if (!defineConstants) return;
  for (const Constant& constant : kConstants) SetVariable(constant.name, constant.value);
}

private_token* CExpressViewScope::EvaluateViewDefinition(const char* definition) {
  CViewBudget budget;
  if (definition == nullptr) definition = "";  // a missing text reads as an empty one
  const char* p = definition;
  AViewProxy noParent;
  AViewProxyList views;
  // The result is ignored because a sequence always returns true: reading simply stops at the
  // first text that is no statement. The test for leftover text below is what turns a syntax error
  // into an exception.
  IsViewStatementSequence(&p, &views, noParent);
  const char* end = SkipBlanks(p);
  CallObserverForUnit(kVroUnitEvaluatedText, definition, end);
  if (*end != '\0') throw std::logic_error("Warning! (*definition == 0)");
  if (views.get() == nullptr) throw std::logic_error("Warning! (viewProxyList.get() != NULL)");
  // Exactly one root is allowed. A text of assignments alone leaves the list empty and throws
  // here, and so do two views side by side at the top level.
  if (views->size() != 1) throw std::logic_error("Warning! (viewProxyList->size() == 1)");
  return CViewProxy::MakeView(fGenerator, views->front());
}

bool CExpressViewScope::IsViewStatementSequence(const char** text, AViewProxyList* out,
                                                const AViewProxy& parent) {
  AViewProxyList list(new CViewProxyList);
  IsViewStatementSequenceCommon(text, *list, parent);
  *out = list;
  return true;
}

bool CExpressViewScope::IsViewStatementSequenceAddViews(const char** text, CViewProxyList& list,
                                                        const AViewProxy& parent) {
  return IsViewStatementSequenceCommon(text, list, parent);
}

// Succeeds even when no statement matches, which is why an empty block is valid. The views are
// appended to the list in text order.
bool CExpressViewScope::IsViewStatementSequenceCommon(const char** text, CViewProxyList& list,
                                                      const AViewProxy& parent) {
  const char* p = *text;
  for (;;) {
    // Eval is tried first because its name and opening parenthesis would also read as the start of
    // a procedure call or a view declaration.
    if (IsEval(&p, list, parent)) continue;
    AViewProxy view;
    if (!IsViewStatement(&p, &view, parent)) break;
    if (view.get() != nullptr) list.push_back(view);
  }
  CallObserverForUnit(kVroUnitViewStatementSequence, *text, p);
  *text = p;
  return true;
}

// The text runs in this scope and its views join the caller's list under the same parent, as if
// written in place: A, an eval giving B and C, then D yields A, B, C, D. Variables it assigns stay
// set for the statements that follow.
bool CExpressViewScope::IsEval(const char** text, CViewProxyList& list, const AViewProxy& parent) {
  const char* p = *text;
  char* source = nullptr;
  if (!MatchString(&p, Vro::kFunctionEvalString) || !MatchString(&p, "(") ||
      !IsStringExpression(&p, &source) || !MatchString(&p, ")") || !MatchString(&p, ";")) {
    return false;
  }
  {
    // Evals of evals could multiply the work without end; each one counts against the
    // evaluation's budget and against the depth limits.
    CViewBudget budget;
    CViewBudget::Count();
    CViewBudget::CountText(std::strlen(source));
    CEvalGuard evalGuard;
    CNestingGuard guard;
    const char* inner = source;
    IsViewStatementSequenceAddViews(&inner, list, parent);
    // Whatever of the text did not read as statements is ignored.
    CallObserverForUnit(kVroUnitEvaluatedText, source, SkipBlanks(inner));
  }
  CallObserverForUnit(kVroUnitEvalStatement, *text, p);
  *text = p;
  return true;
}

bool CExpressViewScope::IsViewStatement(const char** text, AViewProxy* out,
                                        const AViewProxy& parent) {
  const char* p = *text;
  // These two leave *out untouched, so the caller passes an empty proxy and takes one that is
  // still empty to mean that no view was declared.
  if (IsProcedureCall(&p) || IsAssignment(&p)) {
    *text = p;
    return true;
  }
  AViewProxy view;
  if (!IsViewDefinition(&p, &view, parent)) return false;
  *out = view;
  CallObserverForUnit(kVroUnitViewStatement, *text, p);
  *text = p;
  return true;
}

bool CExpressViewScope::IsViewDefinition(const char** text, AViewProxy* out,
                                         const AViewProxy& parent) {
  const char* p = *text;
  AViewProxy view;
  if (!IsViewClassDecl(&p, &view, parent)) return false;
  if (view.get() == nullptr) throw std::logic_error("Warning! (view.get() != NULL)");
  // A semicolon ends a view without children; otherwise a block must follow. If neither does, the
  // position goes back to before the declaration, and that text ends up as the leftover that
  // EvaluateViewDefinition rejects.
  if (!MatchString(&p, ";")) {
    AViewProxyList children;
    if (!IsViewStatementList(&p, &children, view)) return false;
    view->SetChildList(children.get());
  }
  *out = view;
  CallObserverForUnit(kVroUnitViewDefinition, *text, p);
  *text = p;
  return true;
}

bool CExpressViewScope::IsViewClassDecl(const char** text, AViewProxy* out,
                                        const AViewProxy& parent) {
  const char* p = *text;
  const char* name;
  uint32_t length;
  if (!IsIdent(&p, &name, &length) || !MatchString(&p, "(")) return false;
  // The parameter scope lives only while the proxy is made; it is not on the recursive path
  // of nested blocks, so it can live on the stack. Its names and texts go to the generator's
  // store, beside those of the private scopes, rather than into a block of their own for every
  // declaration.
  CExpressionScope parameterScope(this, nullptr, fGenerator->GetIdentifiers(), GetObserver());
  CExpressionScope* parameters = &parameterScope;
  parameters->IsNamedParameterList(&p);
  if (!MatchString(&p, ")")) return false;

  CViewProxy* parentView = parent.get();
  // The parent's proxy exists before its block is read, so its child alignments can be handed down
  // here. 0 means that no default is given.
  const int32_t childHorizontal = parentView ? parentView->GetChildHorizontalDefault() : 0;
  const int32_t childVertical = parentView ? parentView->GetChildVerticalDefault() : 0;
  int32_t placement = 0;
  const bool offscreen = (parameters->GetVariable(CIdentifier("placement"), &placement) &&
                          placement == kPlaceOffscreen) ||
                         (parentView != nullptr && parentView->GetIsOffscreen());

  CViewBudget::Count();
  // Make has the generator measure the widget at once and copies the layout parameters it needs,
  // so the proxy does not depend on parameterScope after this method returns.
  AViewProxy view(CViewProxy::Make(fGenerator, name, length, parameters, parentView,
                                   childHorizontal, childVertical, offscreen));
  *out = view;
  CallObserverForUnit(kVroUnitClassDeclaration, *text, p);
  *text = p;
  return true;
}

bool CExpressViewScope::IsViewStatementList(const char** text, AViewProxyList* out,
                                            const AViewProxy& parent) {
  CNestingGuard guard;
  // The null generator makes the block take this scope's. Variables assigned in the block vanish
  // with it on return, while the proxies live on because they hold their own copies of the values.
  linear_ptr<CExpressViewScope> block(new CExpressViewScope(this, nullptr, nullptr, GetObserver()));
  block->IExpressViewScope(false);
  const char* p = *text;
  if (!block->MatchString(&p, "{")) return false;
  AViewProxyList views;
  block->IsViewStatementSequence(&p, &views, parent);
  if (!block->MatchString(&p, "}")) return false;
  *out = views;
  CallObserverForUnit(kVroUnitBlock, *text, p);
  *text = p;
  return true;
}

}  // namespace velto::tolv
