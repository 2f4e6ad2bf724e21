// Dictionary text data from memory and from a stream, then written back out.
#include "korvan/as_err_exception.h"
#include "korvan_private/dictionary.h"
#include "platform/testing/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
  const auto* bytes = reinterpret_cast<const char*>(data);
  // The last byte picks the application encoding, so 8-bit lines also meet a double-byte
  // script's lead bytes.
  const TextEncoding encodings[] = {kTextEncodingMacRoman, kTextEncodingMacJapanese,
                                    kTextEncodingMacKorean};
  velto::platform::testing::SetApplicationTextEncoding(size > 0 ? encodings[data[size - 1] % 3]
                                                                : kTextEncodingMacRoman);
  korvan_private::Dictionary memory;
  try {
    memory.Read(bytes, static_cast<int>(size), true);
  } catch (const ASErrException&) {
    // Unconvertible 8-bit lines are reported this way; what was read stays usable.
  }
  memory.Lookup("$$$/a=#{lt}^Q\\n", nullptr);
  std::ostringstream text;
  memory.Serialize(text, false, nullptr);
  // The text form carries every entry of a text read unchanged. (A binary read may hold equal
  // keys, of which a text read keeps only one.)
  const bool binary =
      size >= korvan_private::Dictionary::kMagicLength &&
      std::memcmp(bytes, korvan_private::zbfidstr, korvan_private::Dictionary::kMagicLength) == 0;
  if (!binary) {
    const std::string written = text.str();
    korvan_private::Dictionary copy;
    copy.Read(written.data(), static_cast<int>(written.size()), true);
    if (copy.NumKeys() != memory.NumKeys()) __builtin_trap();
    while (memory.HasMoreKey()) {
      const auto* entry = static_cast<const korvan_private::DictionaryEntry*>(memory.NextItem());
      const auto* read = copy.FindEntry(entry->GetBytes(), entry->GetLength());
      if (read == nullptr) __builtin_trap();
      const korvan_private::UnicodeRun& a = entry->GetValue();
      const korvan_private::UnicodeRun& b = read->GetValue();
      if (a.GetLength() != b.GetLength() ||
          (a.GetLength() > 0 &&
           std::memcmp(a.GetData(), b.GetData(), a.GetLength() * sizeof(unsigned short)) != 0))
        __builtin_trap();
    }
  }
  std::istringstream in(std::string(bytes, size));
  korvan_private::Dictionary stream;
  try {
    stream.Read(&in);
  } catch (const ASErrException&) {
  }
  return 0;
}
