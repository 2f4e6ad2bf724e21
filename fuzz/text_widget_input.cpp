// The outside text the text widgets take: item lists of pop-ups and enumerated texts, UTF-8
// values of multi-line fields, and formatted contents handed back to a multi-line field.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "generic/unicode/utf_conversion.h"
#include "layout/widgets/mlte_edit_text.h"
#include "layout/widgets/vro_item_list.h"
#include "platform/text_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      const auto entries = velto::tolv::ParseItemList(input, velto::tolv::kMenuSeparatorValue);
      // Labels and values are pieces of the list: never longer than it.
      for (const auto& entry : entries) {
        const bool separator = velto::tolv::IsSeparatorEntry(entry);
        if (entry.first.size() > input.size() ||
            (!separator && entry.second.size() > input.size())) {
          __builtin_trap();
        }
      }
      break;
    }
    case 1: {
      // The result is always well-formed UTF-16: strict conversion back must not throw.
      const std::u16string units = velto::tolv::UTF8ToUTF16Replacing(input.data(), input.size());
      velto::ruk::gen::convert_utf(std::basic_string<unsigned short>(units.begin(), units.end()),
                                   false);
      break;
    }
    default: {
      TXNObject object = nullptr;
      TXNNewObject(nullptr, nullptr, nullptr, 0, kTXNTextEditStyleFrameType, kTXNUnicodeTextData,
                   kTXNSystemDefaultEncoding, &object, nullptr, nullptr);
      const int fd = memfd_create("contents", 0);
      if (fd >= 0) {
        if (write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size()) &&
            lseek(fd, 0, SEEK_SET) == 0) {
          TXNSetDataFromFile(object, fd, kTXNTextensionFile, input.size(), kTXNUseCurrentSelection,
                             kTXNUseCurrentSelection);
        }
        close(fd);
      }
      TXNDeleteObject(object);
      break;
    }
  }
  return 0;
}
