/*
 * A verifying generator adds no widget sizes and returns null tokens, so a definition is only
 * checked.
 */
#include "layout/view/generator.h"

namespace velto::tolv {

CGenerator::~CGenerator() = default;

void CVerifyGenerator::Calculate(const char*, const CExpressionScope*, CExpressionScope*) {}

private_token* CVerifyGenerator::Create(const char*, const CExpressionScope*, private_token*) {
  return nullptr;
}

}  // namespace velto::tolv
