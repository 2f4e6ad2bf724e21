/*
 * Converts between paths, file refs and CFURLs, and reads files through numbered forks.
 * FSPathMakeRef puts a canonical absolute path in a ref, and FSOpenFork opens that path for
 * reading and hands out a number. The size, read and close calls look the number up in one table
 * shared by the whole process, where each entry has its own descriptor and mark. A fork holds its
 * descriptor until FSCloseFork or ResetFiles closes it.
 */
#include "platform/files.h"
#include "platform/safe_files.h"
#include "platform/testing/files_testing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>

namespace {

// Nothing closes the descriptor when an entry is destroyed, so close must come before erase. The
// mark is kept here because pread leaves the descriptor's own offset alone.
struct OpenFork {
  int fd;
  SInt64 mark;
  std::string path;
};

velto::platform::testing::ForkReadHook& ReadHook() {
  static auto* hook = new velto::platform::testing::ForkReadHook();
  return *hook;
}

// Fork numbers are our own, never raw descriptors, so a stale number cannot reach a
// descriptor the process opened elsewhere.
std::map<FSIORefNum, OpenFork>& Forks() {
  static auto* forks = new std::map<FSIORefNum, OpenFork>();
  return *forks;
}
// Starts at 1, so the 0 that FSOpenFork stores on failure is not the number of a fork.
FSIORefNum gNextFork = 1;

OSStatus StatusForErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return fnfErr;
    case EACCES:
    case EPERM:
      return permErr;
    case ENAMETOOLONG:
      return errFSNameTooLong;
    case ENOMEM:
      return memFullErr;
    default:
      return ioErr;
  }
}

// The path must be absolute and have its terminator inside the array; the strlen calls on a ref
// rely on that.
bool ValidRef(const FSRef* ref) {
  return ref != nullptr && ref->path[0] == '/' &&
         std::memchr(ref->path, '\0', sizeof(ref->path)) != nullptr;
}

}  // namespace

// The path must exist, since realpath resolves links, "." and ".." against the file system. The
// ref and isDirectory are written only on success.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (path == nullptr || ref == nullptr || path[0] == '\0') return paramErr;
  char* resolved = realpath(reinterpret_cast<const char*>(path), nullptr);
  if (resolved == nullptr) return StatusForErrno(errno);
  std::size_t length = std::strlen(resolved);
  struct stat info {};
  OSStatus status = noErr;
  if (length + 1 > sizeof(ref->path)) {
    status = errFSNameTooLong;
  } else if (stat(resolved, &info) != 0) {
    status = StatusForErrno(errno);
  } else {
    // Clears the whole array first, so no tail of an earlier, longer path is left behind the
    // terminator.
    std::memset(ref->path, 0, sizeof(ref->path));
    std::memcpy(ref->path, resolved, length + 1);
    if (isDirectory != nullptr) *isDirectory = S_ISDIR(info.st_mode);
  }
  // realpath allocated this string because it was given no buffer; all three branches above meet
  // here so that it is freed once.
  std::free(resolved);
  return status;
}

// maxPathSize includes the terminator: "/tmp" needs 5.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (!ValidRef(ref) || path == nullptr) return paramErr;
  std::size_t length = std::strlen(ref->path);
  if (length + 1 > maxPathSize) return errFSNameTooLong;
  std::memcpy(path, ref->path, length + 1);
  return noErr;
}

// The data fork's name is empty, and a length of 0 is the only one FSOpenFork accepts.
OSStatus FSGetDataForkName(HFSUniStr255* dataForkName) {
  if (dataForkName == nullptr) return paramErr;
  dataForkName->length = 0;
  return noErr;
}

OSStatus FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar*,
                    SInt8 permissions, FSIORefNum* forkRefNum) {
  if (forkRefNum != nullptr) *forkRefNum = 0;
  if (!ValidRef(ref) || forkRefNum == nullptr) return paramErr;
  if (forkNameLength != 0) return errFSForkNotFound;
  if (permissions != fsCurPerm && permissions != fsRdPerm) return wrPermErr;
  int error = 0;
  int fd = velto::platform::OpenRegularFileForReading(ref->path, &error);
  if (fd < 0) {
    if (error == EISDIR) return notAFileErr;
    return error == velto::platform::kNotARegularFile ? OSStatus{ioErr} : StatusForErrno(error);
  }
  if (gNextFork == std::numeric_limits<FSIORefNum>::max()) gNextFork = 1;
  FSIORefNum number = gNextFork++;
  Forks()[number] = OpenFork{fd, 0, ref->path};
  *forkRefNum = number;
  return noErr;
}

