/*
 * Finds a fixed choice of installed XML files, loads each into memory and times two readers on it,
 * once for parsing alone and once for parsing followed by a full walk. Before its timed loop a
 * benchmark asks CompareCounts whether both readers counted the same things, and reports an error
 * instead of a time if they did not. The loaded files sit in a static vector that the registered
 * benchmarks point into. Registration comes before the run and the ratio table after it, because
 * the table finds its times by the names built at registration.
 */
#include "real_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>

#include "generic/markup_stl.h"

namespace velto::bench::xml {
namespace {

namespace fs = std::filesystem;

// Whitespace-only text is kept where it is an element's only content, as the XML document class
// answers it for a leaf; pugixml's default drops it, which would make the two read different
// counts of text.
constexpr unsigned kPugiOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The label is the file name without its directories. It is the middle part of the benchmark names
// and the key under which CompareCounts remembers its result.
struct RealFile {
  std::string label;
  fs::path path;
  std::string text;
};

// What a reader saw: both readers must see the same, or they did not do the same work.
struct Counts {
  long elements = 0;
  long attributes = 0;
  long nameBytes = 0;  // element and attribute names
  long valueBytes = 0;
  long textBytes = 0;  // the text of elements without child elements, entities decoded
  bool operator==(const Counts&) const = default;
};

// Five counts of at most 20 characters each and 32 characters of fixed text make 132, so the
// buffer of 160 holds the longest result.
std::string Describe(const Counts& c) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%ld elements, %ld attributes, %ld+%ld+%ld bytes",
                c.elements, c.attributes, c.nameBytes, c.valueBytes, c.textBytes);
  return buffer;
}

// Walks the elements depth first without recursion; the place in the tree is kept in xml itself,
// so the walk moves the caller's position.
Counts ReadVelto(CMarkupSTL& xml) {
  Counts c;
  auto visit = [&] {
    ++c.elements;
    c.nameBytes += static_cast<long>(xml.GetTagName().size());
    // Attributes are asked for by index until a name comes back empty, so no count is needed
    // beforehand. Each value is then fetched by its name.
    for (int n = 0;; ++n) {
      const std::string name = xml.GetAttribName(n);
      if (name.empty()) break;
      ++c.attributes;
      c.nameBytes += static_cast<long>(name.size());
      c.valueBytes += static_cast<long>(xml.GetAttrib(name.c_str()).size());
    }
    // ReadPugi adds no text for an element with child elements, so the sums agree as long as
    // GetData gives nothing for such an element.
    c.textBytes += static_cast<long>(xml.GetData().size());
  };
  xml.ResetPositions();
  if (!xml.FindElem()) return c;
  visit();
  for (;;) {
    if (xml.FindChildElem()) {
      xml.IntoElem();
      visit();
      continue;
    }
    // The next FindChildElem has to go on behind the element just left, or the same children would
    // be visited again. When there is no parent left to step out to, the walk is over.
    if (!xml.OutOfElem()) break;
  }
  return c;
}

// Visits every node by first child, next sibling and parent, without a stack. Nodes other than
// elements are passed through but not counted themselves; their text is added at the element that
// holds them.
Counts ReadPugi(const pugi::xml_document& doc) {
  Counts c;
  pugi::xml_node node = doc.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      ++c.elements;
      c.nameBytes += static_cast<long>(std::strlen(node.name()));
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        ++c.attributes;
        c.nameBytes += static_cast<long>(std::strlen(a.name()));
        c.valueBytes += static_cast<long>(std::strlen(a.value()));
      }
      long text = 0;
      bool leaf = true;
      // Text may come in several pieces: "ab" followed by a CDATA section "c" adds 2 + 1 = 3. A
      // child element ends the scan and the text found so far is dropped, so "ab" followed by a
      // child element adds 0.
      for (pugi::xml_node child = node.first_child(); child && leaf; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) leaf = false;
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
          text += static_cast<long>(std::strlen(child.value()));
      }
      if (leaf) c.textBytes += text;
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    // The climb stopped at an ancestor with a next sibling, or went past the document node to a
    // null node, which ends the outer loop.
    if (node) node = node.next_sibling();
  }
  return c;
}

