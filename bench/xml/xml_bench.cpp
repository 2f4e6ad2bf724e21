// Parsing and walking large XML documents with the XML document class, side by side with
// pugixml (default parse), libxml2 (xmlReadMemory) and expat; memory per element; and building
// a document by appending. The documents are generated here, never stored. Files that Debian
// installs are parsed and read beside pugixml as well (real_files.cpp).
#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "generic/markup_stl.h"
#include "real_files.h"

namespace {

constexpr std::size_t kMB = 1024 * 1024;

// Many small elements with a little text each.
std::string SmallElements(std::size_t nBytes) {
  // Each line holds five elements (item, id, name, price, tag) and the root adds one. For i = 998
  // the price is 1.98, from 998 % 997 = 1 and 998 % 100 = 98.
  std::string doc = "<?xml version=\"1.0\"?>\n<catalog>\n";
  doc.reserve(nBytes + 256);
  char buffer[160];
  // The size is tested before a line is added, so the document ends slightly above nBytes. The 256
  // spare bytes reserved cover that last line, which is shorter than the 160 byte buffer.
  for (long i = 0; doc.size() < nBytes; ++i) {
    std::snprintf(buffer, sizeof buffer,
                  "<item><id>%ld</id><name>item %ld</name><price>%ld.%02ld</price><tag/></item>\n",
                  i, i, i % 997, i % 100);
    doc += buffer;
  }
  return doc + "</catalog>\n";
}

// Few elements, many attributes.
std::string AttributeHeavy(std::size_t nBytes) {
  // Each row is one empty element with seven attributes. One value stands in single quotes and one
  // holds an entity, so a parser meets both forms in every row.
  std::string doc = "<?xml version=\"1.0\"?>\n<table>\n";
  doc.reserve(nBytes + 256);
  char buffer[256];
  for (long i = 0; doc.size() < nBytes; ++i) {
    std::snprintf(buffer, sizeof buffer,
                  "<row id=\"%ld\" name=\"row number %ld\" kind='plain' price=\"%ld.5\" "
                  "flags=\"a b c\" owner=\"someone@example.org\" note=\"x &amp; y\"/>\n",
                  i, i, i % 991);
    doc += buffer;
  }
  return doc + "</table>\n";
}

// Builds a document on first request and keeps it for the rest of the run, an empty string marking
// one not built yet. Callers may hold the reference, since a std::map does not move its values
// when others are inserted. They fetch it before their timed loop, which keeps the generation out
// of the results.
const std::string& Document(int nKind, int nMB) {
  static std::map<std::pair<int, int>, std::string> cache;
  auto& doc = cache[{nKind, nMB}];
  if (doc.empty())
    doc = nKind == 0 ? SmallElements(static_cast<std::size_t>(nMB) * kMB)
                     : AttributeHeavy(static_cast<std::size_t>(nMB) * kMB);
  return doc;
}

const char* KindName(int nKind) {
  return nKind == 0 ? "small" : "attr";
}

// Adds the bytes in use inside the heap to those in separately mapped blocks, so a large buffer is
// counted whichever way the allocator obtained it.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Counts elements by moving the position in xml. ResetPositions lets the same document be counted
// again in each iteration, wherever the last walk ended.
long CountVelto(CMarkupSTL& xml) {
  long nCount = 0;
  xml.ResetPositions();
  if (!xml.FindElem()) return 0;
  ++nCount;
  for (;;) {
    if (xml.FindChildElem()) {
      ++nCount;
      xml.IntoElem();
      continue;
    }
    if (!xml.OutOfElem()) break;
  }
  return nCount;
}

// Goes down to the first child where there is one, else climbs to the nearest ancestor with a next
// sibling. Text nodes are visited too, though elements alone are counted.
long CountPugi(const pugi::xml_node& root) {
  long nCount = 0;
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.type() == pugi::node_element) ++nCount;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
    if (node == root) break;
  }
  return nCount;
}

// The climb from the root element passes through the document object, whose parent and next links
// lie where a node's do. Both are null there, which ends the walk. Line breaks between the items
// are text nodes in this tree, so they are visited but not counted.
long CountLibxml(xmlNodePtr node) {
  long nCount = 0;
  while (node) {
    if (node->type == XML_ELEMENT_NODE) ++nCount;
    if (node->children) {
      node = node->children;
      continue;
    }
    while (node && !node->next) node = node->parent;
    if (node) node = node->next;
  }
  return nCount;
}

