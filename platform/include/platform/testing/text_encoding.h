// Test configuration of the text encoding area.
#pragma once

#include "platform/text_encoding.h"

namespace velto::platform::testing {

// The encoding GetApplicationTextEncoding answers from now on.
void SetApplicationTextEncoding(TextEncoding encoding);
// Back to Mac OS Roman.
void ResetTextEncoding();

}  // namespace velto::platform::testing
