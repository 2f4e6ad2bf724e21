// Loading a dictionary from its text and binary forms, and looking up every key, against GNU
// gettext looking up the same entries in a catalogue compiled with msgfmt; at 5,000, 50,000 and
// 500,000 entries, to show how the cost of an entry grows with the dictionary.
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

// Handed to posix_spawn, so that msgfmt runs with the environment of this process.
extern char** environ;

namespace {

// The smallest size comes first: Finalize takes kSizes[0] as the base of its cost-per-entry table.
constexpr int kSizes[] = {5000, 50000, 500000};
// Has to be one of kSizes, or no line of the report shows a goal.
constexpr int kGoalSize = 50000;  // the size the speed goals are stated at

// Everything the benchmarks read for one size. The same index in keys and literals means the same
// entry, whose value is ValueOf of that index.
struct Data {
  std::string domain;                 // of the gettext catalogue
  std::vector<std::string> keys;      // "/bench/..." as gettext msgids
  std::vector<std::string> literals;  // "$$$/bench/...=Default" as the layout engine writes them
  std::string text;                   // text form, UTF-16 with a byte-order mark
  std::string binary;                 // binary form
  std::filesystem::path catalogueRoot;
};

// Plain ASCII without quotes, backslashes or line breaks, so it can go into the .po source
// unescaped and be widened by AppendUnits.
std::string ValueOf(int i) {
  return "Localized text number " + std::to_string(i) + " for the setup wizard";
}

// Widens each character to one 16-bit unit in the byte order of the machine, which is right for
// ASCII only: 'A' becomes the bytes 41 00 on a little-endian one.
void AppendUnits(std::string& out, const std::string& ascii) {
  for (char c : ascii) {
    const char16_t unit = static_cast<unsigned char>(c);
    out.append(reinterpret_cast<const char*>(&unit), sizeof unit);
  }
}

// msgfmt runs with an argument vector, never through a shell.
void CompileCatalogue(const std::filesystem::path& po, const std::filesystem::path& mo) {
  // The argument vector needs writable char pointers, so each argument is a local string that
  // outlives the spawn.
  std::string program = VELTO_MSGFMT, output = "-o", moPath = mo.string(), poPath = po.string();
  char* argv[] = {program.data(), output.data(), moPath.data(), poPath.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "cannot run msgfmt\n");
    std::exit(1);
  }
  // Waits for msgfmt to end, since the caller looks up a key in the finished catalogue right
  // afterwards. The exit status means something only if the child exited normally, hence WIFEXITED
  // first.
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "msgfmt failed\n");
    std::exit(1);
  }
}

// One temporary directory holds the catalogues of every size, one text domain each.
const std::filesystem::path& CatalogueRoot() {
  // Made on the first call and shared by later ones. mkdtemp writes the unique name over the X's,
  // so the pattern is a local array and not a literal.
  static const std::filesystem::path root = [] {
    char pattern[] = "/tmp/velto_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::exit(1);
    return std::filesystem::path(made);
  }();
  return root;
}

// Builds the data of a size on first use and keeps it until the program ends, so the returned
// reference stays valid. Benchmarks call this before their timed loop: the library may run a
// function several times to settle its iteration count, and only the first run pays for the
// building.
const Data& TheData(int entries) {
  static std::map<int, std::unique_ptr<Data>> byEntries;
  std::unique_ptr<Data>& data = byEntries[entries];
  if (!data) {
    data = std::make_unique<Data>();
    Data& d = *data;
    d.domain = "velto_bench_" + std::to_string(entries);
    d.catalogueRoot = CatalogueRoot();
    // Stored in the machine's byte order like the units that follow, so mark and text agree.
    const char16_t mark = 0xFEFF;
    d.text.append(reinterpret_cast<const char*>(&mark), sizeof mark);
    std::ostringstream po;
    po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (int i = 0; i < entries; ++i) {
      // The index at the end keeps keys unique while 97 panes share them out: entry 100 is
      // "/velto/setup/pane3/label_100".
      const std::string key =
          "/velto/setup/pane" + std::to_string(i % 97) + "/label_" + std::to_string(i);
      d.keys.push_back(key);
      d.literals.push_back("$$$" + key + "=Default");
      AppendUnits(d.text, "$$$" + key + "=" + ValueOf(i) + "\n");
      po << "msgid \"" << key << "\"\nmsgstr \"" << ValueOf(i) << "\"\n\n";
    }
    // The binary form is produced from the text form, so both load benchmarks start from the same
    // entries. An entry takes at most 86 units, or 172 bytes, so 500,000 of them stay below 86 MB
    // and the size fits an int.
    korvan::Dictionary dictionary;
    dictionary.Read(d.text.data(), static_cast<int>(d.text.size()), true);
    std::ostringstream binary;
    dictionary.Serialize(binary, true, nullptr);
    d.binary = binary.str();

    // gettext looks for <root>/<locale>/LC_MESSAGES/<domain>.mo, so this directory has to carry
    // the name of the locale set below, and to exist before msgfmt writes there.
    const std::filesystem::path messages = d.catalogueRoot / "C.UTF-8" / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    const std::filesystem::path poFile = d.catalogueRoot / (d.domain + ".po");
    std::ofstream(poFile) << po.str();
    CompileCatalogue(poFile, messages / (d.domain + ".mo"));
    std::filesystem::remove(poFile);
    std::setlocale(LC_ALL, "C.UTF-8");
    bindtextdomain(d.domain.c_str(), d.catalogueRoot.c_str());
    bind_textdomain_codeset(d.domain.c_str(), "UTF-8");
    // dgettext returns the key itself when it finds no translation. Without this check a missing
    // locale or catalogue would go unnoticed and the benchmark would time failed lookups.
    if (std::string(dgettext(d.domain.c_str(), d.keys[0].c_str())) != ValueOf(0)) {
      std::fprintf(stderr, "gettext does not translate: check the C.UTF-8 locale\n");
      std::exit(1);
    }
  }
  return *data;
}