// Asks the descriptor each time, so a file that grows while open reports its new size.
OSStatus FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize) {
  auto found = Forks().find(forkRefNum);
  if (found == Forks().end()) return rfNumErr;
  if (forkSize == nullptr) return paramErr;
  struct stat info {};
  if (fstat(found->second.fd, &info) != 0) return ioErr;
  *forkSize = info.st_size;
  return noErr;
}

// Works out a start position, reads until the request is met or the file ends, and leaves the mark
// after the last byte read. With a 10-byte file and the mark at 6, asking for 8 bytes gives 4,
// moves the mark to 10 and returns eofErr; asking for exactly 4 returns noErr.
OSStatus FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                    ByteCount requestCount, void* buffer, ByteCount* actualCount) {
  if (actualCount != nullptr) *actualCount = 0;
  auto found = Forks().find(forkRefNum);
  if (found == Forks().end()) return rfNumErr;
  if (buffer == nullptr && requestCount != 0) return paramErr;
  OpenFork& fork = found->second;
  SInt64 position = 0;
  // Only the low two bits choose the base; the other bits of the mode are ignored.
  switch (positionMode & 3) {
    case fsAtMark:
      position = fork.mark;
      break;
    case fsFromStart:
      position = positionOffset;
      break;
    case fsFromLEOF: {
      SInt64 size = 0;
      if (FSGetForkSize(forkRefNum, &size) != noErr) return ioErr;
      // The offset is added, so the last 10 bytes of a 100-byte file are reached with -10, which
      // gives position 90.
      position = size + positionOffset;
      break;
    }
    case fsFromMark:
      position = fork.mark + positionOffset;
      break;
  }
  // Fails before the mark moves. A position past the end is accepted; the read then gets 0 bytes
  // and eofErr.
  if (position < 0) return posErr;
  ByteCount wanted = requestCount;
  // The hook can shorten a read but not lengthen it. If it cuts 100 bytes to 40 and the file has
  // them, the call returns noErr with an actual count of 40.
  if (ReadHook()) wanted = std::min(wanted, ReadHook()(fork.path.c_str(), requestCount));
  ByteCount done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < wanted) {
    ssize_t n = pread(fork.fd, bytes + done, wanted - done,
                      static_cast<off_t>(position) + static_cast<off_t>(done));
    if (n < 0) {
      // An interrupted call read nothing, so the same offset is tried again.
      if (errno == EINTR) continue;
      // Bytes that arrived before the error still count: they are reported and the mark moves past
      // them.
      if (actualCount != nullptr) *actualCount = done;
      fork.mark = position + static_cast<SInt64>(done);
      return ioErr;
    }
    if (n == 0) break;
    done += static_cast<ByteCount>(n);
  }
  if (actualCount != nullptr) *actualCount = done;
  fork.mark = position + static_cast<SInt64>(done);
  return done < wanted ? eofErr : noErr;
}

// The entry goes even when close fails, so the number is not usable afterwards either way.
OSStatus FSCloseFork(FSIORefNum forkRefNum) {
  auto found = Forks().find(forkRefNum);
  if (found == Forks().end()) return rfNumErr;
  int result = close(found->second.fd);
  Forks().erase(found);
  return result == 0 ? noErr : ioErr;
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref) {
  if (ref == nullptr) return false;
  char path[PATH_MAX];
  if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    return false;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(path), ref, nullptr) == noErr;
}

// The directory flag comes from the disk; a path that can no longer be examined is treated as a
// file. The caller owns the URL returned.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef alloc, const FSRef* ref) {
  if (!ValidRef(ref)) return nullptr;
  struct stat info {};
  bool directory = stat(ref->path, &info) == 0 && S_ISDIR(info.st_mode);
  return CFURLCreateFromFileSystemRepresentation(alloc, reinterpret_cast<const UInt8*>(ref->path),
                                                 static_cast<CFIndex>(std::strlen(ref->path)),
                                                 directory);
}

namespace velto::platform::testing {

std::size_t OpenForkCount() {
  return Forks().size();
}

// Leaves gNextFork as it is, so numbering carries on instead of starting again at 1.
void ResetFiles() {
  for (auto& [number, fork] : Forks()) close(fork.fd);
  Forks().clear();
  ReadHook() = nullptr;
}

void SetForkReadHook(ForkReadHook hook) {
  ReadHook() = std::move(hook);
}

}  // namespace velto::platform::testing
