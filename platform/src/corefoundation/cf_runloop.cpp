/*
 * Runs a per-thread event loop that multiplexes registered sources over poll. Each turn asks the
 * sources for their descriptors, waits for a short slice of the remaining time, then hands every
 * source its own part of the results. A run ends when it is stopped, runs out of time or sources,
 * fails in poll, or has handled a source and was asked to return then. Runs may nest, each with
 * its own stop flag.
 */
#include "platform/cf_runloop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace velto::platform {

class RunLoop {
 public:
  // Plain pointers that are not deleted here; a source has to be removed before it goes away.
  std::vector<RunLoopSource*> sources;
  // One stop flag per nested run, innermost last.
  std::vector<bool> stops;
};

}  // namespace velto::platform

using velto::platform::RunLoop;
using velto::platform::RunLoopSource;

CFRunLoopRef CFRunLoopGetCurrent() {
  thread_local RunLoop runLoop;
  return &runLoop;
}

namespace {

constexpr int kLongestPollMs = 100;

// Compares addresses without following them, so a source that is already destroyed can be asked
// about.
bool StillRegistered(const RunLoop& loop, RunLoopSource* source) {
  return std::find(loop.sources.begin(), loop.sources.end(), source) != loop.sources.end();
}

}  // namespace

SInt32 CFRunLoopRunInMode(CFStringRef, CFTimeInterval seconds, Boolean returnAfterSourceHandled) {
  using Clock = std::chrono::steady_clock;
  RunLoop& loop = *CFRunLoopGetCurrent();
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(std::max(0.0, seconds)));
  loop.stops.push_back(false);
  // An index stays valid when a nested run grows the vector, where a reference might not.
  const std::size_t level = loop.stops.size() - 1;
  SInt32 result = kCFRunLoopRunTimedOut;
  std::vector<pollfd> fds;
  velto::platform::RunLoopTurn turn;
  for (bool first = true;; first = false) {
    if (loop.stops[level]) {
      result = kCFRunLoopRunStopped;
      break;
    }
    if (loop.sources.empty()) {
      result = kCFRunLoopRunFinished;
      break;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The first turn always goes ahead, so a run of zero seconds still polls once.
    if (!first && left.count() <= 0) break;
    // With 250 ms left the wait starts at 100 ms; sources may then change it while being
    // collected.
    int timeoutMs = static_cast<int>(std::clamp<long long>(left.count(), 0, kLongestPollMs));
    fds.clear();
    velto::platform::RunLoopCollect(&loop, fds, timeoutMs, turn);
    // A negative timeout would make poll wait forever, hence the lower bound. An interrupted wait
    // still goes on to perform.
    if (poll(fds.data(), fds.size(), std::max(0, timeoutMs)) < 0 && errno != EINTR) break;
    const bool handled = velto::platform::RunLoopPerform(&loop, fds, turn);
    if (loop.stops[level]) {
      result = kCFRunLoopRunStopped;
      break;
    }
    if (handled && returnAfterSourceHandled) {
      result = kCFRunLoopRunHandledSource;
      break;
    }
  }
  loop.stops.pop_back();
  return result;
}

void CFRunLoopStop(CFRunLoopRef runLoop) {
  // Marks the innermost run alone; outer runs carry on. With no run active the call has no effect.
  if (runLoop != nullptr && !runLoop->stops.empty()) runLoop->stops.back() = true;
}

namespace velto::platform {

void RunLoopAddSource(CFRunLoopRef runLoop, RunLoopSource* source) {
  if (runLoop == nullptr || source == nullptr || StillRegistered(*runLoop, source)) return;
  runLoop->sources.push_back(source);
}

void RunLoopRemoveSource(CFRunLoopRef runLoop, RunLoopSource* source) {
  if (runLoop == nullptr) return;
  auto& sources = runLoop->sources;
  sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

void RunLoopCollect(CFRunLoopRef runLoop, std::vector<pollfd>& fds, int& timeoutMs,
                    RunLoopTurn& turn) {
  turn.slices.clear();
  if (runLoop == nullptr) return;
  // The copy keeps this iteration valid if a source changes the list.
  std::vector<RunLoopSource*> current = runLoop->sources;
  for (RunLoopSource* source : current) {
    std::size_t before = fds.size();
    source->CollectPollFds(fds, timeoutMs);
    // Offsets survive reallocation of fds. Sources adding 2, 0 and 1 descriptors get the slices
    // (0,2), (2,0) and (2,1).
    turn.slices.push_back(RunLoopTurn::Slice{source, before, fds.size() - before});
  }
}

bool RunLoopPerform(CFRunLoopRef runLoop, const std::vector<pollfd>& fds, const RunLoopTurn& turn) {
  bool handled = false;
  if (runLoop == nullptr) return handled;
  for (const RunLoopTurn::Slice& slice : turn.slices) {
    // A source may remove itself or another one while it performs.
    if (!StillRegistered(*runLoop, slice.source)) continue;
    handled |= slice.source->Perform(fds.data() + slice.first, slice.count);
  }
  return handled;
}

}  // namespace velto::platform

// The run loop has one mode, so the mode's name is never looked at.
const CFStringRef kCFRunLoopDefaultMode = CFSTR("kCFRunLoopDefaultMode");
