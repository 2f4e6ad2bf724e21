#include "platform/safe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace velto::platform {

namespace {

constexpr int kMaxLinksFollowed = 40;
constexpr char kTemporarySuffix[] = ".XXXXXX";

bool ClearNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a chain of symbolic links ends at; that name need not exist yet.
int FollowLinks(std::string& path) {
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof(target));
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) >= sizeof(target)) return ENAMETOOLONG;
    std::string next(target, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
  }
  return ELOOP;
}

mode_t CreationMode() {
  // The process's mask can only be read by setting it; nothing else runs in between.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A new file beside path (mkstemp creates it exclusively, so a link under its name is never
// followed), or -1 with errno set.
int MakeTemporaryBeside(const std::string& path, std::string& temporary) {
  temporary = path + kTemporarySuffix;
  return mkstemp(temporary.data());
}

int Fill(int fd, const std::function<bool(FileSink&)>& fill, std::size_t* written) {
  FileSink sink(fd);
  const bool whole = fill(sink);
  if (written != nullptr) *written = sink.Written();
  if (sink.Error() != 0) return sink.Error();
  return whole ? 0 : EIO;
}

int FinishDescriptor(int fd, int error) {
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Overwrites the file open at fd from its start; the old bytes are gone once the first write
// lands, so every failure is reported.
int WriteInPlace(int fd, const std::function<bool(FileSink&)>& fill) {
  std::size_t written = 0;
  int error = ClearNonBlocking(fd) ? 0 : errno;
  if (error == 0) error = Fill(fd, fill, &written);
  if (error == 0 && ftruncate(fd, static_cast<off_t>(written)) != 0) error = errno;
  return FinishDescriptor(fd, error);
}

// Writes the temporary file and renames it over path; removes it on any failure.
int WriteAndRename(int fd, const std::string& temporary, const std::string& path,
                   const std::function<bool(FileSink&)>& fill) {
  int error = FinishDescriptor(fd, Fill(fd, fill, nullptr));
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error;
}

int ReplaceName(const std::string& path, const std::function<bool(FileSink&)>& fill) {
  std::string temporary;
  const int fd = MakeTemporaryBeside(path, temporary);
  if (fd < 0) return errno;
  if (fchmod(fd, CreationMode()) != 0) {
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    return error;
  }
  return WriteAndRename(fd, temporary, path, fill);
}

int ReplaceExistingFile(const std::string& path, const struct stat& before,
                        const std::function<bool(FileSink&)>& fill) {
  // Whether the user may write the file is what opening it for writing says, for every user
  // (root included), as writing it in place would have.
  const int target = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (target < 0) return errno;
  struct stat info {};
  if (fstat(target, &info) != 0) {
    const int error = errno;
    close(target);
    return error;
  }
  if (!S_ISREG(info.st_mode) || info.st_dev != before.st_dev || info.st_ino != before.st_ino) {
    close(target);
    return kNotARegularFile;
  }
  if (info.st_nlink > 1) return WriteInPlace(target, fill);
  std::string temporary;
  const int fd = MakeTemporaryBeside(path, temporary);
  if (fd < 0) return WriteInPlace(target, fill);
  // A file whose owner the new one cannot have is written where it is, so no one loses it.
  const bool owned =
      fchown(fd, info.st_uid, info.st_gid) == 0 && fchmod(fd, info.st_mode & 07777) == 0;
  if (!owned) {
    close(fd);
    unlink(temporary.c_str());
    return WriteInPlace(target, fill);
  }
  close(target);
  return WriteAndRename(fd, temporary, path, fill);
}

}  // namespace

std::string FileErrorText(int error) {
  if (error == kNotARegularFile) return "Not a regular file";
  return std::strerror(error);
}

int OpenRegularFileForReading(const char* path, int* error) {
  int failure = 0;
  int fd = -1;
  if (path == nullptr) {
    failure = EINVAL;
  } else {
    fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) {
      failure = errno;
    } else if (fstat(fd, &info) != 0) {
      failure = errno;
    } else if (!S_ISREG(info.st_mode)) {
      failure = S_ISDIR(info.st_mode) ? EISDIR : kNotARegularFile;
    } else if (!ClearNonBlocking(fd)) {
      failure = errno;
    }
    if (failure != 0 && fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  if (error != nullptr) *error = failure;
  return fd;
}

bool FileSink::Write(const void* bytes, std::size_t count) {
  if (fError != 0) return false;
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = write(fFd, next, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      fError = errno;
      return false;
    }
    if (written == 0) {
      fError = ENOSPC;
      return false;
    }
    next += written;
    count -= static_cast<std::size_t>(written);
    fWritten += static_cast<std::size_t>(written);
  }
  return true;
}

int WriteFileSafely(const char* path, LinkAtTarget links,
                    const std::function<bool(FileSink&)>& fill) {
  if (path == nullptr || *path == '\0') return EINVAL;
  std::string target = path;
  if (links == LinkAtTarget::kReplaceTheName) return ReplaceName(target, fill);
  if (const int error = FollowLinks(target); error != 0) return error;
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return errno;
    return ReplaceName(target, fill);
  }
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return kNotARegularFile;
  return ReplaceExistingFile(target, info, fill);
}

}  // namespace velto::platform
