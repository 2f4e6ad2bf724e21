/*
 * Evaluates a script in a forked child and brings its outcome back to the parent as a single frame
 * on a pipe. The child moves the pipe to a fixed descriptor, closes the higher ones, sets its
 * resource limits, runs the source in Duktape on a counted heap, writes the frame and exits. The
 * parent reads until end of file, the size cap or the deadline, kills the child if it was cut off,
 * and reaps it. The frame is decoded only after an exit with status 0; other endings become a
 * timed-out or aborted result.
 */
#include "platform/script_sandbox.h"

#include <duktape.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#define VELTO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTO_UNDER_ASAN 1
#endif
#endif

namespace velto::platform {
namespace {

// Result frames on the pipe: one kind byte, a 32-bit length in host order, then the bytes.
enum : char { kFrameValue = 'V', kFrameNoValue = 'N', kFrameError = 'E' };
constexpr std::size_t kFrameHeader = 1 + sizeof(std::uint32_t);

// Exit codes of the child, for the diagnostics of an aborted run.
constexpr int kExitFatal = 70;
// Also the exit code when the result pipe cannot be moved to its descriptor.
constexpr int kExitNoHeap = 71;
constexpr int kResultFd = 3;

// The interpreter's heap is counted so that a script that grows without end fails inside the
// interpreter (a RangeError) instead of taking the machine's memory.
struct CountingHeap {
  // Counts payload bytes only, without block headers. It must stay at or below limit, because the
  // allocators compute limit - used without a sign.
  std::size_t used = 0;
  std::size_t limit = 0;
};

struct BlockHeader {
  std::size_t size;
  std::max_align_t align;  // keeps the payload aligned like malloc's
};
// The stored size sits at the start of the block and the payload begins here. With an 8-byte size
// and 16-byte alignment the offset is 16, not 8.
constexpr std::size_t kBlockOffset = offsetof(BlockHeader, align);

void* HeapAlloc(void* udata, duk_size_t size) {
  auto* heap = static_cast<CountingHeap*>(udata);
  if (size == 0) return nullptr;
  // Comparing with the remainder avoids the overflow that used + size could have. With a limit of
  // 1000 and 900 used, a request for 200 exceeds the 100 left. On null Duktape collects garbage
  // and tries again before it raises an error in the script.
  if (size > heap->limit - heap->used) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kBlockOffset + size));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof(size));
  heap->used += size;
  return block + kBlockOffset;
}

void HeapFree(void* udata, void* ptr) {
  if (ptr == nullptr) return;
  auto* heap = static_cast<CountingHeap*>(udata);
  // Steps back to the start of the block, which is the pointer malloc returned and the place of
  // the size.
  auto* block = static_cast<unsigned char*>(ptr) - kBlockOffset;
  std::size_t size;
  std::memcpy(&size, block, sizeof(size));
  heap->used -= size;
  std::free(block);
}

void* HeapRealloc(void* udata, void* ptr, duk_size_t size) {
  if (ptr == nullptr) return HeapAlloc(udata, size);
  if (size == 0) {
    HeapFree(udata, ptr);
    return nullptr;
  }
  auto* heap = static_cast<CountingHeap*>(udata);
  auto* block = static_cast<unsigned char*>(ptr) - kBlockOffset;
  std::size_t old;
  std::memcpy(&old, block, sizeof(old));
  // Only the growth has to fit: going from 100 to 160 bytes needs 60 more. On this and the next
  // failure the old block and the count stay as they were, as realloc's contract asks.
  if (size > old && size - old > heap->limit - heap->used) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, kBlockOffset + size));
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, &size, sizeof(size));
  heap->used = heap->used - old + size;
  return grown + kBlockOffset;
}

// Duktape does not allow its fatal handler to return. _exit ends the child without running the
// exit handlers copied from the parent.
void HeapFatal(void*, const char*) {
  _exit(kExitFatal);
}