// Empty when both readers agree on the file, else what each of them read.
std::string CompareCounts(const RealFile& file) {
  // Four benchmarks ask about each file, and the library may call each of them several times to
  // settle the iteration count. The answer is kept by label, agreement (an empty string) included,
  // so the double parse and walk is done once.
  static std::map<std::string, std::string> checked;
  const auto known = checked.find(file.label);
  if (known != checked.end()) return known->second;
  CMarkupSTL ours;
  pugi::xml_document peer;
  std::string problem;
  if (!ours.SetDoc(file.text.c_str())) {
    problem = "not well formed for velto: " + ours.GetStatusText();
  } else if (!peer.load_buffer(file.text.data(), file.text.size(), kPugiOptions)) {
    problem = "not well formed for pugixml";
  } else {
    const Counts a = ReadVelto(ours);
    const Counts b = ReadPugi(peer);
    if (!(a == b)) problem = "counts differ: velto " + Describe(a) + "; pugixml " + Describe(b);
  }
  return checked[file.label] = problem;
}

void SetCounters(benchmark::State& state, const RealFile& file) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.text.size()));
}

// The comparison runs before the loop and is not timed. The document is a local of the loop body,
// so its destruction is part of each iteration, as it is in ParsePugi.
void ParseVelto(benchmark::State& state, const RealFile* file) {
  const std::string problem = CompareCounts(*file);
  if (!problem.empty()) return state.SkipWithError(problem.c_str());
  for (auto _ : state) {
    CMarkupSTL xml;
    benchmark::DoNotOptimize(xml.SetDoc(file->text.c_str()));
  }
  SetCounters(state, *file);
}

void ParsePugi(benchmark::State& state, const RealFile* file) {
  const std::string problem = CompareCounts(*file);
  if (!problem.empty()) return state.SkipWithError(problem.c_str());
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(file->text.data(), file->text.size(), kPugiOptions));
  }
  SetCounters(state, *file);
}

// Parses anew in each iteration and then walks, so a "read" time contains a whole parse as well;
// the ratio table calls it "parse and read".
void ReadVeltoBench(benchmark::State& state, const RealFile* file) {
  const std::string problem = CompareCounts(*file);
  if (!problem.empty()) return state.SkipWithError(problem.c_str());
  for (auto _ : state) {
    CMarkupSTL xml;
    xml.SetDoc(file->text.c_str());
    benchmark::DoNotOptimize(ReadVelto(xml).elements);
  }
  SetCounters(state, *file);
}

void ReadPugiBench(benchmark::State& state, const RealFile* file) {
  const std::string problem = CompareCounts(*file);
  if (!problem.empty()) return state.SkipWithError(problem.c_str());
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_buffer(file->text.data(), file->text.size(), kPugiOptions);
    benchmark::DoNotOptimize(ReadPugi(doc).elements);
  }
  SetCounters(state, *file);
}

// The regular file test follows symbolic links, so links need their own test to be kept out. The
// error code overloads make a missing path answer false instead of throwing.
bool IsUsable(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && !fs::is_symlink(path, error) &&
         fs::file_size(path, error) > 0;
}

// The largest file with the extension under root, or an empty path.
fs::path LargestUnder(const fs::path& root, const std::string& extension) {
  fs::path best;
  std::uintmax_t bestSize = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() != extension || !IsUsable(it->path())) continue;
    const std::uintmax_t size = fs::file_size(it->path(), error);
    // Directory order is not specified, so of two files of equal size the one with the smaller
    // path wins: a.svg before b.svg, whichever is met first.
    if (size > bestSize || (size == bestSize && it->path() < best)) {
      best = it->path();
      bestSize = size;
    }
  }
  return best;
}

