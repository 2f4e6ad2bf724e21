/*
 * Keeps one failure set per thread, owned by the outermost memo; with none running, lookups answer
 * false and notes are dropped.
 */
#include "layout/expression/parse_memo.h"

namespace velto::tolv {

namespace {
thread_local CParseMemo* tMemo = nullptr;

uintptr_t Key(CParseMemo::Kind kind, const char* position) {
  // Doubling frees the lowest bit for the kind: address 100 gives 200 for kFactor and 201 for
  // kIntrinsic.
  return reinterpret_cast<uintptr_t>(position) * 2 + kind;
}
}  // namespace

CParseMemo::CParseMemo() : fOwner(tMemo == nullptr) {
  if (fOwner) tMemo = this;
}

CParseMemo::~CParseMemo() {
  if (fOwner) tMemo = nullptr;
}

bool CParseMemo::Failed(Kind kind, const char* position) {
  return tMemo != nullptr && !tMemo->fFailures.empty() &&
         tMemo->fFailures.count(Key(kind, position)) != 0;
}

void CParseMemo::NoteFailure(Kind kind, const char* position) {
  if (tMemo != nullptr) tMemo->fFailures.insert(Key(kind, position));
}

CParseMemo::Suspend::Suspend() : fSaved(tMemo) {
  tMemo = nullptr;
}

CParseMemo::Suspend::~Suspend() {
  tMemo = fSaved;
}

}  // namespace velto::tolv
