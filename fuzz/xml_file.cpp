// XML documents loaded from a file, byte and UTF-16 files alike (a file starting with FF FE
// is read as UTF-16, the path a byte editor never takes): loading must give the same document
// as the text it decodes to, and saving it back must load again to the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "generic/markup_stl.h"

namespace {

struct ScratchFolder {
  ScratchFolder() {
    char pattern[] = "/tmp/velto-fuzz-xml-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path = pattern;
  }
  ~ScratchFolder() {
    unlink((path + "/in.xml").c_str());
    unlink((path + "/out.xml").c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchFolder folder;
  if (folder.path.empty() || size > 1 << 16) return 0;
  const std::string in = folder.path + "/in.xml";
  const std::string out = folder.path + "/out.xml";
  if (!WriteFile(in, data, size)) return 0;
  CMarkupSTL loaded;
  const bool wellFormed = loaded.Load(in.c_str());
  CMarkupSTL parsed;
  if (parsed.SetDoc(loaded.GetDoc().c_str()) != wellFormed &&
      loaded.GetDoc().find('\0') == std::string::npos)
    std::abort();
  loaded.FindElem();
  (void)loaded.GetData();
  if (!loaded.Save(out.c_str())) return 0;
  CMarkupSTL again;
  again.Load(out.c_str());
  // An empty document is saved as an empty file, which loads as a byte file.
  if (again.GetDoc() != loaded.GetDoc()) std::abort();
  if (!loaded.GetDoc().empty() && again.GetDocFlags() != loaded.GetDocFlags()) std::abort();
  return 0;
}
