// Cost of reading, measuring, laying out and creating view definitions of growing size.
// Goals: the cost grows linearly (10000 views at most 11 times 1000 views), and the peak
// memory of one evaluation stays under 8 KB per view.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "layout/view/express_view_scope.h"
#include "support/recording_generator.h"

// ---- counting allocator: live and peak bytes of the whole process ----

namespace {
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::size_t live = gLive.fetch_add(size) + size;
  std::size_t peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  gLive.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) {
  return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
  return CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  CountedFree(p);
}
void operator delete[](void* p) noexcept {
  CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
  CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  CountedFree(p);
}

namespace {

using namespace velto::tolv;

// A dialog of `views` views: groups of a labelled row with an edit field, two buttons and a
// check box, every tenth group a stack of two panes filled by eval, with block defaults.
std::string MakeDefinition(int views) {
  std::string text =
      "option = 'check_box(width: 150, height: 18, horizontal: align_left);';\n"
      "margin = 0;\n"
      "dialog(margin: 12, spacing: 8) {\n";
  int made = 1;
  int group = 0;
  while (made < views) {
    if (group % 10 == 9 && views - made >= 3) {
      text += "  tabs(placement: place_offscreen, margin: 10) { pane() { eval(option); } ";
      made += 3;
      if (views - made >= 1) {
        text += "pane(spacing: 4) { slider(width: 220, height: 24, horizontal: align_fill); }";
        made += 1;
      }
      text += " }\n";
    } else if (views - made >= 5) {
      text +=
          "  row(placement: place_row, spacing: 6) {"
          " edit_text(width: 200, height: 22, label_width: 60, top_inset: 16);"
          " push_button(width: 70, height: 20, top_inset: 14);"
          " push_button(width: 80, height: 20, horizontal: align_right);"
          " check_box(width: 20, height: 18, vertical: align_bottom); }\n";
      made += 5;
    } else {
      text += "  static_text(width: 300, height: 16);\n";
      made += 1;
    }
    ++group;
  }
  return text + "}\n";
}

void Evaluate(const std::string& definition) {
  test_support::CRecordingGenerator generator;
  generator.SetRecordNames(false);
  linear_ptr<CExpressViewScope> root(
      CExpressViewScope::Make(nullptr, &generator, nullptr, nullptr, kUndefinedLong));
  root->SetVariable("gSpace", 10);
  root->EvaluateViewDefinition(definition.c_str());
  if (generator.Created().empty()) std::abort();
}

void BM_EvaluateAndLayout(benchmark::State& state) {
  const int views = static_cast<int>(state.range(0));
  const std::string definition = MakeDefinition(views);
  for (auto _ : state) Evaluate(definition);
  state.counters["views"] = views;
  state.counters["per_view"] =
      benchmark::Counter(static_cast<double>(views), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
// Medians of several repetitions: the machine may be shared, and the first runs warm it up.
BENCHMARK(BM_EvaluateAndLayout)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Peak bytes above what was live before, divided by the number of views.
double PeakBytesPerView(int views) {
  const std::string definition = MakeDefinition(views);
  const std::size_t before = gLive.load();
  gPeak.store(before);
  Evaluate(definition);
  return static_cast<double>(gPeak.load() - before) / views;
}

// Evicts the caches by writing a buffer twice the size of the last-level cache.
void FlushCaches() {
  static std::vector<char> buffer(64u << 20);
  static char round = 0;
  ++round;
  for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = round;
  benchmark::DoNotOptimize(buffer.data());
}

// Seconds of one evaluation: the fastest of several runs. A cold run starts with empty
// caches, as a dialog's one evaluation does; a warm one follows others of the same size.
double FastestSeconds(const std::string& definition, int runs, bool cold) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    if (cold) FlushCaches();
    const auto start = std::chrono::steady_clock::now();
    Evaluate(definition);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count());
  }
  return best;
}

// Alternates the sizes so that a load that comes and goes on a shared machine weighs on both.
void PrintRatio(const std::string& small, const std::string& large, bool cold) {
  double smallBest = 1e30, largeBest = 1e30;
  for (int round = 0; round < 15; ++round) {
    smallBest = std::min(smallBest, FastestSeconds(small, cold ? 3 : 10, cold));
    largeBest = std::min(largeBest, FastestSeconds(large, 1, cold));
  }
  std::printf("%s caches: 1000 views %.3f ms, 10000 views %.3f ms, ratio %.2f%s\n",
              cold ? "cold" : "warm", smallBest * 1e3, largeBest * 1e3, largeBest / smallBest,
              cold ? " (goal: at most 11)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory in the process, as a host that builds dialogs again and again does:
  // otherwise every run of the large size hands its pages back to the system and faults them
  // in again, which measures the kernel rather than the layout engine.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  const std::string small = MakeDefinition(1000);
  const std::string large = MakeDefinition(10000);
  // Warm, 1000 views stay in the caches between runs and 10000 do not; cold, both sizes pay
  // for memory alike, which is the growth of the work itself.
  PrintRatio(small, large, false);
  PrintRatio(small, large, true);
  for (int views : {1000, 10000}) {
    std::printf("peak memory per view, %d views: %.0f bytes (goal: under 8192)\n", views,
                PeakBytesPerView(views));
  }
  benchmark::Shutdown();
  return 0;
}
