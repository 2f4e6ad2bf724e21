/*
 * Copies files through POSIX descriptors, builds resource paths with Core Foundation and loads
 * data forks through the File Manager. FileCopy opens and checks both ends, then CopyContents
 * passes blocks from one descriptor to WriteAll for the other. FileCopy owns both descriptors and
 * closes them itself. The functions share no state between calls.
 */
#include "generic/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kCopyBlockSize = 1024;
constexpr CFIndex kPathBufferSize = 2048;

// write() may take fewer bytes than asked, so the rest is offered again: of 1024 bytes with 600
// written, 424 remain. A signal before any byte is written only causes a retry.
bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CopyContents(int source, int target) {
  char block[kCopyBlockSize];
  for (;;) {
    ssize_t got = read(source, block, sizeof(block));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (!WriteAll(target, block, static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

bool FileCopy(const char* sourcePath, const char* targetPath) {
  if (sourcePath == nullptr || targetPath == nullptr) return false;
  int source = open(sourcePath, O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  struct stat sourceInfo {};
  // A directory can be opened read-only, so it is refused here, before the target is created.
  if (fstat(source, &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) {
    close(source);
    return false;
  }
  // Opened without truncating, so that copying a file onto itself (under another name, or
  // through a link) is caught before its contents are lost.
  int target = open(targetPath, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (target < 0) {
    close(source);
    return false;
  }
  struct stat targetInfo {};
  bool ok = fstat(target, &targetInfo) == 0 &&
            !(targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino);
  // Only a regular file has old contents to cut off; ftruncate would fail on a pipe or terminal.
  if (ok && S_ISREG(targetInfo.st_mode)) ok = ftruncate(target, 0) == 0;
  if (ok) ok = CopyContents(source, target);
  close(source);
  // A delayed write error may surface only at close, so this result counts.
  if (close(target) != 0) ok = false;
  return ok;
}

bool GetResourceFilePath(CFBundleRef bundle, CFStringRef name, std::string& path) {
  if (name == nullptr) return false;
  CFURLRef resources = CFBundleCopyResourcesDirectoryURL(bundle);
  if (resources == nullptr) return false;
  bool ok = false;
  CFURLRef folder =
      CFURLCreateCopyAppendingPathComponent(nullptr, resources, CFSTR("VQResources"), true);
  CFURLRef file = folder != nullptr
                      ? CFURLCreateCopyAppendingPathComponent(nullptr, folder, name, false)
                      : nullptr;
  char buffer[kPathBufferSize];
  // Conversion fails when the path and its terminator exceed the buffer.
  if (file != nullptr && CFURLGetFileSystemRepresentation(
                             file, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer))) {
    path = buffer;
    ok = true;
  }
  CFRelease(file);
  CFRelease(folder);
  CFRelease(resources);
  return ok;
}

void* calloc_and_read(FSRef file, std::size_t* size) {
  // Set first, so that each failure below reports 0 bytes.
  if (size != nullptr) *size = 0;
  HFSUniStr255 forkName;
  FSGetDataForkName(&forkName);
  FSIORefNum fork = 0;
  if (FSOpenFork(&file, forkName.length, forkName.unicode, fsRdPerm, &fork) != noErr) {
    return nullptr;
  }
  SInt64 forkSize = 0;
  void* buffer = nullptr;
  // The whole size, not its low 32 bits; one more byte for the terminator must still fit.
  if (FSGetForkSize(fork, &forkSize) == noErr && forkSize >= 0 &&
      static_cast<std::uint64_t>(forkSize) < SIZE_MAX) {
    auto length = static_cast<std::size_t>(forkSize);
    // A 5-byte fork gets 6 zeroed bytes; an empty one still gets a non-null buffer.
    buffer = std::calloc(length + 1, 1);
    if (buffer != nullptr) {
      ByteCount got = 0;
      OSStatus status = FSReadFork(fork, fsFromStart, 0, length, buffer, &got);
      // eofErr means the fork ended early: the bytes read are kept, followed by zeros.
      if (status == noErr || status == eofErr) {
        if (size != nullptr) *size = got;
      } else {
        std::free(buffer);
        buffer = nullptr;
      }
    }
  }
  FSCloseFork(fork);
  return buffer;
}
