// The process-wide registry of resource readers by type name, with the resource folder (one
// subfolder per locale) and the default locale by which resource files are located.
#pragma once

#include <map>
#include <string>

#include "platform/cf_url.h"
#include "wizard/resources/resource_reader.h"

namespace velto {

// The locale text that stands for the manager's default locale.
inline constexpr const char kDefaultLocaleName[] = "default_locale";
// The locale folder searched last by kResourceSearchLocaleThenEnglishUS.
inline constexpr const char kFallbackLocaleName[] = "en_US";
inline constexpr const char kUnknownResourceTypeDescription[] = "Unknown Resource Type";

class U_ResourceManager {
 public:
  // Creates the instance on first use.
  static U_ResourceManager* GetInstance();
  // Deletes the instance (none of its readers); the next GetInstance makes a new, empty one.
  static void ReleaseInstance();

  U_ResourceManager(const U_ResourceManager&) = delete;
  U_ResourceManager& operator=(const U_ResourceManager&) = delete;
  virtual ~U_ResourceManager();

  // The first registration of a type wins; a later reader for it is not stored and stays the
  // caller's.
  void RegisterResourceReader(const std::string& type, U_ResourceReader* reader);
  // The reader that was registered, for the caller to delete; null when there was none.
  U_ResourceReader* UnregisterResourceReader(const std::string& type);

  // These go to the reader registered for `type`: null, nothing, or
  // kUnknownResourceTypeDescription when there is none.
  void* GetResource(const std::string& type, const std::string& name, const std::string& locale,
                    U_ResourceUsageHint hint);
  void ReleaseResource(const std::string& type, const std::string& name);
  std::string GetResourceDescription(const std::string& type);

  // Retains the new URL before releasing the old one, so setting the stored URL again is safe.
  void SetVQResourceFolderURL(CFURLRef url);
  // No retain for the caller.
  CFURLRef GetVQResourceFolderURL() const { return mResourceFolderURL; }

  // The URL of the first existing candidate of `hint`'s search order for name.extension, which
  // the caller releases; null when none exists, no folder is set, or the name or the locale
  // used is no plain file-name component (so no lookup reaches outside the folder).
  CFURLRef LocateResourceFileAndCopyURL(const std::string& name, const std::string& extension,
                                        const std::string& locale, U_ResourceSearchHint hint);

 private:
  U_ResourceManager() = default;

  std::map<std::string, U_ResourceReader*> mReaders;

 public:
  std::string mDefaultLocale;

 private:
  CFURLRef mResourceFolderURL = nullptr;

  static U_ResourceManager* _singleton;
};

}  // namespace velto
