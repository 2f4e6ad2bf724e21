// Cost of building a dialog (evaluating, measuring, laying out, creating every control and
// telling the callback of each) and disposing of it, for dialogs of 100, 500 and 2000 widgets.
// Goal: the cost is linear in the number of widgets, so the cost per widget of the largest
// dialog stays within 1.5 times that of the smallest.
#include <benchmark/benchmark.h>

#include <chrono>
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

void BM_BuildAndDispose(benchmark::State& state) {
  const int widgets = static_cast<int>(state.range(0));
  const std::string definition = DialogOf(widgets);
  CTolvDialog::InitializeTolv();
  long calls = 0;
  TolvDialogInitRecord record{nullptr, 0, nullptr, &CountingCallback, nullptr};
  std::chrono::nanoseconds total{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    _opaque_tolv_ref* h = CTolvDialog::Make(&record);
    CTolvDialog::AppendDefinition(h, definition.c_str());
    benchmark::DoNotOptimize(CTolvDialog::BuildDialog(h, &calls));
    CTolvDialog::Dispose(h);
    total += std::chrono::steady_clock::now() - start;
  }
  const double perWidget =
      static_cast<double>(total.count()) / static_cast<double>(state.iterations()) / widgets;
  gNanosecondsPerWidget[widgets] = perWidget;
  state.counters["ns_per_widget"] = perWidget;
  state.counters["widgets"] = widgets;
}

BENCHMARK(BM_BuildAndDispose)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gNanosecondsPerWidget.count(100) != 0 && gNanosecondsPerWidget.count(2000) != 0) {
    const double ratio = gNanosecondsPerWidget[2000] / gNanosecondsPerWidget[100];
    std::printf("cost per widget, 2000 widgets / 100 widgets: %.2f (goal: at most 1.5)\n", ratio);
    if (gNanosecondsPerWidget.count(500) != 0) {
      std::printf("cost per widget, 500 widgets / 100 widgets: %.2f\n",
                  gNanosecondsPerWidget[500] / gNanosecondsPerWidget[100]);
    }
  }
  return 0;
}
