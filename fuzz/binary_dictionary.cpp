// Binary dictionary data: whatever is read must write and read back as a valid dictionary
// with the same number of entries.
#include "korvan/as_err_exception.h"
#include "korvan_private/dictionary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
  // Every input is taken as a binary table, whatever its first bytes say.
  std::string bytes = "ZString Binary Format";
  bytes.append(reinterpret_cast<const char*>(data), size);
  korvan_private::Dictionary d;
  try {
    d.Read(bytes.data(), static_cast<int>(bytes.size()), true);
  } catch (const ASErrException&) {
    return 0;
  }
  if (!d.IsValid()) return 0;
  std::stringstream out;
  if (d.Serialize(out, true, nullptr) < 0) std::abort();
  const std::string written = out.str();
  korvan_private::Dictionary copy;
  copy.Read(written.data(), static_cast<int>(written.size()), true);
  if (!copy.IsValid() || copy.NumKeys() != d.NumKeys()) std::abort();
  std::istringstream in(bytes);
  korvan_private::Dictionary stream;
  stream.Read(&in);
  if (stream.IsValid() != d.IsValid() || stream.NumKeys() != d.NumKeys()) std::abort();
  return 0;
}
