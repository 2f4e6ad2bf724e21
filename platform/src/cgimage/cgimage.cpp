/*
 * Reads PNG files into memory and decodes them to RGBA bitmaps held by reference-counted objects.
 * A provider keeps the undecoded bytes of a whole file; the image creator runs them through
 * libpng's simplified API and stores the result in a vector of its own, so the image does not need
 * the provider afterwards. The C functions check their handles with CFCast and turn a failed cast
 * into a neutral answer such as nullptr or 0. Neither class has a setter, so size, pixels and
 * drawing hints are fixed at construction.
 */
#include "platform/cgimage.h"

#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/cf_object.h"
#include "platform/safe_files.h"

namespace velto::platform {

class CGDataProviderObject : public CFObject {
 public:
  explicit CGDataProviderObject(std::vector<UInt8> bytes) : mBytes(std::move(bytes)) {}
  static CFTypeID StaticTypeID() {
    // Taken on the first call and kept in a function-local static, so all providers share one type
    // id even if threads race to the first call.
    static const CFTypeID id = NewCFTypeID();
    return id;
  }
  CFTypeID TypeID() const override { return StaticTypeID(); }
  const std::vector<UInt8>& Bytes() const { return mBytes; }

 private:
  std::vector<UInt8> mBytes;
};

class CGImageObject : public CFObject {
 public:
  CGImageObject(std::size_t width, std::size_t height, std::vector<UInt8> pixels,
                bool shouldInterpolate, CGColorRenderingIntent intent)
      : mWidth(width),
        mHeight(height),
        mPixels(std::move(pixels)),
        mShouldInterpolate(shouldInterpolate),
        mIntent(intent) {}
  static CFTypeID StaticTypeID() {
    static const CFTypeID id = NewCFTypeID();
    return id;
  }
  CFTypeID TypeID() const override { return StaticTypeID(); }

  std::size_t Width() const { return mWidth; }
  std::size_t Height() const { return mHeight; }
  const UInt8* Pixels() const { return mPixels.data(); }
  bool ShouldInterpolate() const { return mShouldInterpolate; }
  CGColorRenderingIntent Intent() const { return mIntent; }

 private:
  std::size_t mWidth;
  std::size_t mHeight;
  // Rows run from top to bottom without padding, four bytes per pixel in the order R, G, B, A. At
  // width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  std::vector<UInt8> mPixels;
  bool mShouldInterpolate;
  CGColorRenderingIntent mIntent;
};

}  // namespace velto::platform

namespace {

using velto::platform::CFCast;
using velto::platform::CGDataProviderObject;
using velto::platform::CGImageObject;

constexpr std::size_t kBytesPerPixel = 4;

// The whole regular file at path, or false.
bool ReadWholeFile(const char* path, std::vector<UInt8>& bytes) {
  int fd = velto::platform::OpenRegularFileForReading(path, nullptr);
  if (fd < 0) return false;
  struct stat info {};
  // The limit is tested before the resize, so a file over kCGDataProviderMaxFileBytes is refused
  // without allocating for it.
  bool ok = fstat(fd, &info) == 0 && info.st_size >= 0 &&
            static_cast<std::size_t>(info.st_size) <= kCGDataProviderMaxFileBytes;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // read may return less than was asked, so the loop goes on from done. An interrupted call is
    // retried; end of file or another error leaves done short. An empty file skips the loop and
    // succeeds with no bytes.
    while (done < bytes.size()) {
      ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    // A file that shrank while read is refused rather than decoded in part.
    ok = done == bytes.size();
  }
  close(fd);
  return ok;
}

}  // namespace

CFTypeID CGDataProviderGetTypeID() {
  return CGDataProviderObject::StaticTypeID();
}

CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url) {
  char path[PATH_MAX];
  if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    return nullptr;
  std::vector<UInt8> bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  return new CGDataProviderObject(std::move(bytes));
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider) {
  // Only a reference that casts to a provider is retained; whatever was passed in is returned
  // either way.
  if (CFCast<CGDataProviderObject>(provider) != nullptr) CFRetain(provider);
  return provider;
}

void CGDataProviderRelease(CGDataProviderRef provider) {
  if (CFCast<CGDataProviderObject>(provider) != nullptr) CFRelease(provider);
}