// Repeats the write because a pipe may take only part of the data at once, and resumes after a
// signal. False means the reader is gone or the write failed.
bool WriteAll(int fd, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

void WriteFrame(int fd, char kind, const char* data, std::size_t length) {
  // A length that does not fit the 32-bit field is sent as an empty payload, so header and body
  // still agree. Normally the value "42" becomes 'V', the length 2 and two bytes, 7 in all.
  if (length > std::numeric_limits<std::uint32_t>::max()) length = 0;
  auto length32 = static_cast<std::uint32_t>(length);
  char header[kFrameHeader];
  header[0] = kind;
  std::memcpy(header + 1, &length32, sizeof(length32));
  if (WriteAll(fd, header, sizeof(header))) WriteAll(fd, data, length);
}

// Set in the child only, before the script runs, so that the C callback can reach the host object.
// It is borrowed, not owned.
const ScriptHostObject* gChildHostObject = nullptr;

// Runs the host method inside the child, on the child's copy of memory, so changes it makes there
// do not reach the parent's objects. The argument is turned into a string first; no answer or an
// exception gives the script null.
duk_ret_t CallHostMethod(duk_context* ctx) {
  std::string argument = duk_safe_to_string(ctx, 0);
  std::optional<std::string> answer;
  if (gChildHostObject != nullptr && gChildHostObject->method) {
    // An exception must not unwind through the interpreter's C frames.
    try {
      answer = gChildHostObject->method(argument);
    } catch (...) {
      answer.reset();
    }
  }
  if (answer) {
    duk_push_lstring(ctx, answer->data(), answer->size());
  } else {
    duk_push_null(ctx);
  }
  return 1;
}

duk_ret_t IgnoreAlert(duk_context*) {
  return 0;
}

// Lowers the hard limit with the soft one, so an unprivileged child cannot raise it again.
void LimitResource(int resource, rlim_t value) {
  struct rlimit limit;
  limit.rlim_cur = value;
  limit.rlim_max = value;
  setrlimit(resource, &limit);
}

// Leaves the script the language's own built-ins only: the interpreter's extras go.
void PrepareGlobals(duk_context* ctx, const ScriptHostObject* hostObject) {
  duk_push_global_object(ctx);
  for (const char* extra : {"Duktape", "TextEncoder", "TextDecoder", "performance", "print"}) {
    duk_del_prop_string(ctx, -1, extra);
  }
  duk_push_c_function(ctx, IgnoreAlert, DUK_VARARGS);
  duk_put_prop_string(ctx, -2, "alert");
  // Each put takes the value off the stack and stores it in the object below: first the function
  // in the new object, then that object in the global one.
  if (hostObject != nullptr && !hostObject->objectName.empty()) {
    duk_push_object(ctx);
    duk_push_c_function(ctx, CallHostMethod, 1);
    duk_put_prop_lstring(ctx, -2, hostObject->methodName.data(), hostObject->methodName.size());
    duk_put_prop_lstring(ctx, -2, hostObject->objectName.data(), hostObject->objectName.size());
  }
  duk_pop(ctx);
}

[[noreturn]] void RunChild(int fd, const std::string& source, const ScriptHostObject* hostObject,
                           const ScriptSandboxLimits& limits) {
  // The child keeps the standard streams and its result pipe, nothing of the parent's sockets
  // and files.
  if (fd != kResultFd) {
    // With the pipe at descriptor 3, one close_range from 4 upwards drops all the rest. If it is
    // already there, closing it would lose the result channel, hence the test above.
    if (dup2(fd, kResultFd) < 0) _exit(kExitNoHeap);
    close(fd);
    fd = kResultFd;
  }
  close_range(kResultFd + 1, ~0U, 0);
  // RLIMIT_CPU counts whole seconds, so the value is rounded up and is at least 1: 0.2 gives 1 and
  // 2.5 gives 3. The hard limit one second later kills a process that outlives SIGXCPU.
  auto cpu = static_cast<rlim_t>(std::max(1.0, std::ceil(limits.cpuSeconds)));
  struct rlimit cpuLimit;
  cpuLimit.rlim_cur = cpu;
  cpuLimit.rlim_max = cpu + 1;
  setrlimit(RLIMIT_CPU, &cpuLimit);
  LimitResource(RLIMIT_CORE, 0);
  // Stops regular files from growing; writes to the pipe are not affected.
  LimitResource(RLIMIT_FSIZE, 0);
#if !defined(VELTO_UNDER_ASAN)
  // A second fence around the whole process (stack, resolver, allocator slack). The sanitizer's
  // shadow memory needs far more address space than any limit we would set, so it goes without.
  struct rlimit current;
  if (getrlimit(RLIMIT_AS, &current) == 0) {
    // The script's heap plus 256 MiB for everything else, so 64 MiB gives 320 MiB. A soft limit
    // that is already lower is kept.
    rlim_t wanted = static_cast<rlim_t>(limits.memoryBytes) + (rlim_t{256} << 20);
    if (current.rlim_cur == RLIM_INFINITY || current.rlim_cur > wanted) {
      current.rlim_cur = wanted;
      setrlimit(RLIMIT_AS, &current);
    }
  }
#endif
  // If the parent has closed its end, write then fails and WriteAll returns false instead of the
  // signal ending the child.
  signal(SIGPIPE, SIG_IGN);

  CountingHeap heap;
  heap.limit = limits.memoryBytes;
  duk_context* ctx = duk_create_heap(HeapAlloc, HeapRealloc, HeapFree, &heap, HeapFatal);
  if (ctx == nullptr) _exit(kExitNoHeap);
  gChildHostObject = hostObject;
  PrepareGlobals(ctx, hostObject);

  duk_push_lstring(ctx, source.data(), source.size());
  duk_push_string(ctx, "script");
  // Compiled as eval code, so the value of the last statement is the result. A syntax error and a
  // thrown error both leave the error on top of the stack, where the next line reads it.
  if (duk_pcompile(ctx, DUK_COMPILE_EVAL) != 0 || duk_pcall(ctx, 0) != 0) {
    std::string message = duk_safe_to_string(ctx, -1);
    WriteFrame(fd, kFrameError, message.data(), message.size());
  } else if (duk_is_undefined(ctx, -1) || duk_is_null(ctx, -1)) {
    WriteFrame(fd, kFrameNoValue, nullptr, 0);
  } else {
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(ctx, -1, &length);
    // Measured after conversion to a string, since that is what travels. Too long a value is
    // reported as an error, not cut.
    if (length > limits.maxResultBytes) {
      static const char kTooLong[] = "result too long";
      WriteFrame(fd, kFrameError, kTooLong, sizeof(kTooLong) - 1);
    } else {
      WriteFrame(fd, kFrameValue, text, length);
    }
  }
  close(fd);
  // No destructors, no exit handlers: they belong to the parent's copy of the process.
  _exit(0);
}

using Clock = std::chrono::steady_clock;

ScriptResult Aborted(const std::string& detail) {
  ScriptResult result;
  result.outcome = ScriptOutcome::kAborted;
  result.detail = detail;
  return result;
}

// Reads the child's answer until end of file, the size cap or the deadline.
bool ReadAnswer(int fd, Clock::time_point deadline, std::size_t cap, std::string& bytes) {
  char buffer[16384];
  for (;;) {
    // Computed anew in each round, so interrupted or short polls do not extend the deadline. False
    // is returned for a passed deadline only; end of file, errors and an exceeded cap return true.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    struct pollfd entry = {fd, POLLIN, 0};
    // Waiting at most a second at a time keeps the value within int, however far off the deadline
    // is.
    int ready = poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return true;
    if (ready == 0) continue;
    ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > cap) return true;
  }
}

