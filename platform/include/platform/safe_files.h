// Opening files whose names someone else may have chosen what to put under: readers never
// block on a pipe or a device, writers never leave a half-written file where a whole one was.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace velto::platform {

// The failure code for a name that holds something other than a regular file (a folder has
// EISDIR); every other code is an errno value.
inline constexpr int kNotARegularFile = -1;

// The text of a failure code: strerror's, or "Not a regular file".
std::string FileErrorText(int error);

// Opens path for reading. The open itself does not block, so a named pipe with no writer
// cannot hold the program for ever; the descriptor is answered (in blocking mode) only for a
// regular file. Otherwise -1, with the failure code in *error.
int OpenRegularFileForReading(const char* path, int* error);

// Takes the bytes of a file being written and keeps the first failure.
class FileSink {
 public:
  explicit FileSink(int fd) : fFd(fd) {}
  // All of them, or false.
  bool Write(const void* bytes, std::size_t count);
  int Error() const { return fError; }
  std::size_t Written() const { return fWritten; }

 private:
  int fFd;
  int fError = 0;
  std::size_t fWritten = 0;
};

// What a symbolic link at the name means to the writer.
enum class LinkAtTarget {
  // The user's own link: the file it leads to is written, in the way described below.
  kWriteTheLinkedFile,
  // A name in a shared folder: whatever is there is replaced and nothing is followed.
  kReplaceTheName,
};

// Fills the file at path through fill, which answers false when it could not give every byte.
// The bytes go to a new file beside the target, created without following links and renamed
// over the target only when everything was written; on any failure it is removed and the target
// is as it was. With kWriteTheLinkedFile, a target that exists must be a regular file the user
// may open for writing; its owner, group and mode are kept; when no file can be made beside it
// (a read-only folder), when it has other hard links, or when its owner cannot be given to a
// new file, it is written in place instead. Answers 0 or the first failure code.
int WriteFileSafely(const char* path, LinkAtTarget links,
                    const std::function<bool(FileSink&)>& fill);

}  // namespace velto::platform