// The files and the Debian packages that install them.
std::vector<std::pair<fs::path, const char*>> FindFiles() {
  std::vector<std::pair<fs::path, const char*>> found;
  found.emplace_back("/usr/share/mime/packages/freedesktop.org.xml", "shared-mime-info");
  std::vector<fs::path> isoCodes;
  std::error_code error;
  for (fs::directory_iterator it("/usr/share/xml/iso-codes", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() == ".xml" && IsUsable(it->path())) isoCodes.push_back(it->path());
  }
  std::sort(isoCodes.begin(), isoCodes.end());
  // With nothing found, a path that stands for the package is still added, so that the caller
  // names the package as not installed. The "*.gir" and "*.svg" paths below serve the same end.
  if (isoCodes.empty()) isoCodes.emplace_back("/usr/share/xml/iso-codes/iso_639-3.xml");
  for (const fs::path& path : isoCodes) found.emplace_back(path, "iso-codes");
  found.emplace_back("/usr/share/X11/xkb/rules/evdev.xml", "xkb-data");
  fs::path gir = "/usr/share/gir-1.0/GLib-2.0.gir";
  if (!IsUsable(gir)) gir = LargestUnder("/usr/share/gir-1.0", ".gir");
  found.emplace_back(gir.empty() ? fs::path("/usr/share/gir-1.0/*.gir") : gir,
                     "libgirepository1.0-dev");
  fs::path svg = LargestUnder("/usr/share/icons/Adwaita", ".svg");
  found.emplace_back(svg.empty() ? fs::path("/usr/share/icons/Adwaita/*.svg") : svg,
                     "adwaita-icon-theme");
  return found;
}

}  // namespace

std::vector<std::string> RegisterRealFileBenchmarks() {
  // Registered benchmarks keep pointers to the files, so the files live as long as the program.
  static std::vector<RealFile> files;
  std::vector<std::string> labels;
  files.reserve(16);
  for (const auto& [path, package] : FindFiles()) {
    std::ifstream in(path, std::ios::binary);
    if (!IsUsable(path) || !in) {
      std::printf("real files: %s not installed (package %s), skipped\n", path.c_str(), package);
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    files.push_back({path.filename().string(), path, text.str()});
  }
  // Pointers to the files are handed out in this second loop, once the vector has stopped growing;
  // a later push_back could move the elements and leave the pointers dangling.
  for (const RealFile& file : files) {
    // Builds names such as "parse/evdev.xml/velto". PrintRealFileRatios puts together the same
    // strings, so a change here has to be made there too.
    const auto add = [&](const char* kase, const char* implementation, auto function) {
      benchmark::RegisterBenchmark(
          (std::string(kase) + "/" + file.label + "/" + implementation).c_str(), function, &file)
          ->Unit(benchmark::kMicrosecond);
    };
    add("parse", "velto", ParseVelto);
    add("parse", "pugixml", ParsePugi);
    add("read", "velto", ReadVeltoBench);
    add("read", "pugixml", ReadPugiBench);
    labels.push_back(file.label);
  }
  return labels;
}

void PrintRealFileRatios(const std::vector<std::string>& labels,
                         const std::map<std::string, double>& times) {
  if (labels.empty()) return;
  std::printf("\nFiles Debian installs (pugixml time / velto time, goal in brackets):\n");
  for (const std::string& label : labels) {
    // Peer time over own time: 300 against 200 gives 1.50. If either time is absent, because the
    // benchmark was skipped or filtered out, the answer is 0.0 and the goal shows as not met.
    auto ratio = [&](const char* kase) {
      const auto ours = times.find(std::string(kase) + "/" + label + "/velto");
      const auto peer = times.find(std::string(kase) + "/" + label + "/pugixml");
      return ours == times.end() || peer == times.end() ? 0.0 : peer->second / ours->second;
    };
    const double read = ratio("read");
    const double parse = ratio("parse");
    std::printf("  %-28s parse and read %5.2fx [>= 1: %s], parse alone %5.2fx [> 1: %s]\n",
                label.c_str(), read, read >= 1.0 ? "met" : "NOT MET", parse,
                parse > 1.0 ? "met" : "NOT MET");
  }
}

}  // namespace velto::bench::xml
