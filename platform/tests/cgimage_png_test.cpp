/*
 * Tests the decoding of PNG files into images with 8-bit RGBA pixels. Known pixels are encoded by
 * libpng, written to a temporary directory of the test, and read back through a URL, a data
 * provider and an image, so a mismatch points at the decoding side. Damaged input is made by
 * cutting or altering a good encoding. Each object in that chain may be released as soon as the
 * next one exists.
 */
#include "platform/cf_string.h"
#include "platform/cf_url.h"
#include "platform/cgimage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

CFURLRef FileURL(const fs::path& path, bool directory = false) {
  CFStringRef text = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, directory);
  CFRelease(text);
  return url;
}

// PNG bytes made by libpng itself from straight pixels of the given format.
std::vector<UInt8> EncodePNG(unsigned width, unsigned height, png_uint_32 format,
                             const std::vector<UInt8>& pixels) {
  png_image image;
  // Zeroing also sets the opaque pointer to null, which libpng requires before the first call.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t size = 0;
  // With no memory to write to, this call only reports the size. The row stride of 0 lets libpng
  // work it out from the width and format.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::vector<UInt8> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  // The second call stores the number of bytes really written in size, so the surplus is cut off.
  bytes.resize(size);
  return bytes;
}

// Gives each test its own directory, so that tests running side by side can't overwrite each
// other's files.
class CGImagePNGTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velto-cgimage-XXXXXX";
    // The template is a local array because mkdtemp changes it in place.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Replaces a file of the same name, which lets a loop reuse one name for all its cases.
  fs::path Write(const std::string& name, const std::vector<UInt8>& bytes) {
    fs::path path = dir / name;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The image decoded from the file through a provider, as the bitmap reader does it.
  CGImageRef Load(const fs::path& path, bool interpolate = true,
                  CGColorRenderingIntent intent = kCGRenderingIntentDefault) {
    CFURLRef url = FileURL(path);
    CGDataProviderRef provider = CGDataProviderCreateWithURL(url);
    CFRelease(url);
    // Null here means that the file could not be read. A null from the decoder below looks the
    // same to the caller, who otherwise owns the image.
    if (provider == nullptr) return nullptr;
    CGImageRef image = CGImageCreateWithPNGDataProvider(provider, nullptr, interpolate, intent);
    CGDataProviderRelease(provider);
    return image;
  }

  fs::path dir;
};

// The alpha values 128, 0 and 40 show whether colours are kept straight. Multiplied by alpha, the
// transparent blue 0, 0, 255, 0 would become all zeros and could not be restored.
const std::vector<UInt8> kSixPixels = {
    255, 0,   0,   255, 0,  255, 0,  128,  // red, half-transparent green
    0,   0,   255, 0,   10, 20,  30, 40,   // transparent blue, a dim grey
    255, 255, 255, 255, 0,  0,   0,  255,  // white, black
};

TEST_F(CGImagePNGTest, DecodesRGBAPixelsExactly) {
  fs::path path = Write("six.png", EncodePNG(2, 3, PNG_FORMAT_RGBA, kSixPixels));
  CGImageRef image = Load(path, false, kCGRenderingIntentPerceptual);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CFGetTypeID(image), CGImageGetTypeID());
  EXPECT_EQ(CFGetRetainCount(image), 1);
  EXPECT_EQ(CGImageGetWidth(image), 2u);
  EXPECT_EQ(CGImageGetHeight(image), 3u);
  EXPECT_EQ(CGImageGetBitsPerComponent(image), 8u);
  EXPECT_EQ(CGImageGetBitsPerPixel(image), 32u);
  // Two pixels of four bytes with no padding at the row end. The comparison below relies on this
  // when it reads all 3 rows as 24 bytes in one go.
  EXPECT_EQ(CGImageGetBytesPerRow(image), 8u);
  EXPECT_EQ(CGImageGetAlphaInfo(image), kCGImageAlphaLast);
  EXPECT_FALSE(CGImageGetShouldInterpolate(image));
  EXPECT_EQ(CGImageGetRenderingIntent(image), kCGRenderingIntentPerceptual);
  const UInt8* pixels = velto::platform::CGImageGetRGBAPixels(image);
  EXPECT_EQ(std::vector<UInt8>(pixels, pixels + kSixPixels.size()), kSixPixels);

  EXPECT_EQ(CGImageRetain(image), image);
  EXPECT_EQ(CFGetRetainCount(image), 2);
  // Two releases, one for the creation and one for the retain.
  CGImageRelease(image);
  CGImageRelease(image);
}

