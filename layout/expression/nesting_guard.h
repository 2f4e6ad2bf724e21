// Bounds on how deeply the layout language may nest, so that no text can exhaust the stack.
//
// Parentheses, unary operators, the right operands of "==" and "!=", intrinsic argument
// lists, named-parameter calls, view blocks and eval statements all recurse; every one of
// them holds a CNestingGuard for as long as it is being read. The depth is counted per
// thread and is balanced by the guards themselves, so no reset is ever needed.
#pragma once

#include <cstdint>

namespace velto::tolv {

inline constexpr int32_t kMaxNestingDepth = 1000;
inline constexpr int32_t kMaxEvalDepth = 100;
inline constexpr uint32_t kMaxEvaluatedViews = 100000;
inline constexpr uint64_t kMaxEvaluatedText = 4u << 20;

class CNestingGuard {
 public:
  CNestingGuard();  // throws std::logic_error "Warning! (nesting depth <= 1000)"
  ~CNestingGuard();
  CNestingGuard(const CNestingGuard&) = delete;
  CNestingGuard& operator=(const CNestingGuard&) = delete;

  static int32_t Depth();
};

// One eval statement being read: bounds the depth of evals inside evals.
class CEvalGuard {
 public:
  CEvalGuard();  // throws std::logic_error "Warning! (eval depth <= 100)"
  ~CEvalGuard();
  CEvalGuard(const CEvalGuard&) = delete;
  CEvalGuard& operator=(const CEvalGuard&) = delete;
};

// The work of one evaluation: every view declared and every eval statement run counts, so
// that evals of evals cannot multiply the work without end. The outermost budget on a
// thread is the one counted against; inner ones share it.
class CViewBudget {
 public:
  CViewBudget();
  ~CViewBudget();
  CViewBudget(const CViewBudget&) = delete;
  CViewBudget& operator=(const CViewBudget&) = delete;

  // throws std::logic_error "Warning! (evaluated views <= 100000)"
  static void Count();
  // The texts that evals read: a few short strings that eval each other can otherwise make
  // the parser read gigabytes. throws std::logic_error "Warning! (evaluated text <= 4194304)"
  static void CountText(uint64_t bytes);

 private:
  bool fOwner;
};

}  // namespace velto::tolv