// Called after the loop, when the iteration count is final; the library turns the total into bytes
// per second.
void SetBytes(benchmark::State& state, const std::string& doc) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}

void BM_Parse_Velto(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    // The document is made with new so that its destruction can be placed between PauseTiming and
    // ResumeTiming; a local object would be destroyed inside the timed part.
    CMarkupSTL* xml = new CMarkupSTL;
    if (!xml->SetDoc(doc.c_str())) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(xml->GetFreePos());
    state.PauseTiming();
    delete xml;
    state.ResumeTiming();
  }
  SetBytes(state, doc);
}

// Same shape as BM_Parse_Velto, with destruction left out of the time. load_buffer works on its
// own copy of the text, so the cached document stays intact for the next iteration, and the
// copying is part of the time.
void BM_Parse_Pugixml(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    pugi::xml_document* xml = new pugi::xml_document;
    if (!xml->load_buffer(doc.data(), doc.size())) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(xml);
    state.PauseTiming();
    delete xml;
    state.ResumeTiming();
  }
  SetBytes(state, doc);
}

void BM_Parse_Libxml2(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    // XML_PARSE_HUGE lifts the parser's built-in size limits for the large documents. The length
    // is passed as an int, which holds a little over 2 GB, far above the 100 MB used here.
    xmlDocPtr xml = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "bench.xml", nullptr,
                                  XML_PARSE_HUGE);
    if (!xml) state.SkipWithError("parse failed");
    state.PauseTiming();
    xmlFreeDoc(xml);
    state.ResumeTiming();
  }
  SetBytes(state, doc);
}

// Expat builds no tree: the handler just counts start tags through the user data pointer. Creating
// and freeing the parser are both timed, unlike the freeing of the trees in the other parse
// benchmarks.
void BM_Parse_Expat(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    long nCount = 0;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &nCount);
    XML_SetStartElementHandler(
        parser, [](void* p, const XML_Char*, const XML_Char**) { ++*static_cast<long*>(p); });
    // The last argument, 1, marks this as the final piece of input, so an unclosed element is
    // reported as an error here.
    if (XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) != XML_STATUS_OK)
      state.SkipWithError("parse failed");
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(nCount);
  }
  SetBytes(state, doc);
}

// The document is parsed once, outside the timed loop, so the time is that of the walk alone.
void BM_Walk_Velto(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  CMarkupSTL xml;
  xml.SetDoc(doc.c_str());
  long nCount = 0;
  // The assignment keeps the count of the last walk for the element counter and the item rate
  // below.
  for (auto _ : state) benchmark::DoNotOptimize(nCount = CountVelto(xml));
  state.counters["elements"] = static_cast<double>(nCount);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * nCount);
}

void BM_Walk_Pugixml(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  pugi::xml_document xml;
  xml.load_buffer(doc.data(), doc.size());
  long nCount = 0;
  for (auto _ : state) benchmark::DoNotOptimize(nCount = CountPugi(xml));
  state.counters["elements"] = static_cast<double>(nCount);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * nCount);
}

// One tree serves all iterations and is freed after the loop, so neither parsing nor freeing is
// timed.
void BM_Walk_Libxml2(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  xmlDocPtr xml =
      xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
  long nCount = 0;
  for (auto _ : state) benchmark::DoNotOptimize(nCount = CountLibxml(xmlDocGetRootElement(xml)));
  xmlFreeDoc(xml);
  state.counters["elements"] = static_cast<double>(nCount);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * nCount);
}

// Heap bytes per element beyond the document text the parser keeps.
void BM_Memory_Velto(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double dPerElement = 0;
  for (auto _ : state) {
    // The generated text already exists at this point, so it is not part of the difference; what
    // is measured is what the parser allocates, its own copy of the text included.
    const std::size_t nBefore = HeapInUse();
    CMarkupSTL xml;
    xml.SetDoc(doc.c_str());
    const std::size_t nUsed = HeapInUse() - nBefore;
    const long nElements = xml.GetFreePos() - 1;
    // With 14,000,000 bytes used for a text of 10,000,000 bytes and 100,000 elements, this gives
    // 40 bytes per element. The subtraction is done in double, so a parser using less than the
    // text size would give a negative number instead of wrapping round.
    dPerElement = (static_cast<double>(nUsed) - static_cast<double>(doc.size())) / nElements;
  }
  state.counters["bytes_per_element"] = dPerElement;
}

