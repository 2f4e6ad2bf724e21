/*
 * Keeps a URL as one string of escaped text plus offsets marking where scheme, authority, path and
 * suffix meet, and builds the public CFURL calls on top. Incoming strings become UTF-8 and are
 * either checked as URL text or percent-escaped as a file path before an object is made. Derived
 * URLs are made by cutting the old text around its path and joining the pieces, after which the
 * constructor works out the offsets afresh. Escapes are decoded only for file system paths; the
 * other getters hand out escaped text.
 */
#include "cf_string_object.h"
#include "cf_url_object.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

namespace velto::platform {
namespace {

bool IsUnreservedOrPathChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the NUL that ends its list, so without the last test a zero byte would count
  // as allowed.
  return std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr && c != '\0';
}

// Characters that may stand in URL text as given (RFC 3986 without '%', checked apart).
bool IsURLChar(unsigned char c) {
  return IsUnreservedOrPathChar(c) || c == '?' || c == '#' || c == '[' || c == ']';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string EscapePath(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (IsUnreservedOrPathChar(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Gives nullopt for a cut-off or non-hex escape. Decoded bytes are not scanned again, so "%2541"
// yields "%41", not "A".
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = HexValue(text[i + 1]);
    int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

bool ValidURLText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
        return false;
      // Only the '%' is skipped here; its two hex digits pass IsURLChar on the next rounds.
      continue;
    }
    if (!IsURLChar(c)) return false;
  }
  return true;
}

// Returns the index of the ':' that ends the scheme, 6 for "mailto:x". 0 can safely mean "no
// scheme" because a scheme must start with a letter; "a/b:c" also gives 0, since '/' comes before
// the colon.
std::size_t SchemeLength(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == ':') return i;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

bool StringToUTF8(CFStringRef string, std::string& out) {
  const auto* s = CFCast<CFStringObject>(string);
  return s != nullptr && s->ToUTF8(out);
}

}  // namespace

CFURLObject::CFURLObject(std::string text) : text_(std::move(text)) {
  schemeEnd_ = SchemeLength(text_);
  std::size_t at = schemeEnd_ == 0 ? 0 : schemeEnd_ + 1;
  if (text_.compare(at, 2, "//") == 0) {
    hasAuthority_ = true;
    at = text_.find_first_of("/?#", at + 2);
    if (at == std::string::npos) at = text_.size();
  }
  pathStart_ = at;
  pathEnd_ = text_.find_first_of("?#", at);
  if (pathEnd_ == std::string::npos) pathEnd_ = text_.size();
}

CFURLObject::~CFURLObject() {
  CFRelease(string_);
}

CFTypeID CFURLObject::StaticTypeID() {
  static const CFTypeID id = NewCFTypeID();
  return id;
}

bool CFURLObject::Equals(const CFObject& other) const {
  return text_ == static_cast<const CFURLObject&>(other).text_;
}

CFHashCode CFURLObject::Hash() const {
  return std::hash<std::string>{}(text_);
}

std::string_view CFURLObject::Scheme() const {
  return std::string_view(text_).substr(0, schemeEnd_);
}

std::optional<std::string_view> CFURLObject::NetLocation() const {
  if (!hasAuthority_) return std::nullopt;
  std::size_t start = schemeEnd_ + (schemeEnd_ == 0 ? 2 : 3);
  return std::string_view(text_).substr(start, pathStart_ - start);
}

std::string_view CFURLObject::Path() const {
  return std::string_view(text_).substr(pathStart_, pathEnd_ - pathStart_);
}

std::string_view CFURLObject::Suffix() const {
  return std::string_view(text_).substr(pathEnd_);
}

bool CFURLObject::IsFileURL() const {
  std::string_view scheme = Scheme();
  if (scheme.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(scheme[i])) != "file"[i]) return false;
  }
  return true;
}

std::optional<std::string> CFURLObject::FileSystemPath() const {
  if (!IsFileURL()) return std::nullopt;
  std::optional<std::string_view> host = NetLocation();
  if (host && !host->empty() && *host != "localhost") return std::nullopt;
  std::optional<std::string> path = Unescape(Path());
  if (!path || path->empty() || path->find('\0') != std::string::npos) return std::nullopt;
  while (path->size() > 1 && path->back() == '/') path->pop_back();
  return path;
}

CFStringRef CFURLObject::String() const {
  // Built on first use and kept; the object owns this reference and releases it in the destructor.
  if (string_ == nullptr) string_ = MakeStringFromUTF8(text_);
  return string_;
}

CFURLRef MakeFileURL(std::string_view absolutePath, bool isDirectory) {
  std::string text = "file://" + EscapePath(absolutePath);
  if (isDirectory && text.back() != '/') text.push_back('/');
  return new CFURLObject(std::move(text));
}

}  // namespace velto::platform

using velto::platform::CFCast;
using velto::platform::CFURLObject;

CFTypeID CFURLGetTypeID() {
  return CFURLObject::StaticTypeID();
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory) {
  if (buffer == nullptr || bufLen <= 0) return nullptr;
  std::string path(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(bufLen));
  // FileSystemPath refuses a decoded NUL, so such a path could not be read back from the URL.
  if (path.find('\0') != std::string::npos) return nullptr;
  if (path.front() != '/') {
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) return nullptr;
    std::string base = cwd.data();
    // At the root the working directory is already "/", and a second slash would give "//name".
    if (base.back() != '/') base.push_back('/');
    path = base + path;
  }
  return velto::platform::MakeFileURL(path, isDirectory != 0);
}

