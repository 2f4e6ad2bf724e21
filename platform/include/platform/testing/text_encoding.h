// Test configuration of the text encoding area.
#pragma once

#include "platform/text_encoding.h"

namespace velto::platform::testing {

// The encoding GetApplicationTextEncoding answers from now on.
void SetApplicationTextEncoding(TextEncoding encoding);
// Makes the next `count` TECConvertText calls answer kTECCorruptConverterErr without
// converting anything.
void SetCorruptConverterConversions(unsigned count);
// The TEC converters created and not yet disposed of.
unsigned LiveTECConverterCount();
// Back to Mac OS Roman, and no corrupt conversions pending.
void ResetTextEncoding();

}  // namespace velto::platform::testing
