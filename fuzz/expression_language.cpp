// Statements, expressions and string expressions of the layout language from arbitrary text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "layout/expression/expression_scope.h"

namespace {

using velto::tolv::CClientFunctions;
using velto::tolv::CExpressionScope;

// Named-parameter calls reach the client, which reads its parameters back.
class EchoClient : public CClientFunctions {
 public:
  int32_t CallFunction(char const* name, CExpressionScope* parameters) override {
    int32_t a = 0;
    char* text = nullptr;
    parameters->GetVariable("a", &a);
    parameters->GetVariable("s", &text);
    return a + static_cast<int32_t>(name[0]) +
           (text != nullptr ? static_cast<int32_t>(text[0]) : 0);
  }
};

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::logic_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* source = text.c_str();  // stops at the first NUL, as a caller's text would

  EchoClient client;
  CExpressionScope root(nullptr, nullptr, nullptr, nullptr);
  root.SetVariable("gSpace", 10);
  root.SetVariable("title", "Settings");
  CExpressionScope scope(&root, (size & 1) != 0 ? &client : nullptr, nullptr, nullptr);

  Guarded([&] { scope.EvaluateStatements(source); });
  Guarded([&] { scope.EvaluateExpression(source); });
  Guarded([&] { scope.EvaluateBooleanExpression(source); });
  Guarded([&] { scope.IsValidBooleanExpression(source); });
  Guarded([&] {
    char* result = nullptr;
    scope.EvaluateStringExpression(source, &result);
  });
  return 0;
}
