/*
 * Keeps a process-wide registry of bundles and turns a bundle with a name, type and subfolder into
 * a file URL. Lookups go through the registry's identifier map or its main pointer. The resource
 * calls then work out the bundle's directory: an explicit override, the executable's folder for
 * the main bundle, or the framework's resources. That is done on each call, so a changed override
 * also applies to refs handed out earlier. The registry keeps its bundles for the whole process,
 * which is why the Get calls return them unretained.
 */
#include "platform/cf_bundle.h"
#include "cf_string_object.h"
#include "cf_url_object.h"
#include "platform/testing/bundle_testing.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto::platform {

class CFBundleObject final : public CFObject {
 public:
  CFBundleObject(std::string identifier, std::optional<std::string> resources)
      : identifier_(std::move(identifier)), resources_(std::move(resources)) {
    // The registry owns the object through a unique_ptr, so client retains and releases must not
    // decide its lifetime.
    MakeImmortal();
    // Made once and owned by the bundle, so Identifier() can hand it out without a retain. An
    // empty identifier, as the main bundle has, gives a null string.
    identifierString_ = identifier_.empty() ? nullptr : MakeStringFromUTF8(identifier_);
  }
  ~CFBundleObject() override { CFRelease(identifierString_); }

  static CFTypeID StaticTypeID() {
    static const CFTypeID id = NewCFTypeID();
    return id;
  }
  CFTypeID TypeID() const override { return StaticTypeID(); }

  CFStringRef Identifier() const { return identifierString_; }
  // The directory, or nullopt for the framework's bundle to use its normal one.
  const std::optional<std::string>& Resources() const { return resources_; }
  void SetResources(std::optional<std::string> resources) { resources_ = std::move(resources); }

 private:
  std::string identifier_;
  CFStringRef identifierString_ = nullptr;
  std::optional<std::string> resources_;
};

