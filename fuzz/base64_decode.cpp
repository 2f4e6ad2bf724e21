// base64 decoding of arbitrary text, and encoding of arbitrary bytes: decoding never fails
// and the encoding of any bytes decodes back to them.
#include "generic/base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string decoded = base64_decode(text);
  if (decoded.size() > (size / 4) * 3 + 2) std::abort();
  const std::string encoded = base64_encode(data, static_cast<unsigned int>(size));
  if (base64_decode(encoded) != text) std::abort();
  // Re-encoding what was decoded gives a prefix-compatible canonical form.
  const std::string again = base64_encode(reinterpret_cast<const unsigned char*>(decoded.data()),
                                          static_cast<unsigned int>(decoded.size()));
  if (base64_decode(again) != decoded) std::abort();
  return 0;
}
