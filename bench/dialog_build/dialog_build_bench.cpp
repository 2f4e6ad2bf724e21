// Cost of building a dialog (evaluating, measuring, laying out, creating every control and
// telling the callback of each) and disposing of it, for dialogs of 100 to 10,000 widgets.
// Goal: the cost is linear in the number of widgets, so the cost per widget of a dialog of 10,000
// widgets stays within 1.15 times that of one of 100.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <map>
#include <string>

#include "layout/dialog/tolv_dialog.h"

namespace {

using namespace velto::tolv;

// Rows of ten widgets of the common kinds.
std::string DialogOf(int widgets) {
  static const char* const kKinds[] = {
      "button(name: '$$$/b/ok=OK');",
      "check_box(name: '$$$/b/share=Share');",
      "radio(name: '$$$/b/small=Small');",
      "slider(width: 60, max_value: 10);",
      "separator(width: 30);",
      "progress_bar(width: 40, max_value: 100);",
      "button(name: '$$$/b/cancel=Cancel');",
      "check_box(name: '$$$/b/remember=Remember', check_box_aware: 1);",
      "list_box(width: 50, height: 30);",
      "icon(builtin_icon: builtin_icon_alert);",
  };
  std::string text = "dialog(name: '$$$/b/title=Bench') {";
  for (int i = 0; i < widgets; i += 10) {
    text += "group(placement: place_row) {";
    for (int j = 0; j < 10 && i + j < widgets; ++j) text += kKinds[j];
    text += "}";
  }
  return text + "}";
}

uint32_t CountingCallback(uint32_t, CDescriptor&, void* params) {
  ++*static_cast<long*>(params);
  return 0;
}

std::map<int, double> gNanosecondsPerWidget;

// The CPU time of this thread: on a machine shared with other work, the time the dialog code
// itself takes, not the time it waited for a core.
long long ThreadNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void BM_BuildAndDispose(benchmark::State& state) {
  const int widgets = static_cast<int>(state.range(0));
  const std::string definition = DialogOf(widgets);
  CTolvDialog::InitializeTolv();
  long calls = 0;
  TolvDialogInitRecord record{nullptr, 0, nullptr, &CountingCallback, nullptr};
  long long total = 0;
  for (auto _ : state) {
    const long long start = ThreadNanoseconds();
    _opaque_tolv_ref* h = CTolvDialog::Make(&record);
    CTolvDialog::AppendDefinition(h, definition.c_str());
    benchmark::DoNotOptimize(CTolvDialog::BuildDialog(h, &calls));
    CTolvDialog::Dispose(h);
    total += ThreadNanoseconds() - start;
  }
  const double perWidget =
      static_cast<double>(total) / static_cast<double>(state.iterations()) / widgets;
  gNanosecondsPerWidget[widgets] = perWidget;
  state.counters["ns_per_widget"] = perWidget;
  state.counters["widgets"] = widgets;
}

constexpr int kSmallest = 100;
constexpr int kLargest = 10000;
constexpr double kGoal = 1.15;

BENCHMARK(BM_BuildAndDispose)
    ->Arg(kSmallest)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(kLargest)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gNanosecondsPerWidget.count(kSmallest) == 0) return 0;
  for (const auto& [widgets, perWidget] : gNanosecondsPerWidget) {
    if (widgets == kSmallest) continue;
    const double ratio = perWidget / gNanosecondsPerWidget[kSmallest];
    std::printf("cost per widget, %d widgets / %d widgets: %.2f", widgets, kSmallest, ratio);
    if (widgets == kLargest)
      std::printf(" (goal: at most %.2f: %s)", kGoal, ratio <= kGoal ? "met" : "NOT MET");
    std::printf("\n");
  }
  return 0;
}
