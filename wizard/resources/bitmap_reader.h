// Reads PNG images from the default locale's folder, else from the resource folder itself, and
// keeps each one until it is released by name.
#pragma once

#include <map>
#include <string>

#include "platform/cgimage.h"
#include "wizard/resources/resource_reader.h"

namespace velto {

inline constexpr const char kBitmapResourceDescription[] = "Bitmap Resource";

class BitMapReader : public U_ResourceReader {
 public:
  BitMapReader() = default;
  BitMapReader(const BitMapReader&) = delete;
  BitMapReader& operator=(const BitMapReader&) = delete;
  // Releases every image still cached.
  ~BitMapReader() override;

  // The cached image of `name` (a CGImageRef), read once; the caller gets no reference of its
  // own: the image stays valid until ReleaseResource(name). Null when it cannot be read.
  void* GetResource(const std::string& name, const std::string& locale,
                    U_ResourceUsageHint hint) override;
  void ReleaseResource(const std::string& name) override;
  std::string GetResourceDescription() override { return kBitmapResourceDescription; }

  // A new image (one reference) of name.png, or null.
  CGImageRef LoadImagePNG(const std::string& name);

 private:
  std::map<std::string, CGImageRef> fImages;
};

}  // namespace velto
