// Remembers where a factor failed to parse within one boolean expression.
//
// The right operand of "==" is a whole boolean expression, so an inner expression that stops
// before a failing "&& (" leaves that same text to the enclosing conjunction, which tries it
// again; nested, the retries double at every level. Whether a factor can be read at a place
// depends only on the text, so a failure found once stands for the rest of the expression.
#pragma once

#include <cstdint>
#include <unordered_set>

namespace velto::tolv {

class CParseMemo {
 public:
  enum Kind : uint32_t { kFactor = 0, kIntrinsic = 1 };

  // Starts a memo unless one is running already (an expression inside an expression).
  CParseMemo();
  ~CParseMemo();
  CParseMemo(const CParseMemo&) = delete;
  CParseMemo& operator=(const CParseMemo&) = delete;

  static bool Failed(Kind kind, const char* position);
  static void NoteFailure(Kind kind, const char* position);

  // Client code may parse texts of its own: it runs with no memo, and the running one
  // comes back afterwards.
  class Suspend {
   public:
    Suspend();
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;

   private:
    CParseMemo* fSaved;
  };

 private:
  std::unordered_set<uintptr_t> fFailures;
  bool fOwner;
};

}  // namespace velto::tolv
