// Whole view definitions from arbitrary text: read, measured, laid out and created.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "layout/view/express_view_scope.h"
#include "layout/view/scope_helpers.h"

namespace {

using namespace velto::tolv;

// Measures like a widget: keeps a string parameter and sizes itself from its parameters; and
// reads back every rectangle it is asked to create.
class SizingGenerator : public CGenerator {
 public:
  void Calculate(const char* className, const CExpressionScope* parameters,
                 CExpressionScope* privateScope) override {
    ScopeCopyString(privateScope, parameters, "title");
    ScopeCopyInt(privateScope, parameters, "label_width");
    if (!privateScope->DefinedVariable("width")) {
      privateScope->SetVariable("width", static_cast<int32_t>(className[0]));
    }
  }
  private_token* Create(const char*, const CExpressionScope* privateScope,
                        private_token*) override {
    sum += static_cast<uint32_t>(ScopeInt(privateScope, "left", 0)) +
           static_cast<uint32_t>(ScopeInt(privateScope, "top", 0)) +
           static_cast<uint32_t>(ScopeInt(privateScope, "width", 0));
    ++created;
    return reinterpret_cast<private_token*>(static_cast<intptr_t>(created));
  }
  uint32_t sum = 0;
  intptr_t created = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SizingGenerator generator;
  linear_ptr<CExpressViewScope> root(
      CExpressViewScope::Make(nullptr, &generator, nullptr, nullptr, kUndefinedLong));
  root->SetVariable("gSpace", 10);
  try {
    root->EvaluateViewDefinition(text.c_str());
  } catch (const std::logic_error&) {
  }
  return 0;
}