ScriptResult DecodeAnswer(const std::string& bytes, std::size_t cap) {
  if (bytes.size() < kFrameHeader) return Aborted("no result");
  std::uint32_t length;
  std::memcpy(&length, bytes.data() + 1, sizeof(length));
  // The size must match exactly: a payload of 5 bytes needs 10 in all, so a cut frame or trailing
  // bytes are refused.
  if (length > cap || bytes.size() != kFrameHeader + length) return Aborted("malformed result");
  ScriptResult result;
  std::string payload = bytes.substr(kFrameHeader);
  switch (bytes[0]) {
    case kFrameValue:
      result.outcome = ScriptOutcome::kValue;
      result.value = std::move(payload);
      return result;
    case kFrameNoValue:
      result.outcome = ScriptOutcome::kNoValue;
      return result;
    case kFrameError:
      result.outcome = ScriptOutcome::kError;
      result.detail = std::move(payload);
      return result;
    default:
      return Aborted("malformed result");
  }
}

}  // namespace

ScriptResult EvaluateScriptInSandbox(const std::string& source, const ScriptHostObject* hostObject,
                                     const ScriptSandboxLimits& limits) {
  // Taken before the fork, so that starting the child counts towards the wall time.
  auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(std::max(0.0, limits.wallSeconds)));
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Aborted("pipe failed");
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return Aborted("fork failed");
  }
  if (pid == 0) {
    close(fds[0]);
    RunChild(fds[1], source, hostObject, limits);
  }
  // While the parent held a write end of its own, read would never report end of file.
  close(fds[1]);

  std::string bytes;
  std::size_t cap = kFrameHeader + limits.maxResultBytes;
  bool ended = ReadAnswer(fds[0], deadline, cap, bytes);
  close(fds[0]);
  // Comes before waitpid, which would otherwise wait for a child that may still be running.
  if (!ended || bytes.size() > cap) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested before the exit status, because the SIGKILL sent above would otherwise be reported as
  // an abort by signal.
  if (!ended) {
    ScriptResult result;
    result.outcome = ScriptOutcome::kTimedOut;
    result.detail = "deadline passed";
    return result;
  }
  if (WIFSIGNALED(status)) {
    return Aborted(std::string("child ended by signal ") + strsignal(WTERMSIG(status)));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Aborted("child failed with status " + std::to_string(WEXITSTATUS(status)));
  }
  return DecodeAnswer(bytes, limits.maxResultBytes);
}

}  // namespace velto::platform
