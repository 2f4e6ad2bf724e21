// The temporary-items folder: made with mkdtemp below $TMPDIR (else /tmp), so its name cannot
// be guessed and nobody else can write into it.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace {

// Hands out one private scratch folder for the process, its path kept in a function-local static
// that stays empty until a folder is made. FSFindFolder reuses that path while StillOurs accepts
// it; otherwise it makes a new folder if the caller asked for one.
std::string& FolderPath() {
  static std::string path;
  return path;
}

void RemoveFolder() {
  if (FolderPath().empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(FolderPath(), ignored);
}

bool StillOurs(const std::string& path) {
  struct stat info {};
  // lstat refuses a link put at the path, and the mode must grant nothing to group or others, as
  // mkdtemp's 0700 does.
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 0077) == 0;
}

bool MakeFolder() {
  const char* base = ::getenv("TMPDIR");
  std::string pattern = (base && *base) ? base : "/tmp";
  pattern += "/velto-items-XXXXXX";
  if (!::mkdtemp(pattern.data())) return false;
  static bool registered = false;
  if (!registered) {
    // FSFindFolder has already constructed FolderPath's string, so at exit RemoveFolder runs
    // before that string is destroyed.
    std::atexit(RemoveFolder);
    registered = true;
  }
  FolderPath() = pattern;
  return true;
}

}  // namespace

OSErr FSFindFolder(SInt16, OSType folderType, Boolean createFolder, FSRef* foundRef) {
  if (!foundRef) return static_cast<OSErr>(paramErr);
  if (folderType != kTemporaryFolderType) return static_cast<OSErr>(fnfErr);
  if (FolderPath().empty() || !StillOurs(FolderPath())) {
    if (!createFolder) return static_cast<OSErr>(dirNFErr);
    if (!MakeFolder()) return static_cast<OSErr>(ioErr);
  }
  return static_cast<OSErr>(
      FSPathMakeRef(reinterpret_cast<const UInt8*>(FolderPath().c_str()), foundRef, nullptr));
}
