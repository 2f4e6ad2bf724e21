// Test control of the File Manager's process-wide state.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/files.h"

namespace velto::platform::testing {

// The number of forks open now.
std::size_t OpenForkCount();
// Closes every fork left open and removes the read hook.
void ResetFiles();

// Called by FSReadFork before it reads, with the fork's file and the byte count asked for; it
// answers how many of those bytes the read may deliver. Reaching that number is no error, so a
// smaller answer gives a read that comes up short without saying so; the hook may also change
// the file, so that it shrinks between the size query and the read. Null removes it.
using ForkReadHook = std::function<ByteCount(const char* path, ByteCount requested)>;
void SetForkReadHook(ForkReadHook hook);

}  // namespace velto::platform::testing
