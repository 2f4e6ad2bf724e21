/*
 * Keeps per-thread counts of nesting, eval depth, views and eval text, and throws std::logic_error
 * once a limit would be passed.
 */
#include "layout/expression/nesting_guard.h"

#include <stdexcept>

namespace velto::tolv {

namespace {
thread_local int32_t tNestingDepth = 0;
thread_local int32_t tEvalDepth = 0;
thread_local bool tBudgetActive = false;
thread_local uint32_t tEvaluatedViews = 0;
thread_local uint64_t tEvaluatedText = 0;
}  // namespace

CNestingGuard::CNestingGuard() {
  // The test precedes the increment because a constructor that throws never runs its destructor.
  // With 1000 guards held, the next one throws and the depth stays 1000.
  if (tNestingDepth >= kMaxNestingDepth) throw std::logic_error("Warning! (nesting depth <= 1000)");
  ++tNestingDepth;
}

CNestingGuard::~CNestingGuard() {
  --tNestingDepth;
}

int32_t CNestingGuard::Depth() {
  return tNestingDepth;
}

CEvalGuard::CEvalGuard() {
  if (tEvalDepth >= kMaxEvalDepth) throw std::logic_error("Warning! (eval depth <= 100)");
  ++tEvalDepth;
}

CEvalGuard::~CEvalGuard() {
  --tEvalDepth;
}

CViewBudget::CViewBudget() : fOwner(!tBudgetActive) {
  if (fOwner) {
    tBudgetActive = true;
    tEvaluatedViews = 0;
    tEvaluatedText = 0;
  }
}

CViewBudget::~CViewBudget() {
  if (fOwner) tBudgetActive = false;
}

void CViewBudget::Count() {
  if (!tBudgetActive) return;
  if (tEvaluatedViews >= kMaxEvaluatedViews) {
    throw std::logic_error("Warning! (evaluated views <= 100000)");
  }
  ++tEvaluatedViews;
}

}  // namespace velto::tolv

namespace velto::tolv {

void CViewBudget::CountText(uint64_t bytes) {
  if (!tBudgetActive) return;
  // Added before the test: a total of exactly 4194304 passes, one byte more throws, and the excess
  // stays counted until a new outermost budget resets it.
  tEvaluatedText += bytes;
  if (tEvaluatedText > kMaxEvaluatedText) {
    throw std::logic_error("Warning! (evaluated text <= 4194304)");
  }
}

}  // namespace velto::tolv