namespace {

struct BundleRegistry {
  // These pointers do not own; the objects belong to the vector below, so erasing an entry here
  // leaves its bundle alive.
  std::map<std::string, CFBundleObject*> byIdentifier;
  CFBundleObject* main = nullptr;
  // Bundles handed out stay valid for the process even when they are unregistered.
  std::vector<std::unique_ptr<CFBundleObject>> all;
};

CFBundleObject* NewBundle(BundleRegistry& registry, std::string identifier,
                          std::optional<std::string> resources) {
  registry.all.push_back(std::make_unique<CFBundleObject>(std::move(identifier), resources));
  return registry.all.back().get();
}

// Also used for a reset: it makes a new framework bundle and a new main bundle, while the earlier
// ones stay in the vector for clients still holding them.
void InstallDefaults(BundleRegistry& registry) {
  registry.byIdentifier.clear();
  registry.byIdentifier[kVeltoFrameworkBundleIdentifier] =
      NewBundle(registry, kVeltoFrameworkBundleIdentifier, std::nullopt);
  registry.main = NewBundle(registry, "", std::nullopt);
}

BundleRegistry& Registry() {
  // Allocated once and never deleted, so bundles remain usable even while static objects are being
  // destroyed at exit.
  static BundleRegistry* registry = [] {
    auto* r = new BundleRegistry();
    InstallDefaults(*r);
    return r;
  }();
  return *registry;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The canonical path, or "" when there is none.
std::string RealPath(const char* path) {
  // Given a null buffer, realpath allocates the result, which has to be freed here after the copy.
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// An installed libvelto finds its resources from its own place in the prefix, wherever the
// prefix was moved; a library in the build tree, or objects linked into a program, have no
// such folder beside them and keep the source tree's.
std::string InstalledResourcesDirectory() {
  Dl_info info{};
  // The address of this very function makes dladdr name the library or program that contains this
  // code.
  if (dladdr(reinterpret_cast<void*>(&InstalledResourcesDirectory), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  const std::string library = RealPath(info.dli_fname);
  const std::size_t slash = library.rfind('/');
  // Nine characters, dot included, are compared: "libvelto.so.1" passes, while a program or
  // "libveltotest.so" does not and yields an empty result.
  if (slash == std::string::npos || library.compare(slash + 1, 9, "libvelto.") != 0) return {};
  const std::string candidate = library.substr(0, slash) + "/" + VELTO_RESOURCES_FROM_LIBRARY;
  // Resolving the joined path removes any ".." steps and links, and gives an empty string when the
  // folder does not exist.
  const std::string directory = RealPath(candidate.c_str());
  return !directory.empty() && IsDirectory(directory) ? directory : std::string();
}

std::string FrameworkResourcesDirectory() {
  // The environment is read on each call and wins over the rest when it is not empty. The
  // installed folder is searched for only once, since the library does not move while loaded; the
  // built-in directory comes last.
  const char* fromEnvironment = std::getenv("VELTO_RESOURCES_DIR");
  if (fromEnvironment != nullptr && fromEnvironment[0] != '\0') return fromEnvironment;
  static const std::string installed = InstalledResourcesDirectory();
  if (!installed.empty()) return installed;
  return VELTO_DEFAULT_RESOURCES_DIR;
}

std::string ExecutableDirectory() {
  std::vector<char> path(4096);
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "/";
  // readlink does not end its result with a null character, so the string is built from the
  // returned length.
  std::string text(path.data(), static_cast<std::size_t>(length));
  std::size_t slash = text.rfind('/');
  // "/usr/bin/app" gives "/usr/bin". For "/app" the slash is at 0 and cutting there would leave an
  // empty string, so the root is returned.
  return slash == 0 || slash == std::string::npos ? "/" : text.substr(0, slash);
}

std::string ResourcesDirectoryOf(const CFBundleObject& bundle) {
  if (bundle.Resources()) return *bundle.Resources();
  if (&bundle == Registry().main) return ExecutableDirectory();
  return FrameworkResourcesDirectory();
}

bool AppendUTF8(CFStringRef string, std::string& out) {
  const auto* s = CFCast<CFStringObject>(string);
  // Converting into a separate string first leaves the caller's path unchanged when the conversion
  // fails.
  std::string text;
  if (s == nullptr || !s->ToUTF8(text)) return false;
  out += text;
  return true;
}

}  // namespace

namespace testing {

void RegisterBundle(const std::string& identifier, const std::string& resourcesDirectory) {
  BundleRegistry& registry = Registry();
  auto found = registry.byIdentifier.find(identifier);
  if (found != registry.byIdentifier.end()) {
    // A known identifier keeps its object and just gets the new directory, so refs already held by
    // clients follow the change.
    found->second->SetResources(resourcesDirectory);
  } else {
    registry.byIdentifier[identifier] = NewBundle(registry, identifier, resourcesDirectory);
  }
}

void UnregisterBundle(const std::string& identifier) {
  // Only the lookup by identifier ends; registering the same identifier later creates a different
  // object.
  Registry().byIdentifier.erase(identifier);
}

void SetMainBundleResourcesDirectory(const std::string& resourcesDirectory) {
  Registry().main->SetResources(resourcesDirectory);
}

void ResetBundles() {
  InstallDefaults(Registry());
}

}  // namespace testing
}  // namespace velto::platform

using velto::platform::CFBundleObject;
using velto::platform::CFCast;

CFTypeID CFBundleGetTypeID() {
  return CFBundleObject::StaticTypeID();
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
  std::string identifier;
  if (!velto::platform::AppendUTF8(bundleID, identifier)) return nullptr;
  auto& registry = velto::platform::Registry().byIdentifier;
  auto found = registry.find(identifier);
  return found != registry.end() ? found->second : nullptr;
}

CFBundleRef CFBundleGetMainBundle() {
  return velto::platform::Registry().main;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
  const auto* b = CFCast<CFBundleObject>(bundle);
  return b != nullptr ? b->Identifier() : nullptr;
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) {
  const auto* b = CFCast<CFBundleObject>(bundle);
  if (b == nullptr) return nullptr;
  std::string directory = velto::platform::ResourcesDirectoryOf(*b);
  // Only absolute paths become URLs, so a relative directory from an override or the environment
  // gives null.
  if (directory.empty() || directory.front() != '/') return nullptr;
  return velto::platform::MakeFileURL(directory, true);
}

// Joins directory, subfolder, name and type: "/app", "en", "menu" and "xml" give
// "/app/en/menu.xml". An empty or null subfolder or type is left out together with its separator,
// and a string that can't be converted ends the search with null.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName) {
  const auto* b = CFCast<CFBundleObject>(bundle);
  if (b == nullptr || resourceName == nullptr) return nullptr;
  std::string path = velto::platform::ResourcesDirectoryOf(*b);
  if (subDirName != nullptr && CFStringGetLength(subDirName) > 0) {
    path += '/';
    if (!velto::platform::AppendUTF8(subDirName, path)) return nullptr;
  }
  path += '/';
  if (!velto::platform::AppendUTF8(resourceName, path)) return nullptr;
  if (resourceType != nullptr && CFStringGetLength(resourceType) > 0) {
    path += '.';
    if (!velto::platform::AppendUTF8(resourceType, path)) return nullptr;
  }
  struct stat info {};
  // The path has at least the slash added above, so front() is valid. The result must be an
  // existing regular file; a folder of that name gives null.
  if (path.front() != '/' || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return nullptr;
  return velto::platform::MakeFileURL(path, false);
}
