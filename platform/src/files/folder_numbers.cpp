// FSSpec records over canonical paths: each folder named in one gets a number of its own
// for the life of the process.
#include "platform/files.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// Every FSSpec names the one volume.
constexpr SInt16 kVolume = -1;
// Counted in bytes, without the length byte kept in name[0].
constexpr std::size_t kMaxSpecName = 63;

// The two maps mirror each other and must be filled together. Entries are never removed, so a
// number keeps its folder; the first folder gets 2, the next 3.
struct Folders {
  std::map<std::string, SInt32> numbers;
  std::map<SInt32, std::string> paths;
  SInt32 next = 2;
};

Folders& Known() {
  static auto* folders = new Folders();
  return *folders;
}

// Gives the same number for the same path string each time, and a new one on first sight.
SInt32 FolderNumber(const std::string& path) {
  Folders& folders = Known();
  auto found = folders.numbers.find(path);
  if (found != folders.numbers.end()) return found->second;
  const SInt32 number = folders.next++;
  folders.numbers.emplace(path, number);
  folders.paths.emplace(number, path);
  return number;
}

}  // namespace

// Splits at the last slash: "/a/b.txt" gives folder "/a" and name "b.txt", "/b.txt" gives "/" and
// "b.txt", and "/" gives itself with an empty name.
OSErr FSGetCatalogInfo(const FSRef* ref, UInt32, void*, HFSUniStr255*, FSSpec* fsSpec,
                       FSRef* parentRef) {
  if (ref == nullptr || ref->path[0] != '/') return paramErr;
  const std::string path = ref->path;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  if (fsSpec != nullptr) {
    // Tested before any field is written, so a name that is too long leaves the record alone.
    if (name.size() > kMaxSpecName) return bdNamErr;
    fsSpec->vRefNum = kVolume;
    fsSpec->parID = FolderNumber(folder);
    std::memset(fsSpec->name, 0, sizeof(fsSpec->name));
    fsSpec->name[0] = static_cast<unsigned char>(name.size());
    std::memcpy(fsSpec->name + 1, name.data(), name.size());
  }
  if (parentRef != nullptr) {
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), parentRef, nullptr);
  }
  return noErr;
}

// Works only for folder numbers handed out by this process, and the named file must exist, because
// FSPathMakeRef resolves the path.
OSErr FSpMakeFSRef(const FSSpec* spec, FSRef* ref) {
  if (spec == nullptr || ref == nullptr || spec->name[0] > kMaxSpecName) return paramErr;
  const Folders& folders = Known();
  auto folder = folders.paths.find(spec->parID);
  if (spec->vRefNum != kVolume || folder == folders.paths.end()) return fnfErr;
  std::string path = folder->second;
  // The root already ends in a slash; adding another would give "//b.txt".
  if (path != "/") path += '/';
  path.append(reinterpret_cast<const char*>(spec->name + 1), spec->name[0]);
  const OSStatus status = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), ref, nullptr);
  return status == noErr ? noErr : fnfErr;
}
