// What the readers share: finding a resource file through the manager and reading it whole,
// with the failure record every reader writes to the log.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/cf_url.h"
#include "platform/files.h"
#include "wizard/resources/resource_reader.h"

namespace velto::resource_file {

struct CFReleaser {
  void operator()(const void* object) const;
};
// One reference to a located file's URL, released however the reader leaves.
using URLHolder = std::unique_ptr<std::remove_pointer_t<CFURLRef>, CFReleaser>;

struct FreeReleaser {
  void operator()(void* buffer) const { std::free(buffer); }
};
using FileBuffer = std::unique_ptr<char, FreeReleaser>;

// The located file, or an empty holder.
URLHolder Locate(const std::string& name, const char* extension, const std::string& locale,
                 U_ResourceSearchHint hint);

// The whole file, zero-terminated, with its size; empty when it cannot be reached or read, in
// which case the failure record naming `line` has been logged.
FileBuffer ReadWhole(CFURLRef url, int line, std::size_t* size);

// The file's path for a log record; empty when the URL has none.
std::string PathOf(CFURLRef url);

}  // namespace velto::resource_file
