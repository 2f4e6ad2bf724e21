// CFRunLoop: the current thread's run loop, run for a duration in one mode until it is stopped,
// times out or has nothing to wait for. Downloads register themselves as sources; nothing else
// runs in it. Nested runs are allowed; CFRunLoopStop ends the innermost one.
#pragma once

#include <poll.h>

#include <vector>

#include "platform/cf_base.h"
#include "platform/cf_string.h"

namespace velto::platform {
class RunLoop;
}  // namespace velto::platform
using CFRunLoopRef = velto::platform::RunLoop*;
using CFTimeInterval = double;

enum : SInt32 {
  kCFRunLoopRunFinished = 1,  // no source to wait for
  kCFRunLoopRunStopped = 2,
  kCFRunLoopRunTimedOut = 3,
  kCFRunLoopRunHandledSource = 4,
};

// The one mode of this run loop; every mode argument names it.
extern const CFStringRef kCFRunLoopDefaultMode;

CFRunLoopRef CFRunLoopGetCurrent();
SInt32 CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds,
                          Boolean returnAfterSourceHandled);
void CFRunLoopStop(CFRunLoopRef runLoop);

namespace velto::platform {

// Something the run loop waits for: it adds the descriptors it waits on (and may shorten the
// wait), then is given the poll results for exactly those descriptors.
class RunLoopSource {
 public:
  virtual ~RunLoopSource() = default;
  virtual void CollectPollFds(std::vector<pollfd>& fds, int& timeoutMs) = 0;
  // Returns true when it handled something. May remove itself (or other sources).
  virtual bool Perform(const pollfd* fds, std::size_t count) = 0;
};

void RunLoopAddSource(CFRunLoopRef runLoop, RunLoopSource* source);
void RunLoopRemoveSource(CFRunLoopRef runLoop, RunLoopSource* source);

// One turn of the run loop's sources for a caller that polls more than they do (the display
// waiting for the person): first the descriptors and the wait, then the poll's results.
struct RunLoopTurn {
  struct Slice {
    RunLoopSource* source;
    std::size_t first;
    std::size_t count;
  };
  std::vector<Slice> slices;
};
void RunLoopCollect(CFRunLoopRef runLoop, std::vector<pollfd>& fds, int& timeoutMs,
                    RunLoopTurn& turn);
// Returns true when a source handled something.
bool RunLoopPerform(CFRunLoopRef runLoop, const std::vector<pollfd>& fds, const RunLoopTurn& turn);

}  // namespace velto::platform
