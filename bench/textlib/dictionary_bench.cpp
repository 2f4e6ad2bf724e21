// Loading a 50000-entry dictionary from its text and binary forms, and looking up every key,
// against GNU gettext looking up the same entries in a catalogue compiled with msgfmt.
#include "korvan/dictionary.h"

#include <benchmark/benchmark.h>

#include <libintl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spawn.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kEntries = 50000;
constexpr char kDomain[] = "velto_bench";

struct Data {
  std::vector<std::string> keys;      // "/bench/..." as gettext msgids
  std::vector<std::string> literals;  // "$$$/bench/...=Default" as the layout engine writes them
  std::string text;                   // text form, UTF-16 with a byte-order mark
  std::string binary;                 // binary form
  std::filesystem::path catalogueRoot;
};

std::string ValueOf(int i) {
  return "Localized text number " + std::to_string(i) + " for the setup wizard";
}

void AppendUnits(std::string& out, const std::string& ascii) {
  for (char c : ascii) {
    const char16_t unit = static_cast<unsigned char>(c);
    out.append(reinterpret_cast<const char*>(&unit), sizeof unit);
  }
}

// msgfmt runs with an argument vector, never through a shell.
void CompileCatalogue(const std::filesystem::path& po, const std::filesystem::path& mo) {
  std::string program = VELTO_MSGFMT, output = "-o", moPath = mo.string(), poPath = po.string();
  char* argv[] = {program.data(), output.data(), moPath.data(), poPath.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "cannot run msgfmt\n");
    std::exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "msgfmt failed\n");
    std::exit(1);
  }
}

const Data& TheData() {
  static const Data data = [] {
    Data d;
    const char16_t mark = 0xFEFF;
    d.text.append(reinterpret_cast<const char*>(&mark), sizeof mark);
    std::ostringstream po;
    po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (int i = 0; i < kEntries; ++i) {
      const std::string key =
          "/velto/setup/pane" + std::to_string(i % 97) + "/label_" + std::to_string(i);
      d.keys.push_back(key);
      d.literals.push_back("$$$" + key + "=Default");
      AppendUnits(d.text, "$$$" + key + "=" + ValueOf(i) + "\n");
      po << "msgid \"" << key << "\"\nmsgstr \"" << ValueOf(i) << "\"\n\n";
    }
    korvan::Dictionary dictionary;
    dictionary.Read(d.text.data(), static_cast<int>(d.text.size()), true);
    std::ostringstream binary;
    dictionary.Serialize(binary, true, nullptr);
    d.binary = binary.str();

    char pattern[] = "/tmp/velto_bench_XXXXXX";
    const char* root = mkdtemp(pattern);
    if (root == nullptr) std::exit(1);
    d.catalogueRoot = root;
    const std::filesystem::path messages = d.catalogueRoot / "C.UTF-8" / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    const std::filesystem::path poFile = d.catalogueRoot / "bench.po";
    std::ofstream(poFile) << po.str();
    CompileCatalogue(poFile, messages / (std::string(kDomain) + ".mo"));
    std::setlocale(LC_ALL, "C.UTF-8");
    bindtextdomain(kDomain, d.catalogueRoot.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    if (std::string(dgettext(kDomain, d.keys[0].c_str())) != ValueOf(0)) {
      std::fprintf(stderr, "gettext does not translate: check the C.UTF-8 locale\n");
      std::exit(1);
    }
    return d;
  }();
  return data;
}

void BM_LoadText(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    korvan::Dictionary dictionary;
    dictionary.Read(d.text.data(), static_cast<int>(d.text.size()), true);
    benchmark::DoNotOptimize(dictionary.NumKeys());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_LoadBinary(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    korvan::Dictionary dictionary;
    dictionary.Read(d.binary.data(), static_cast<int>(d.binary.size()), true);
    benchmark::DoNotOptimize(dictionary.NumKeys());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_LookupEveryKey(benchmark::State& state) {
  const Data& d = TheData();
  korvan::Dictionary dictionary;
  dictionary.Read(d.binary.data(), static_cast<int>(d.binary.size()), true);
  for (auto _ : state) {
    for (const std::string& literal : d.literals) {
      korvan::ZString value = dictionary.Lookup(literal.c_str(), nullptr);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_GettextLookupEveryKey(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    for (const std::string& key : d.keys) {
      benchmark::DoNotOptimize(dgettext(kDomain, key.c_str()));
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupEveryKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GettextLookupEveryKey)->Unit(benchmark::kMillisecond);

// Prints the ratios the goals are stated in once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ratio = [&](const char* a, const char* b) {
      return times_.count(a) && times_.count(b) && times_[b] > 0 ? times_[a] / times_[b] : 0.0;
    };
    std::printf("text load / binary load: %.2fx (goal: at least 3x)\n",
                ratio("BM_LoadText", "BM_LoadBinary"));
    std::printf("gettext lookups / our lookups: %.2fx (goal: at least 1x)\n",
                ratio("BM_GettextLookupEveryKey", "BM_LookupEveryKey"));
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheData();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::filesystem::remove_all(TheData().catalogueRoot);
  benchmark::Shutdown();
  return 0;
}
