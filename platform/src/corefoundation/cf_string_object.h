// The object behind CFStringRef, for the platform's own areas (URLs, bundles) that read or
// build strings without going through the public calls.
#pragma once

#include "platform/cf_object.h"
#include "platform/cf_string.h"

#include <string>
#include <string_view>
#include <vector>

namespace velto::platform {

class CFStringObject final : public CFObject {
 public:
  // An immutable or mutable string owning a copy of the units.
  CFStringObject(std::vector<UniChar> units, bool isMutable, CFIndex maxLength = 0);
  // An immutable string over the caller's buffer; freed with free() when freeWhenDone.
  CFStringObject(const UniChar* units, CFIndex length, bool freeWhenDone);
  ~CFStringObject() override;

  static CFTypeID StaticTypeID();
  CFTypeID TypeID() const override { return StaticTypeID(); }
  bool Equals(const CFObject& other) const override;
  CFHashCode Hash() const override;

  const UniChar* Units() const { return borrowed_ != nullptr ? borrowed_ : owned_.data(); }
  CFIndex Length() const;
  bool IsMutable() const { return isMutable_; }
  CFIndex MaxLength() const { return maxLength_; }

  // Editing, for mutable strings only; the caller checks bounds.
  bool Replace(CFIndex location, CFIndex length, const UniChar* units, CFIndex count);

  // The string as UTF-8, or false when it holds an unpaired surrogate.
  bool ToUTF8(std::string& out) const;
  // The cached 8-bit form for CFStringGetCStringPtr (immutable strings only).
  const char* CachedCString(CFStringEncoding encoding) const;

 private:
  std::vector<UniChar> owned_;
  const UniChar* borrowed_ = nullptr;
  CFIndex borrowedLength_ = 0;
  bool freeWhenDone_ = false;
  bool isMutable_ = false;
  CFIndex maxLength_ = 0;
  mutable std::string cache_;
  mutable CFStringEncoding cacheEncoding_ = kCFStringEncodingInvalidId;
};

// A new string from UTF-8 text, or null when the text is not strict UTF-8.
CFStringRef MakeStringFromUTF8(std::string_view utf8);

}  // namespace velto::platform
