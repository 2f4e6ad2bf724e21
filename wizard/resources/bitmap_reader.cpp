/*
 * Loads PNG files by name into a map that owns one reference per image. GetResource hands out that
 * same pointer, so after ReleaseResource or the reader's end it is no longer valid for a caller
 * that took no reference of its own.
 */
#include "wizard/resources/bitmap_reader.h"

#include "wizard/resources/resource_file.h"
#include "wizard/resources/resource_manager.h"

namespace velto {

BitMapReader::~BitMapReader() {
  for (auto& [name, image] : fImages) CGImageRelease(image);
}

void* BitMapReader::GetResource(const std::string& name, const std::string&, U_ResourceUsageHint) {
  auto found = fImages.find(name);
  if (found != fImages.end()) return const_cast<void*>(static_cast<const void*>(found->second));
  // A failure is not stored, so the next request for the name tries the file again.
  CGImageRef image = LoadImagePNG(name);
  if (image == nullptr) return nullptr;
  fImages.emplace(name, image);
  return const_cast<void*>(static_cast<const void*>(image));
}

void BitMapReader::ReleaseResource(const std::string& name) {
  auto found = fImages.find(name);
  if (found == fImages.end()) return;
  CGImageRelease(found->second);
  fImages.erase(found);
}

CGImageRef BitMapReader::LoadImagePNG(const std::string& name) {
  resource_file::URLHolder url =
      resource_file::Locate(name, "png", kDefaultLocaleName, kResourceSearchLocaleThenFolder);
  if (!url) return nullptr;
  CGDataProviderRef provider = CGDataProviderCreateWithURL(url.get());
  if (provider == nullptr) return nullptr;
  CGImageRef image =
      CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault);
  // The image holds its own reference to the provider.
  CGDataProviderRelease(provider);
  return image;
}

}  // namespace velto
