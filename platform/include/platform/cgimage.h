// CGImage and CGDataProvider: bitmap images decoded from PNG data with libpng. An image is
// decoded when it is created, into 8-bit RGBA with straight (not premultiplied) alpha, so a
// corrupt or truncated file is refused at once instead of failing when drawn.
#pragma once

#include <cstddef>

#include "platform/cf_base.h"
#include "platform/cf_url.h"

using CGFloat = double;

namespace velto::platform {
class CGDataProviderObject;
class CGImageObject;
}  // namespace velto::platform
using CGDataProviderRef = const velto::platform::CGDataProviderObject*;
using CGImageRef = const velto::platform::CGImageObject*;

enum CGColorRenderingIntent : int {
  kCGRenderingIntentDefault = 0,
  kCGRenderingIntentAbsoluteColorimetric = 1,
  kCGRenderingIntentRelativeColorimetric = 2,
  kCGRenderingIntentPerceptual = 3,
  kCGRenderingIntentSaturation = 4,
};

enum CGImageAlphaInfo : UInt32 {
  kCGImageAlphaNone = 0,
  kCGImageAlphaPremultipliedLast = 1,
  kCGImageAlphaPremultipliedFirst = 2,
  kCGImageAlphaLast = 3,
  kCGImageAlphaFirst = 4,
  kCGImageAlphaNoneSkipLast = 5,
  kCGImageAlphaNoneSkipFirst = 6,
};

// Limits on what is read and decoded, so that a hostile file cannot exhaust memory.
inline constexpr std::size_t kCGDataProviderMaxFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kCGImageMaxDimension = 16384;
inline constexpr std::size_t kCGImageMaxPixelBytes = std::size_t{256} << 20;

CFTypeID CGDataProviderGetTypeID();
// Reads the whole file of a file URL now. Null when the URL is no file URL, names no regular
// file, cannot be read, or the file is larger than kCGDataProviderMaxFileBytes.
CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url);
CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);
// Null is ignored.
void CGDataProviderRelease(CGDataProviderRef provider);

CFTypeID CGImageGetTypeID();
// Decodes the provider's PNG data. Null for a null provider, data that is no complete valid
// PNG, an image wider or higher than kCGImageMaxDimension or larger than
// kCGImageMaxPixelBytes decoded, or a decode array (colour remapping is not offered: pass
// null). The image keeps its pixels; the provider may be released at once.
CGImageRef CGImageCreateWithPNGDataProvider(CGDataProviderRef source, const CGFloat decode[],
                                            bool shouldInterpolate, CGColorRenderingIntent intent);
CGImageRef CGImageRetain(CGImageRef image);
// Null is ignored.
void CGImageRelease(CGImageRef image);

// Geometry and format; 0 (or false, the default intent) for null.
std::size_t CGImageGetWidth(CGImageRef image);
std::size_t CGImageGetHeight(CGImageRef image);
std::size_t CGImageGetBitsPerComponent(CGImageRef image);
std::size_t CGImageGetBitsPerPixel(CGImageRef image);
std::size_t CGImageGetBytesPerRow(CGImageRef image);
CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image);
bool CGImageGetShouldInterpolate(CGImageRef image);
CGColorRenderingIntent CGImageGetRenderingIntent(CGImageRef image);

namespace velto::platform {

// The decoded pixels, row by row from the top, CGImageGetBytesPerRow bytes a row, four bytes
// (red, green, blue, alpha) a pixel; valid while the image lives. Null for null. For the
// painting of window pictures and for tests.
const UInt8* CGImageGetRGBAPixels(CGImageRef image);

}  // namespace velto::platform
