// A console reporter that, after the usual table, prints how fast each velto benchmark is
// against its peer. Benchmarks are named "<case>/velto" and "<case>/<peer>", optionally followed
// by their arguments ("encode/velto/4096"); the ratio is the peer's time per iteration over
// ours, so above 1 means we are faster.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velto::bench {

class PeerRatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit PeerRatioReporter(std::map<std::string, double> goals = {}) : goals_(std::move(goals)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      std::string name = run.benchmark_name();
      std::size_t first = name.find('/');
      if (first == std::string::npos) continue;
      std::size_t second = name.find('/', first + 1);
      std::string implementation = name.substr(first + 1, second - first - 1);
      std::string kase = name.substr(0, first);
      if (second != std::string::npos) kase += name.substr(second);
      double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      times_[kase][implementation] = perIteration;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nSpeed against the peer (peer time / velto time):\n");
    for (const auto& [kase, byImplementation] : times_) {
      auto ours = byImplementation.find("velto");
      if (ours == byImplementation.end()) continue;
      for (const auto& [implementation, seconds] : byImplementation) {
        if (implementation == "velto") continue;
        double ratio = seconds / ours->second;
        std::printf("  %-40s %6.2fx vs %s", kase.c_str(), ratio, implementation.c_str());
        for (const auto& [prefix, goal] : goals_) {
          if (kase.rfind(prefix, 0) == 0) {
            std::printf("  (goal >= %.2fx: %s)", goal, ratio >= goal ? "met" : "NOT MET");
            break;
          }
        }
        std::printf("\n");
      }
    }
  }

 private:
  std::map<std::string, double> goals_;  // by case-name prefix
  std::map<std::string, std::map<std::string, double>> times_;
};

// Runs every registered benchmark with the ratio reporter.
inline int RunWithPeerRatios(int argc, char** argv, std::map<std::string, double> goals) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PeerRatioReporter reporter(std::move(goals));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace velto::bench
