/*
 * Keeps one shared table of readers by type name, forwards resource requests to them, and finds
 * resource files below one folder. A reader that serves a request may come back here through
 * LocateResourceFileAndCopyURL to turn a name and locale into a URL. The folder must be set before
 * such a lookup can succeed, and mDefaultLocale decides what kDefaultLocaleName means. Readers are
 * held as plain pointers and not deleted here, so whoever registers one has to keep it alive while
 * it is registered.
 */
#include "wizard/resources/resource_manager.h"

#include "platform/cf_string.h"
#include "platform/files.h"

namespace velto {

namespace {

// Names and locales become single path components below the resource folder: anything that
// could name the folder itself, its parent, a deeper path or a strange file is refused.
bool IsPlainFileNameComponent(const std::string& text) {
  if (text.empty() || text == "." || text == "..") return false;
  for (char c : text) {
    // UTF-8 bytes from 0x80 up are negative where char is signed: 0xC3 would be -61, fall below
    // 0x20 and get an accented name refused.
    auto byte = static_cast<unsigned char>(c);
    if (byte == '/' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// A new URL of folder/component, or null.
CFURLRef CopyAppending(CFURLRef folder, const std::string& component, bool isDirectory) {
  CFStringRef text = CFStringCreateWithCString(nullptr, component.c_str(), kCFStringEncodingUTF8);
  if (text == nullptr) return nullptr;
  CFURLRef url = CFURLCreateCopyAppendingPathComponent(nullptr, folder, text, isDirectory);
  CFRelease(text);
  return url;
}

// The URL of folder/[subfolder/]file when an item exists there, else null. A URL that cannot
// be made counts as a missing item.
CFURLRef CopyExistingCandidate(CFURLRef folder, const std::string* subfolder,
                               const std::string& file) {
  // Without a subfolder, base is the caller's own folder reference; with one it is a new URL, and
  // only that one is released below.
  CFURLRef base = subfolder != nullptr ? CopyAppending(folder, *subfolder, true) : folder;
  if (base == nullptr) return nullptr;
  CFURLRef candidate = CopyAppending(base, file, false);
  if (base != folder) CFRelease(base);
  if (candidate == nullptr) return nullptr;
  FSRef ref;
  // An FSRef can be made only for an item that exists, so this is the existence test. On success
  // the candidate's reference passes to the caller.
  if (CFURLGetFSRef(candidate, &ref)) return candidate;
  CFRelease(candidate);
  return nullptr;
}

}  // namespace

U_ResourceManager* U_ResourceManager::_singleton = nullptr;

U_ResourceManager* U_ResourceManager::GetInstance() {
  if (_singleton == nullptr) _singleton = new U_ResourceManager();
  return _singleton;
}

void U_ResourceManager::ReleaseInstance() {
  delete _singleton;
  _singleton = nullptr;
}

U_ResourceManager::~U_ResourceManager() {
  if (mResourceFolderURL != nullptr) CFRelease(mResourceFolderURL);
}

void U_ResourceManager::RegisterResourceReader(const std::string& type, U_ResourceReader* reader) {
  mReaders.emplace(type, reader);
}

U_ResourceReader* U_ResourceManager::UnregisterResourceReader(const std::string& type) {
  auto found = mReaders.find(type);
  if (found == mReaders.end()) return nullptr;
  U_ResourceReader* reader = found->second;
  mReaders.erase(found);
  return reader;
}

void* U_ResourceManager::GetResource(const std::string& type, const std::string& name,
                                     const std::string& locale, U_ResourceUsageHint hint) {
  auto found = mReaders.find(type);
  // The entry itself can be null, because registration does not check the pointer.
  if (found == mReaders.end() || found->second == nullptr) return nullptr;
  return found->second->GetResource(name, locale, hint);
}

void U_ResourceManager::ReleaseResource(const std::string& type, const std::string& name) {
  auto found = mReaders.find(type);
  if (found == mReaders.end() || found->second == nullptr) return;
  found->second->ReleaseResource(name);
}

std::string U_ResourceManager::GetResourceDescription(const std::string& type) {
  auto found = mReaders.find(type);
  if (found == mReaders.end() || found->second == nullptr) return kUnknownResourceTypeDescription;
  return found->second->GetResourceDescription();
}

// Null is accepted and leaves no folder set, after which lookups return null.
void U_ResourceManager::SetVQResourceFolderURL(CFURLRef url) {
  if (url != nullptr) CFRetain(url);
  if (mResourceFolderURL != nullptr) CFRelease(mResourceFolderURL);
  mResourceFolderURL = url;
}

CFURLRef U_ResourceManager::LocateResourceFileAndCopyURL(const std::string& name,
                                                         const std::string& extension,
                                                         const std::string& locale,
                                                         U_ResourceSearchHint hint) {
  const std::string file = name + "." + extension;
  const std::string& effectiveLocale = locale == kDefaultLocaleName ? mDefaultLocale : locale;
  if (mResourceFolderURL == nullptr) return nullptr;
  // Each check catches what the other misses: the name ".." would give the file "...png", which
  // passes as a plain component, and a slash in the extension shows only in the file.
  if (!IsPlainFileNameComponent(name) || !IsPlainFileNameComponent(file)) return nullptr;

  const bool searchesLocale = hint == kResourceSearchLocale ||
                              hint == kResourceSearchLocaleThenFolder ||
                              hint == kResourceSearchLocaleThenEnglishUS;
  const bool searchesFolder =
      hint == kResourceSearchFolder || hint == kResourceSearchLocaleThenFolder;
  // A locale that is no plain folder name ("" or "..") rules out its own folder only: the
  // resource folder's file and the English fall-back do not depend on it.
  if (searchesLocale && IsPlainFileNameComponent(effectiveLocale)) {
    // For "logo", "png" and the locale "de_DE" this tries de_DE/logo.png below the resource
    // folder.
    if (CFURLRef found = CopyExistingCandidate(mResourceFolderURL, &effectiveLocale, file))
      return found;
  }
  if (hint == kResourceSearchLocaleThenEnglishUS) {
    // The en_US folder has just been searched, so a second look would find nothing new.
    if (effectiveLocale == kFallbackLocaleName) return nullptr;
    const std::string fallback = kFallbackLocaleName;
    return CopyExistingCandidate(mResourceFolderURL, &fallback, file);
  }
  if (searchesFolder) return CopyExistingCandidate(mResourceFolderURL, nullptr, file);
  return nullptr;
}

}  // namespace velto
