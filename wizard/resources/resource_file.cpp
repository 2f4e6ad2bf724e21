/*
 * Gives the readers owning handles for located URLs and file contents, so their early returns need
 * no clean-up.
 */
#include "wizard/resources/resource_file.h"

#include <climits>

#include "generic/file_helpers.h"
#include "generic/jep_logger.h"
#include "wizard/resources/resource_manager.h"

namespace velto::resource_file {

void CFReleaser::operator()(const void* object) const {
  if (object != nullptr) CFRelease(object);
}

URLHolder Locate(const std::string& name, const char* extension, const std::string& locale,
                 U_ResourceSearchHint hint) {
  return URLHolder(U_ResourceManager::GetInstance()->LocateResourceFileAndCopyURL(name, extension,
                                                                                  locale, hint));
}

FileBuffer ReadWhole(CFURLRef url, int line, std::size_t* size) {
  FSRef ref;
  *size = 0;
  void* data = nullptr;
  // Data stays null if the URL resolves to no file or the read fails; both end in the same log
  // record.
  if (CFURLGetFSRef(url, &ref)) data = calloc_and_read(ref, size);
  if (data == nullptr) {
    // The function name is fixed text, so only the line tells callers apart.
    JEP_Logger_Log("%s: %s: (func: %s, line: %d)\n", "JEP", "__req_", "GetResource", line);
  }
  return FileBuffer(static_cast<char*>(data));
}

std::string PathOf(CFURLRef url) {
  char path[PATH_MAX];
  // This also fails when the path does not fit the buffer.
  if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    return std::string();
  return path;
}

}  // namespace velto::resource_file