// An empty string passes the conversion but ends as null, because the call below refuses a zero
// length.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory) {
  std::string path;
  if (pathStyle != kCFURLPOSIXPathStyle || !velto::platform::StringToUTF8(filePath, path))
    return nullptr;
  return CFURLCreateFromFileSystemRepresentation(alloc, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), isDirectory);
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef urlString, CFURLRef baseURL) {
  std::string text;
  if (!velto::platform::StringToUTF8(urlString, text) || text.empty() ||
      !velto::platform::ValidURLText(text))
    return nullptr;
  // Text with its own scheme is complete, so the base is neither needed nor looked at.
  if (velto::platform::SchemeLength(text) != 0) return new CFURLObject(std::move(text));
  const auto* base = CFCast<CFURLObject>(baseURL);
  if (base == nullptr || base->Scheme().empty()) return nullptr;
  // A relative reference: an absolute path replaces the base's path, anything else replaces
  // the base's last component.
  std::string_view basePath = base->Path();
  std::string prefix =
      base->Text().substr(0, base->Text().size() - basePath.size() - base->Suffix().size());
  if (text.front() == '/') return new CFURLObject(prefix + text);
  std::size_t slash = basePath.rfind('/');
  std::string dir =
      slash == std::string_view::npos ? "/" : std::string(basePath.substr(0, slash + 1));
  return new CFURLObject(prefix + dir + text);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory) {
  const auto* u = CFCast<CFURLObject>(url);
  std::string component;
  if (u == nullptr || !velto::platform::StringToUTF8(pathComponent, component)) return nullptr;
  std::string_view path = u->Path();
  std::string text = u->Text().substr(0, u->Text().size() - path.size() - u->Suffix().size());
  text += path;
  // Adds a separator only where the path lacks one; an empty component leaves the path as it is,
  // apart from the directory slash below.
  if (text.back() != '/' && !component.empty()) text.push_back('/');
  text += velto::platform::EscapePath(component);
  if (isDirectory && text.back() != '/') text.push_back('/');
  text += u->Suffix();
  return new CFURLObject(std::move(text));
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
  const auto* u = CFCast<CFURLObject>(url);
  if (u == nullptr) return nullptr;
  std::string_view path = u->Path();
  std::string prefix = u->Text().substr(0, u->Text().size() - path.size() - u->Suffix().size());
  // Trailing slashes are ignored when looking for the last component: "/a/b/" is trimmed to "/a/b"
  // and yields "/a/". The loop stops at one character, so the root stays "/".
  std::string_view trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  std::size_t slash = trimmed.rfind('/');
  std::string_view parent = slash == std::string_view::npos ? "/" : trimmed.substr(0, slash + 1);
  return new CFURLObject(prefix + std::string(parent) + std::string(u->Suffix()));
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
  const auto* u = CFCast<CFURLObject>(url);
  if (u == nullptr || buffer == nullptr || maxBufLen <= 0) return false;
  std::optional<std::string> path = u->FileSystemPath();
  // The extra byte is for the ending NUL: "/tmp" needs a buffer of 5. A smaller one fails with
  // nothing written.
  if (!path || path->size() + 1 > static_cast<std::size_t>(maxBufLen)) return false;
  std::memcpy(buffer, path->c_str(), path->size() + 1);
  return true;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle) {
  const auto* u = CFCast<CFURLObject>(url);
  if (u == nullptr || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  std::optional<std::string> path = u->FileSystemPath();
  // Null when the decoded bytes are not strict UTF-8, for example after "%FF";
  // CFURLGetFileSystemRepresentation still delivers those bytes.
  return path ? velto::platform::MakeStringFromUTF8(*path) : nullptr;
}

// Returns the string the URL itself holds, so the caller must not release it, unlike the results
// of the Copy calls.
CFStringRef CFURLGetString(CFURLRef url) {
  const auto* u = CFCast<CFURLObject>(url);
  return u != nullptr ? u->String() : nullptr;
}

CFStringRef CFURLCopyScheme(CFURLRef url) {
  const auto* u = CFCast<CFURLObject>(url);
  if (u == nullptr || u->Scheme().empty()) return nullptr;
  return velto::platform::MakeStringFromUTF8(u->Scheme());
}

CFStringRef CFURLCopyNetLocation(CFURLRef url) {
  const auto* u = CFCast<CFURLObject>(url);
  if (u == nullptr) return nullptr;
  std::optional<std::string_view> location = u->NetLocation();
  return location && !location->empty() ? velto::platform::MakeStringFromUTF8(*location) : nullptr;
}

CFStringRef CFURLCopyPath(CFURLRef url) {
  const auto* u = CFCast<CFURLObject>(url);
  if (u == nullptr) return nullptr;
  return velto::platform::MakeStringFromUTF8(u->Path());
}

Boolean CFURLCanBeDecomposed(CFURLRef url) {
  const auto* u = CFCast<CFURLObject>(url);
  if (u == nullptr) return false;
  // "mailto:x" has neither an authority nor a leading '/', so it cannot be decomposed.
  return u->NetLocation().has_value() || (!u->Path().empty() && u->Path().front() == '/');
}

Boolean CFURLHasDirectoryPath(CFURLRef url) {
  const auto* u = CFCast<CFURLObject>(url);
  return u != nullptr && !u->Path().empty() && u->Path().back() == '/';
}
