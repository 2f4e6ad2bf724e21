#include "generic/jep_logger.h"
#include "generic/testing/jep_logger_testing.h"

#include "platform/clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr char kDefaultLogPath[] = "/tmp/jep.log";
constexpr off_t kLogSizeLimit = 15000;

FILE* fp = nullptr;
UInt32 clock_start_time = 0;
std::string gLogPath = kDefaultLogPath;

// The log lives in a world-writable folder: someone else may have put a link or a file of
// their own under its name. Only a regular file of our own with no other name is ever written:
// a hard link would let the size rule empty any big file of ours. Opening does not block,
// so a pipe put there cannot stall the framework either.
FILE* OpenLogFile(const char* path) {
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      info.st_nlink != 1) {
    close(fd);
    return nullptr;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  if (info.st_size > kLogSizeLimit && ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* stream = fdopen(fd, "a");
  if (stream == nullptr) close(fd);
  return stream;
}

}  // namespace

void JEP_Logger_Start() {
  if (fp != nullptr) return;
  fp = OpenLogFile(gLogPath.c_str());
}

int JEP_Logger_End() {
  if (fp == nullptr) return 0;
  int result = fclose(fp);
  fp = nullptr;
  return result;
}

void JEP_Logger_Stamp() {
  if (fp == nullptr) return;
  char when[100] = {};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    std::strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &local);
  }
  std::fprintf(fp, "%s [%d] ", when, static_cast<int>(getpid()));
}

int JEP_Logger_Log(const char* format, ...) {
  if (fp == nullptr || format == nullptr) return 0;
  JEP_Logger_Stamp();
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(fp, format, arguments);
  va_end(arguments);
  return std::fflush(fp);
}

void JEP_WallClock_Reset() {
  clock_start_time = TickCount();
}

float JEP_WallClock_Time() {
  // The difference wraps with the 32-bit tick count and reads as signed, so a wrap between
  // reset and reading still gives the elapsed time.
  auto elapsed = static_cast<SInt32>(TickCount() - clock_start_time);
  return static_cast<float>(elapsed) / 60.0f;
}

namespace velto::jep::testing {

void SetLogPath(const char* path) {
  gLogPath = path != nullptr ? path : kDefaultLogPath;
}

void ResetLogger() {
  JEP_Logger_End();
  gLogPath = kDefaultLogPath;
  clock_start_time = 0;
}

}  // namespace velto::jep::testing