TEST_F(CGImagePNGTest, OtherColourTypesComeOutAsRGBA) {
  fs::path gray = Write("gray.png", EncodePNG(3, 1, PNG_FORMAT_GRAY, {0, 128, 255}));
  CGImageRef image = Load(gray);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(CGImageGetShouldInterpolate(image));
  const UInt8* p = velto::platform::CGImageGetRGBAPixels(image);
  // Each grey value is repeated for red, green and blue, and the missing alpha becomes 255: 128
  // gives 128, 128, 128, 255. Three pixels make 12 bytes.
  EXPECT_EQ(std::vector<UInt8>(p, p + 12),
            (std::vector<UInt8>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
  CGImageRelease(image);

  fs::path rgb = Write("rgb.png", EncodePNG(1, 1, PNG_FORMAT_RGB, {1, 2, 3}));
  image = Load(rgb);
  ASSERT_NE(image, nullptr);
  p = velto::platform::CGImageGetRGBAPixels(image);
  EXPECT_EQ(std::vector<UInt8>(p, p + 4), (std::vector<UInt8>{1, 2, 3, 255}));
  CGImageRelease(image);
}

TEST_F(CGImagePNGTest, TheImageOutlivesItsProviderAndFile) {
  fs::path path = Write("six.png", EncodePNG(2, 3, PNG_FORMAT_RGBA, kSixPixels));
  CFURLRef url = FileURL(path);
  CGDataProviderRef provider = CGDataProviderCreateWithURL(url);
  CFRelease(url);
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(CFGetTypeID(provider), CGDataProviderGetTypeID());
  fs::remove(path);  // the data was read when the provider was made
  CGImageRef image =
      CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault);
  // The pixels are read only after this release, so the image may not depend on the provider's
  // memory.
  CGDataProviderRelease(provider);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(velto::platform::CGImageGetRGBAPixels(image)[0], 255);
  CGImageRelease(image);
}

TEST_F(CGImagePNGTest, CorruptOrIncompleteDataIsRefused) {
  const std::vector<UInt8> good = EncodePNG(2, 3, PNG_FORMAT_RGBA, kSixPixels);
  std::vector<UInt8> truncated(good.begin(), good.begin() + good.size() / 2);
  // Eight bytes is the length of the PNG signature, so no chunk follows.
  std::vector<UInt8> signatureOnly(good.begin(), good.begin() + 8);
  std::vector<UInt8> badSignature = good;
  // Byte 1 is the 'P' of "PNG" in the signature.
  badSignature[1] = 'X';
  // The last 12 bytes are the IEND chunk: the byte before them is the image data's CRC.
  std::vector<UInt8> badCRC = good;
  // Flipping every bit makes sure that the checksum differs from the right one, while the pixel
  // data stays intact.
  badCRC[good.size() - 13] ^= 0xFF;
  // Removes exactly the IEND chunk: four bytes each for length, type and CRC, with no data.
  std::vector<UInt8> noEnd(good.begin(), good.end() - 12);
  const std::string text = "not a picture at all";
  struct Case {
    const char* name;
    std::vector<UInt8> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"text", std::vector<UInt8>(text.begin(), text.end())},
      {"signature only", signatureOnly},
      {"bad signature", badSignature},
      {"truncated", truncated},
      {"bad data CRC", badCRC},
  };
  for (const Case& c : cases) {
    CGImageRef image = Load(Write("bad.png", c.bytes));
    EXPECT_EQ(image, nullptr) << c.name;
    // Does nothing for the expected null; it frees the image if a case is wrongly accepted.
    CGImageRelease(image);
  }
  // Everything that makes up the picture is there without the end marker.
  CGImageRef image = Load(Write("noend.png", noEnd));
  EXPECT_NE(image, nullptr);
  CGImageRelease(image);
}

