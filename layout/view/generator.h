// The interface through which the view passes have widgets measured and created.
#pragma once

#include "layout/expression/expression_scope.h"
#include "layout/expression/string_scope.h"

namespace velto::tolv {

// The generator's handle for a created widget; opaque to the passes.
struct private_token;

class CGenerator {
 public:
  CGenerator() = default;
  CGenerator(const CGenerator&) = delete;
  CGenerator& operator=(const CGenerator&) = delete;
  virtual ~CGenerator();

  // Called once per view while its declaration is read, before its children exist. The
  // parameter scope sees the view's parameters and the enclosing blocks; the private scope
  // already holds the copied layout parameters and receives the widget's own size.
  virtual void Calculate(const char* className, const CExpressionScope* parameters,
                         CExpressionScope* privateScope) = 0;
  // Called once per view in pre-order with the final geometry in the private scope; the
  // result is the parent token of the view's children.
  virtual private_token* Create(const char* className, const CExpressionScope* privateScope,
                                private_token* parent) = 0;

  private_token* GetRoot() const { return fRoot; }
  // The store shared by the private scopes of every view measured with this generator.
  CStringScope* GetIdentifiers() { return &fIdentifiers; }

 protected:
  void SetRoot(private_token* root) { fRoot = root; }

 private:
  private_token* fRoot = nullptr;
  CStringScope fIdentifiers;
};

// Runs the language and the passes completely, so every error of a definition is found, and
// makes nothing.
class CVerifyGenerator : public CGenerator {
 public:
  void Calculate(const char* className, const CExpressionScope* parameters,
                 CExpressionScope* privateScope) override;
  private_token* Create(const char* className, const CExpressionScope* privateScope,
                        private_token* parent) override;
};

}  // namespace velto::tolv
