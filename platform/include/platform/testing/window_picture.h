// A picture of a window for people to look at: the content and its visible controls painted
// in a plain theme with cairo.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::platform::testing {

// errInvalidWindowRef for a window that is gone, ioErr when the file cannot be written.
OSStatus WriteWindowPNG(WindowRef window, const std::string& path);

// The window's content as the screen shows it at scale 1, without a title bar, for tests that
// look at pixels. Empty for a window that is gone.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row from the top left

  // 0 outside the picture.
  uint32_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? rgb[size_t(y) * size_t(width) + size_t(x)]
                                                       : 0;
  }
};
WindowPixels PaintWindowPixels(WindowRef window);

}  // namespace velto::platform::testing