TEST_F(CGImagePNGTest, ImagesAboveTheDimensionLimitAreRefused) {
  // The limit itself must still be accepted and the first width above it refused, which catches a
  // comparison that is off by one.
  for (std::size_t width : {kCGImageMaxDimension, kCGImageMaxDimension + 1}) {
    CGImageRef image =
        Load(Write("wide.png", EncodePNG(static_cast<unsigned>(width), 1, PNG_FORMAT_GRAY,
                                         std::vector<UInt8>(width, 7))));
    EXPECT_EQ(image != nullptr, width <= kCGImageMaxDimension) << width;
    // For the refused width image is null, and the getter gives 0 for null, so one line covers
    // both outcomes.
    EXPECT_EQ(CGImageGetWidth(image), width <= kCGImageMaxDimension ? width : 0);
    CGImageRelease(image);
  }
}

TEST_F(CGImagePNGTest, ProvidersNeedAReadableRegularFile) {
  CFURLRef missing = FileURL(dir / "missing.png");
  CFURLRef folder = FileURL(dir, true);
  CFURLRef web = CFURLCreateWithString(nullptr, CFSTR("http://example.org/a.png"), nullptr);
  // The cast gives the list a single element type, as a bare nullptr would have a type of its own.
  // Besides null, the list holds a file that doesn't exist, a directory and an address that is not
  // a file.
  for (CFURLRef url : {missing, folder, web, static_cast<CFURLRef>(nullptr)}) {
    EXPECT_EQ(CGDataProviderCreateWithURL(url), nullptr);
    if (url != nullptr) CFRelease(url);
  }
}

TEST_F(CGImagePNGTest, BadArgumentsGiveNullAndNullIsIgnored) {
  fs::path path = Write("six.png", EncodePNG(2, 3, PNG_FORMAT_RGBA, kSixPixels));
  CFURLRef url = FileURL(path);
  CGDataProviderRef provider = CGDataProviderCreateWithURL(url);
  // Maps each colour component from 1 down to 0, an inversion. Any decode array that is not null
  // would ask for such a remapping, and this one is refused rather than ignored.
  const CGFloat decode[] = {1, 0, 1, 0, 1, 0};
  EXPECT_EQ(CGImageCreateWithPNGDataProvider(provider, decode, true, kCGRenderingIntentDefault),
            nullptr);
  EXPECT_EQ(CGImageCreateWithPNGDataProvider(nullptr, nullptr, true, kCGRenderingIntentDefault),
            nullptr);
  // Another CF type is no provider.
  EXPECT_EQ(CGImageCreateWithPNGDataProvider(reinterpret_cast<CGDataProviderRef>(url), nullptr,
                                             true, kCGRenderingIntentDefault),
            nullptr);
  EXPECT_EQ(CGDataProviderRetain(provider), provider);
  // Also shows that the failed creations above left no extra reference on the provider.
  EXPECT_EQ(CFGetRetainCount(provider), 2);
  CGDataProviderRelease(provider);
  CGDataProviderRelease(provider);
  CFRelease(url);

  CGImageRelease(nullptr);
  CGDataProviderRelease(nullptr);
  EXPECT_EQ(CGImageRetain(nullptr), nullptr);
  // The getters answer 0 or null for a null image, so callers may ask before checking.
  EXPECT_EQ(CGImageGetWidth(nullptr), 0u);
  EXPECT_EQ(CGImageGetBytesPerRow(nullptr), 0u);
  EXPECT_EQ(velto::platform::CGImageGetRGBAPixels(nullptr), nullptr);
}

}  // namespace
