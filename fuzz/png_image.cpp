// PNG data through the platform's image decoding, as the bitmap reader loads it from a file.
#include "platform/cf_string.h"
#include "platform/cf_url.h"
#include "platform/cgimage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// One scratch file for the whole run, rewritten for every input.
struct ScratchFile {
  ScratchFile() {
    char pattern[] = "/tmp/velto-fuzz-png-XXXXXX";
    fd = mkstemp(pattern);
    path = pattern;
    CFStringRef text = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
    url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, false);
    CFRelease(text);
  }
  ~ScratchFile() {
    CFRelease(url);
    close(fd);
    unlink(path.c_str());
  }
  bool Write(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd, 0) != 0) return false;
    std::size_t done = 0;
    while (done < size) {
      ssize_t wrote = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      if (wrote <= 0) return false;
      done += static_cast<std::size_t>(wrote);
    }
    return true;
  }
  int fd = -1;
  std::string path;
  CFURLRef url = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchFile file;
  if (file.fd < 0 || !file.Write(data, size)) return 0;
  CGDataProviderRef provider = CGDataProviderCreateWithURL(file.url);
  if (provider == nullptr) return 0;
  CGImageRef image =
      CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault);
  CGDataProviderRelease(provider);
  if (image != nullptr) {
    // Every pixel the image claims must be there to read.
    const UInt8* pixels = velto::platform::CGImageGetRGBAPixels(image);
    const std::size_t bytes = CGImageGetBytesPerRow(image) * CGImageGetHeight(image);
    volatile UInt8 sum = 0;
    for (std::size_t i = 0; i < bytes; i += 97) sum = static_cast<UInt8>(sum + pixels[i]);
    if (bytes > 0) sum = static_cast<UInt8>(sum + pixels[bytes - 1]);
  }
  CGImageRelease(image);
  return 0;
}