void BM_Memory_Pugixml(benchmark::State& state) {
  const std::string& doc =
      Document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double dPerElement = 0;
  for (auto _ : state) {
    const std::size_t nBefore = HeapInUse();
    pugi::xml_document xml;
    xml.load_buffer(doc.data(), doc.size());
    const std::size_t nUsed = HeapInUse() - nBefore;
    // Counted after the heap has been read, so nothing the walk does can affect the measured
    // bytes.
    const long nElements = CountPugi(xml);
    dPerElement = (static_cast<double>(nUsed) - static_cast<double>(doc.size())) / nElements;
  }
  state.counters["bytes_per_element"] = dPerElement;
}

// Building a document element by element, appending each after the last.
void BM_Append_Velto(benchmark::State& state) {
  // The new document, its root and its destruction are timed along with the n appends.
  // SetComplexityN hands n to the fit that Complexity asks for at registration.
  const long n = static_cast<long>(state.range(0));
  for (auto _ : state) {
    CMarkupSTL xml;
    xml.AddElem("root");
    xml.IntoElem();
    for (long i = 0; i < n; ++i) xml.AddElem("item", "value");
    benchmark::DoNotOptimize(xml.GetFreePos());
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void BM_Append_Pugixml(benchmark::State& state) {
  const long n = static_cast<long>(state.range(0));
  for (auto _ : state) {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("root");
    // Makes the same content as BM_Append_Velto, an item element holding the text "value", here in
    // two steps.
    for (long i = 0; i < n; ++i) root.append_child("item").text().set("value");
    benchmark::DoNotOptimize(root);
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// The argument order is what the benchmarks read back: range(0) is the kind and range(1) the size
// in MB. With these names the runs are called "/kind:0/MB:10" and so on, the form in which
// RatioReporter::Finalize looks them up.
void DocumentArgs(benchmark::internal::Benchmark* b, int nMB) {
  for (int nKind : {0, 1}) b->Args({nKind, nMB});
  b->ArgNames({"kind", "MB"})->Unit(benchmark::kMillisecond);
}
void TenMB(benchmark::internal::Benchmark* b) {
  DocumentArgs(b, 10);
}
// One iteration of a 100 MB document takes long enough that the default minimum time would time
// a single cold one, page faults of fresh memory included: warm up first, then run several.
void HundredMB(benchmark::internal::Benchmark* b) {
  DocumentArgs(b, 100);
  b->MinWarmUpTime(0.5)->MinTime(2.0);
}
void AllSizes(benchmark::internal::Benchmark* b) {
  DocumentArgs(b, 10);
  DocumentArgs(b, 100);
}

// Registers the function twice, because warm-up and minimum time hold for a whole registration and
// the 10 MB runs are to keep the defaults.
#define VELTO_XML_TIMED(function)    \
  BENCHMARK(function)->Apply(TenMB); \
  BENCHMARK(function)->Apply(HundredMB)
VELTO_XML_TIMED(BM_Parse_Velto);
VELTO_XML_TIMED(BM_Parse_Pugixml);
VELTO_XML_TIMED(BM_Parse_Libxml2);
VELTO_XML_TIMED(BM_Parse_Expat);
VELTO_XML_TIMED(BM_Walk_Velto);
VELTO_XML_TIMED(BM_Walk_Pugixml);
VELTO_XML_TIMED(BM_Walk_Libxml2);
// One iteration is enough, as the result is a number of bytes and not a time.
BENCHMARK(BM_Memory_Velto)->Apply(AllSizes)->Iterations(1);
BENCHMARK(BM_Memory_Pugixml)->Apply(AllSizes)->Iterations(1);
// Both ends of the range are run themselves, and Finalize needs exactly these two, 125000 and
// 1000000, for its linearity line.
BENCHMARK(BM_Append_Velto)
    ->RangeMultiplier(2)
    ->Range(125000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Append_Pugixml)
    ->RangeMultiplier(2)
    ->Range(125000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Keeps what the runs measured, to print the ratios against the goals at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<std::string> realFiles) : m_realFiles(std::move(realFiles)) {}
  // Notes the times and counters first, then lets the console reporter print as usual. With
  // repetitions, a later run of the same name replaces the earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregates such as the complexity fit are not single measurements, and a failed run has no
      // usable time; neither gets an entry, so lookups treat them as absent.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // Without the minimum time and iteration settings that some names carry.
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      // This is the time per iteration in the unit of the benchmark. Both sides of a ratio are
      // registered with the same unit, so it cancels out.
      m_time[name] = run.GetAdjustedRealTime();
      const auto it = run.counters.find("bytes_per_element");
      if (it != run.counters.end()) m_counter[name] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (goal in brackets):\n");
    for (int nKind : {0, 1}) {
      for (int nMB : {10, 100}) {
        const std::string args = "/kind:" + std::to_string(nKind) + "/MB:" + std::to_string(nMB);
        const char* szDoc = KindName(nKind);
        // Peer time over own time, so above 1 means velto is faster: 240 ms against 120 ms gives
        // 2.00. A missing side, as after a filtered run, gives 0.
        auto ratio = [&](const char* szOurs, const char* szPeer) {
          const auto a = m_time.find(std::string(szOurs) + args);
          const auto b = m_time.find(std::string(szPeer) + args);
          return a == m_time.end() || b == m_time.end() ? 0.0 : b->second / a->second;
        };
        std::printf(
            "  parse %-5s %3d MB: %.2fx pugixml [>= 1], %.2fx libxml2 [>= 3], %.2fx expat\n", szDoc,
            nMB, ratio("BM_Parse_Velto", "BM_Parse_Pugixml"),
            ratio("BM_Parse_Velto", "BM_Parse_Libxml2"), ratio("BM_Parse_Velto", "BM_Parse_Expat"));
        std::printf("  walk  %-5s %3d MB: %.2fx pugixml, %.2fx libxml2\n", szDoc, nMB,
                    ratio("BM_Walk_Velto", "BM_Walk_Pugixml"),
                    ratio("BM_Walk_Velto", "BM_Walk_Libxml2"));
        const auto ours = m_counter.find("BM_Memory_Velto" + args);
        const auto peer = m_counter.find("BM_Memory_Pugixml" + args);
        if (ours != m_counter.end() && peer != m_counter.end())
          std::printf(
              "  memory %-5s %3d MB: %.1f bytes per element beyond the text [<= 48], "
              "pugixml %.1f\n",
              szDoc, nMB, ours->second, peer->second);
      }
    }
    // Eight times the elements should take about 8 times as long if appending is linear; quadratic
    // growth would come out near 64.
    const auto small = m_time.find("BM_Append_Velto/125000");
    const auto large = m_time.find("BM_Append_Velto/1000000");
    if (small != m_time.end() && large != m_time.end())
      std::printf("  append: 1000000 elements take %.2fx the time of 125000 [linear: about 8]\n",
                  large->second / small->second);
    velto::bench::xml::PrintRealFileRatios(m_realFiles, m_time);
  }

 private:
  std::vector<std::string> m_realFiles;
  // Both maps are keyed by function name and arguments, such as "BM_Walk_Velto/kind:1/MB:100"; the
  // real file benchmarks have no arguments and keep their plain names.
  std::map<std::string, double> m_time;
  std::map<std::string, double> m_counter;
};

}  // namespace

int main(int argc, char** argv) {
  // Large blocks come from the heap and stay there, so that no parser's time depends on
  // whether the one before it left fresh pages or mapped ones behind.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  // The value 1 << 30 is 1 GiB: free memory at the top of the heap goes back to the system when it
  // exceeds that. It is set before registration, which already loads files into memory.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The files are registered before the run starts, and the labels that come back tell the
  // reporter which rows to print at the end.
  RatioReporter reporter(velto::bench::xml::RegisterRealFileBenchmarks());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Releases libxml2's global state, so it comes after the last benchmark that uses the library.
  xmlCleanupParser();
  return 0;
}