int Entries(const benchmark::State& state) {
  return static_cast<int>(state.range(0));
}

// Each iteration fills a new dictionary, so its construction and destruction are part of the
// measured time.
void BM_LoadText(benchmark::State& state) {
  const Data& d = TheData(Entries(state));
  for (auto _ : state) {
    korvan::Dictionary dictionary;
    dictionary.Read(d.text.data(), static_cast<int>(d.text.size()), true);
    benchmark::DoNotOptimize(dictionary.NumKeys());
  }
  state.SetItemsProcessed(state.iterations() * Entries(state));
}

void BM_LoadBinary(benchmark::State& state) {
  const Data& d = TheData(Entries(state));
  for (auto _ : state) {
    korvan::Dictionary dictionary;
    dictionary.Read(d.binary.data(), static_cast<int>(d.binary.size()), true);
    benchmark::DoNotOptimize(dictionary.NumKeys());
  }
  state.SetItemsProcessed(state.iterations() * Entries(state));
}

// The dictionary is loaded once, outside the timing; one iteration is a pass over all the
// literals.
void BM_LookupEveryKey(benchmark::State& state) {
  const Data& d = TheData(Entries(state));
  korvan::Dictionary dictionary;
  dictionary.Read(d.binary.data(), static_cast<int>(d.binary.size()), true);
  for (auto _ : state) {
    for (const std::string& literal : d.literals) {
      korvan::ZString value = dictionary.Lookup(literal.c_str(), nullptr);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * Entries(state));
}

// Takes the bare keys, which are the msgids of the catalogue, where BM_LookupEveryKey passes whole
// literals.
void BM_GettextLookupEveryKey(benchmark::State& state) {
  const Data& d = TheData(Entries(state));
  for (auto _ : state) {
    for (const std::string& key : d.keys) {
      benchmark::DoNotOptimize(dgettext(d.domain.c_str(), key.c_str()));
    }
  }
  state.SetItemsProcessed(state.iterations() * Entries(state));
}

// The argument name makes the run's arguments read "entries:5000", the form ReportRuns parses. The
// shared unit lets Finalize divide the times of different benchmarks.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int entries : kSizes) b->Arg(entries);
  b->ArgName("entries")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadText)->Apply(Sizes);
BENCHMARK(BM_LoadBinary)->Apply(Sizes);
BENCHMARK(BM_LookupEveryKey)->Apply(Sizes);
BENCHMARK(BM_GettextLookupEveryKey)->Apply(Sizes);

// Prints the ratios the goals are stated in once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& args = run.run_name.args;  // "entries:5000"
      // Aggregates and failed runs are left out; a benchmark without a stored time shows up as
      // 0.00 in the ratios.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // In "entries:5000" the colon is at 7, so the number is read from position 8.
      const int entries = std::atoi(args.c_str() + args.find(':') + 1);
      // Time of one iteration, that is of all entries together. With repetitions, the last one
      // replaces those before.
      times_[{run.run_name.function_name, entries}] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto time = [&](const char* name, int entries) {
      const auto it = times_.find({name, entries});
      return it == times_.end() ? 0.0 : it->second;
    };
    // Gives 0 when either time is absent, for example under a benchmark filter, instead of
    // dividing by zero.
    const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    for (int entries : kSizes) {
      const bool goals = entries == kGoalSize;
      std::printf("%d entries: text load / binary load: %.2fx%s\n", entries,
                  ratio(time("BM_LoadText", entries), time("BM_LoadBinary", entries)),
                  goals ? " (goal: at least 3x)" : "");
      std::printf(
          "%d entries: gettext lookups / our lookups: %.2fx%s\n", entries,
          ratio(time("BM_GettextLookupEveryKey", entries), time("BM_LookupEveryKey", entries)),
          goals ? " (goal: at least 1x)" : "");
    }
    // Every benchmark does a fixed amount of work per entry, so a flat line is linear growth.
    std::printf("\ncost per entry against %d entries (linear: 1.00):\n", kSizes[0]);
    for (const char* name :
         {"BM_LoadText", "BM_LoadBinary", "BM_LookupEveryKey", "BM_GettextLookupEveryKey"}) {
      std::printf("  %-26s", name);
      // If 5,000 entries take 10 ms and 50,000 take 120 ms, the costs per entry are 0.0020 and
      // 0.0024 ms, and the second column shows 1.20.
      const double base = time(name, kSizes[0]) / kSizes[0];
      for (int entries : kSizes)
        std::printf("  %d: %.2f", entries, ratio(time(name, entries) / entries, base));
      std::printf("\n");
    }
  }

 private:
  std::map<std::pair<std::string, int>, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Only after the runs, as the gettext lookups need the catalogues. If no benchmark asked for
  // data, this call creates the directory and removes it at once.
  std::filesystem::remove_all(CatalogueRoot());
  benchmark::Shutdown();
  return 0;
}
