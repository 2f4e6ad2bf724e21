// The object behind CFURLRef, for the platform areas that take URLs apart (files, launching).
#pragma once

#include "platform/cf_object.h"
#include "platform/cf_url.h"

#include <optional>
#include <string>
#include <string_view>

namespace velto::platform {

class CFURLObject final : public CFObject {
 public:
  explicit CFURLObject(std::string text);
  ~CFURLObject() override;

  static CFTypeID StaticTypeID();
  CFTypeID TypeID() const override { return StaticTypeID(); }
  bool Equals(const CFObject& other) const override;
  CFHashCode Hash() const override;

  const std::string& Text() const { return text_; }
  std::string_view Scheme() const;  // empty when there is none
  std::optional<std::string_view> NetLocation() const;
  std::string_view Path() const;    // escaped
  std::string_view Suffix() const;  // "?query#fragment", escaped
  bool IsFileURL() const;
  // The decoded POSIX path of a file URL; nullopt when it is none or holds an escaped NUL.
  std::optional<std::string> FileSystemPath() const;
  CFStringRef String() const;

 private:
  std::string text_;
  std::size_t schemeEnd_ = 0;  // index of ':' or 0 when no scheme
  std::size_t pathStart_ = 0;
  std::size_t pathEnd_ = 0;
  bool hasAuthority_ = false;
  mutable CFStringRef string_ = nullptr;
};

// A file URL for an absolute POSIX path (UTF-8).
CFURLRef MakeFileURL(std::string_view absolutePath, bool isDirectory);

}  // namespace velto::platform
