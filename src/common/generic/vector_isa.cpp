#include "generic/vector_isa.h"

#include <atomic>

namespace velto::ruk::gen {
namespace {

// The processor is asked here rather than at start-up, since a conversion may run before the
// start-up code that would otherwise have asked it.
VectorISA ProcessorVectorISA() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return VectorISA::avx2;
  if (__builtin_cpu_supports("ssse3")) return VectorISA::ssse3;
#endif
  return VectorISA::scalar;
}

std::atomic<VectorISA> gLimit{VectorISA::avx2};

}  // namespace

VectorISA UsableVectorISA() {
  static const VectorISA processor = ProcessorVectorISA();
  const VectorISA limit = gLimit.load(std::memory_order_relaxed);
  return limit < processor ? limit : processor;
}

void LimitVectorISAForTesting(VectorISA widest) {
  gLimit.store(widest, std::memory_order_relaxed);
}

}  // namespace velto::ruk::gen