CFTypeID CGImageGetTypeID() {
  return CGImageObject::StaticTypeID();
}

CGImageRef CGImageCreateWithPNGDataProvider(CGDataProviderRef source, const CGFloat decode[],
                                            bool shouldInterpolate, CGColorRenderingIntent intent) {
  const auto* provider = CFCast<CGDataProviderObject>(source);
  // Decode arrays are not supported, so one is refused rather than ignored. An empty file makes a
  // provider but no image.
  if (provider == nullptr || decode != nullptr || provider->Bytes().empty()) return nullptr;

  png_image png;
  // libpng wants the struct zeroed and its version set before the read begins. Beginning the read
  // fills in width and height from the header and decodes no pixels yet.
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, provider->Bytes().data(), provider->Bytes().size()))
    return nullptr;
  const std::size_t width = png.width;
  const std::size_t height = png.height;
  // The header's size is judged before the pixel buffer is allocated, since a tiny file can
  // declare a huge image. Comparing pixel counts with the byte limit divided by 4 keeps stride *
  // height within kCGImageMaxPixelBytes. The read has begun but will not be finished, so this exit
  // must free libpng's state itself.
  if (width == 0 || height == 0 || width > kCGImageMaxDimension || height > kCGImageMaxDimension ||
      width * height > kCGImageMaxPixelBytes / kBytesPerPixel) {
    png_image_free(&png);
    return nullptr;
  }
  // Makes finish_read convert palette, greyscale or 16-bit data to 8-bit RGBA, with opaque alpha
  // where the file has none.
  png.format = PNG_FORMAT_RGBA;
  const std::size_t stride = width * kBytesPerPixel;
  std::vector<UInt8> pixels(stride * height);
  // finish_read frees libpng's state whether it succeeds or not; a truncated or corrupt
  // stream fails here.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), static_cast<png_int_32>(stride),
                             nullptr))
    return nullptr;
  return new CGImageObject(width, height, std::move(pixels), shouldInterpolate, intent);
}

CGImageRef CGImageRetain(CGImageRef image) {
  if (CFCast<CGImageObject>(image) != nullptr) CFRetain(image);
  return image;
}

void CGImageRelease(CGImageRef image) {
  if (CFCast<CGImageObject>(image) != nullptr) CFRelease(image);
}

std::size_t CGImageGetWidth(CGImageRef image) {
  const auto* i = CFCast<CGImageObject>(image);
  return i != nullptr ? i->Width() : 0;
}

std::size_t CGImageGetHeight(CGImageRef image) {
  const auto* i = CFCast<CGImageObject>(image);
  return i != nullptr ? i->Height() : 0;
}

std::size_t CGImageGetBitsPerComponent(CGImageRef image) {
  return CFCast<CGImageObject>(image) != nullptr ? 8 : 0;
}

std::size_t CGImageGetBitsPerPixel(CGImageRef image) {
  return CFCast<CGImageObject>(image) != nullptr ? 8 * kBytesPerPixel : 0;
}

std::size_t CGImageGetBytesPerRow(CGImageRef image) {
  const auto* i = CFCast<CGImageObject>(image);
  return i != nullptr ? i->Width() * kBytesPerPixel : 0;
}

CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image) {
  // Colour is not premultiplied by alpha. An opaque PNG reports the same layout, because decoding
  // gives it an alpha byte too.
  return CFCast<CGImageObject>(image) != nullptr ? kCGImageAlphaLast : kCGImageAlphaNone;
}

bool CGImageGetShouldInterpolate(CGImageRef image) {
  const auto* i = CFCast<CGImageObject>(image);
  return i != nullptr && i->ShouldInterpolate();
}

CGColorRenderingIntent CGImageGetRenderingIntent(CGImageRef image) {
  const auto* i = CFCast<CGImageObject>(image);
  return i != nullptr ? i->Intent() : kCGRenderingIntentDefault;
}

namespace velto::platform {

// The pointer borrows the image's own storage, so the caller must keep the image retained while
// using it.
const UInt8* CGImageGetRGBAPixels(CGImageRef image) {
  const auto* i = CFCast<CGImageObject>(image);
  return i != nullptr ? i->Pixels() : nullptr;
}

}  // namespace velto::platform
