// Test control of the File Manager's process-wide state.
#pragma once

#include <cstddef>

namespace velto::platform::testing {

// The number of forks open now.
std::size_t OpenForkCount();
// Closes every fork left open.
void ResetFiles();

}  // namespace velto::platform::testing
