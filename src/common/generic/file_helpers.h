// Whole-file helpers: copying a file, finding a file in the bundle's resource folder and
// reading a whole data fork into memory.
#pragma once

#include "platform/cf_bundle.h"
#include "platform/files.h"

#include <cstddef>
#include <string>

// Copies the source file over the target (created when absent, emptied when present). False
// when the source cannot be opened, source and target are the same file, or any read, write or
// close fails; the target is not touched before the source is open.
bool FileCopy(const char* sourcePath, const char* targetPath);

// The path of name in the folder "VQResources" of the bundle's resources directory (the file
// need not exist). False, with path unchanged, when it cannot be made.
bool GetResourceFilePath(CFBundleRef bundle, CFStringRef name, std::string& path);

// The whole data fork of file in a new buffer followed by a zero byte (free it with free()),
// with *size set to the bytes read; null when it cannot be opened, read or held in memory.
void* calloc_and_read(FSRef file, std::size_t* size);
