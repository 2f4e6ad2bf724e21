// The view-definition language: expression statements plus view declarations with named
// parameters, nested blocks and eval, read and evaluated in one pass.
//
// Scopes during one evaluation: the root scope (this one), one block scope per "{ ... }"
// whose parent is the scope the block's view was declared in, and one parameter scope per
// declaration. A view's parameters are therefore visible to its widget and its proxy but not
// inside its own block, and a variable assigned in a block is the default of every later view
// of that block.
#pragma once

#include <cstdint>

#include "layout/expression/expression_scope.h"
#include "layout/view/generator.h"
#include "layout/view/view_proxy.h"

namespace velto::tolv {

class CExpressViewScope : public CExpressionScope {
 public:
  // With a null generator the scope takes its parent's, which must then be a view scope.
  CExpressViewScope(const CExpressionScope* parent, CGenerator* generator, CClientFunctions* client,
                    CParseObserver* observer);
  ~CExpressViewScope() override;

  // A non-zero flag defines the language's constants (true, align_fill, place_row, ...).
  static CExpressViewScope* Make(const CExpressionScope* parent, CGenerator* generator,
                                 CClientFunctions* client, CParseObserver* observer, int32_t flag);
  void IExpressViewScope(bool defineConstants);

  // Reads the whole text, then measures, lays out and creates its single root view; returns
  // the root widget's token.
  private_token* EvaluateViewDefinition(const char* definition);

  CGenerator* GetGenerator() const { return fGenerator; }

  bool IsViewStatementSequence(const char** text, AViewProxyList* out, const AViewProxy& parent);
  bool IsViewStatementSequenceCommon(const char** text, CViewProxyList& list,
                                     const AViewProxy& parent);
  bool IsViewStatementSequenceAddViews(const char** text, CViewProxyList& list,
                                       const AViewProxy& parent);
  bool IsEval(const char** text, CViewProxyList& list, const AViewProxy& parent);
  bool IsViewStatement(const char** text, AViewProxy* out, const AViewProxy& parent);
  bool IsViewDefinition(const char** text, AViewProxy* out, const AViewProxy& parent);
  bool IsViewClassDecl(const char** text, AViewProxy* out, const AViewProxy& parent);
  bool IsViewStatementList(const char** text, AViewProxyList* out, const AViewProxy& parent);

 private:
  CGenerator* fGenerator;
};

}  // namespace velto::tolv
