// Pictures that show a decoded image: the control holds a reference to it while it shows it,
// and the window's picture paints its pixels.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cgimage.h"
#include "platform/testing/window_picture.h"
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

using PictureImageContent = PlatformTest;

// A solid red image of 4 x 4 pixels, decoded from PNG bytes written to a file.
CGImageRef RedImage(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 4;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels;
  for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {255, 0, 0, 255});
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) return nullptr;
  CFStringRef text = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, false);
  CFRelease(text);
  CGDataProviderRef provider = CGDataProviderCreateWithURL(url);
  CFRelease(url);
  CGImageRef decoded =
      CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault);
  CGDataProviderRelease(provider);
  std::remove(path.c_str());
  return decoded;
}

TEST_F(PictureImageContent, APictureHoldsItsImageAndTheWindowPictureShowsIt) {
  // Named for this process: other test processes write their pictures at the same time.
  const std::string prefix = ::testing::TempDir() + std::to_string(getpid());
  CGImageRef image = RedImage(prefix + "velto_red.png");
  ASSERT_NE(image, nullptr);
  WindowRef window = NewWindow();
  const Rect frame{20, 40, 60, 80};  // 40 x 40 at (40, 20)
  ControlRef picture = nullptr;
  ASSERT_EQ(CreatePictureControl(window, &frame, nullptr, true, &picture), noErr);

  ControlButtonContentInfo content{};
  content.contentType = kControlContentCGImageRef;
  content.u.imageRef = image;
  ASSERT_EQ(
      SetControlData(picture, kControlNoPart, kControlPictureContentTag, sizeof(content), &content),
      noErr);
  EXPECT_EQ(CFGetRetainCount(image), 2);
  EXPECT_EQ(SetControlData(picture, kControlNoPart, kControlPictureContentTag, 1, &content),
            errDataSizeMismatch);

  const std::string path = prefix + "velto_picture_window.png";
  ASSERT_EQ(WriteWindowPNG(window, path), noErr);
  png_image read;
  std::memset(&read, 0, sizeof(read));
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str()));
  read.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
  std::remove(path.c_str());
  // The middle of the picture, below the title bar of the window picture.
  const int titleBar = static_cast<int>(read.height) - 300;
  const std::size_t at = (static_cast<std::size_t>(40 + titleBar) * read.width + 60) * 3;
  EXPECT_EQ(pixels[at], 255);
  EXPECT_EQ(pixels[at + 1], 0);
  EXPECT_EQ(pixels[at + 2], 0);

  DisposeWindow(window);
  EXPECT_EQ(CFGetRetainCount(image), 1);
  CGImageRelease(image);
}

}  // namespace
}  // namespace velto::platform::testing
