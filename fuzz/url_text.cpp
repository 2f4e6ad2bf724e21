// URL text from outside (settings, scripts, callers): parsed alone and against a base, then
// taken apart. Input: a first byte choosing how, then "base\nurl" or the URL alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cf_string.h"
#include "platform/cf_url.h"

namespace {

// A null string reads as empty, and text that does not fit the buffer with its terminator comes
// back as the marker "<long>", which TakeApart tests for.
std::string Text(CFStringRef string) {
  if (string == nullptr) return std::string();
  char buffer[8192];
  if (!CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8)) return "<long>";
  return buffer;
}

// Every part of a URL must be a piece of its text, in order.
void TakeApart(CFURLRef url) {
  const std::string text = Text(CFURLGetString(url));
  CFStringRef parts[] = {CFURLCopyScheme(url), CFURLCopyNetLocation(url), CFURLCopyPath(url)};
  std::size_t from = 0;
  for (CFStringRef part : parts) {
    if (part == nullptr) continue;
    const std::string piece = Text(part);
    // The Copy calls hand over ownership, so the part is released before the marker check can skip
    // the rest of the pass.
    CFRelease(part);
    if (piece == "<long>") continue;
    const std::size_t at = text.find(piece, from);
    if (at == std::string::npos) std::abort();
    from = at + piece.size();
  }
  (void)CFURLCanBeDecomposed(url);
  (void)CFURLHasDirectoryPath(url);
  UInt8 path[1024];
  (void)CFURLGetFileSystemRepresentation(url, true, path, sizeof path);
  if (CFStringRef fsPath = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)) CFRelease(fsPath);
  // The space and the percent sign cannot stand as they are in a URL path, so appending this
  // component has to escape them.
  CFStringRef component = CFStringCreateWithCString(nullptr, "a b/%c", kCFStringEncodingUTF8);
  if (CFURLRef longer = CFURLCreateCopyAppendingPathComponent(nullptr, url, component, true)) {
    if (CFURLRef shorter = CFURLCreateCopyDeletingLastPathComponent(nullptr, longer))
      CFRelease(shorter);
    CFRelease(longer);
  }
  CFRelease(component);
}

// Returns null for bytes that are not UTF-8 or text that is not accepted as a URL; otherwise the
// caller must release the result.
CFURLRef Parse(const std::string& text, CFURLRef base) {
  CFStringRef string =
      CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                              static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
  if (string == nullptr) return nullptr;
  CFURLRef url = CFURLCreateWithString(nullptr, string, base);
  CFRelease(string);
  return url;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = input.find('\n');
  CFURLRef base = nullptr;
  std::string relative = input;
  if ((data[0] & 1) != 0 && split != std::string::npos) {
    base = Parse(input.substr(0, split), nullptr);
    relative = input.substr(split + 1);
  }
  if (base != nullptr) TakeApart(base);
  if (CFURLRef url = Parse(relative, base)) {
    TakeApart(url);
    CFRelease(url);
  }
  if (base != nullptr) CFRelease(base);
  return 0;
}
