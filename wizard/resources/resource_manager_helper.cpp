/*
 * Sets up the shared resource manager with readers for layouts, dictionaries and bitmaps, and
 * offers short calls that request each kind in the default locale. The order is
 * SetDictionaryNameTable, InitResourceManager, the requests, then TermResourceManager. A folder
 * given by path belongs after InitResourceManager, which sets the bundle's folder itself.
 * sOwnReaders records which readers the manager accepted, so that teardown deletes those and
 * leaves the others alone.
 */
#include "wizard/resources/resource_manager_helper.h"

#include <array>

#include "generic/jep_logger.h"
#include "platform/cf_bundle.h"
#include "platform/cf_string.h"
#include "platform/cf_url.h"
#include "wizard/resources/bitmap_reader.h"
#include "wizard/resources/exvw_res_reader.h"
#include "wizard/resources/resource_file.h"
#include "wizard/resources/resource_manager.h"

namespace velto::jep {

bool JEP_ResourceManagerHelper::_resourceMgrInited = false;

namespace {

ZdctNameTable sDictionaryNames;

// The helper's own types, in the order they are torn down.
constexpr std::array<const char*, 3> kHelperTypes{kResourceTypeExvw, kResourceTypeZdct,
                                                  kResourceTypeBitmap};
// The reader the helper created and the manager stored, per type (same order); null where the
// manager kept somebody else's.
std::array<U_ResourceReader*, 3> sOwnReaders{};
constexpr std::size_t kZdctReaderIndex = 1;
// ReportUnnamedDictionary casts this slot to ZdctResReader, so a reordered kHelperTypes has to
// fail at compile time rather than lead to a cast of the wrong reader.
static_assert(kHelperTypes[kZdctReaderIndex] == kResourceTypeZdct);

// Registers the reader; answers whether the manager stored it (the first registration of a
// type wins).
bool RegisterOwn(U_ResourceManager* manager, const char* type, U_ResourceReader* reader) {
  // The manager has no query for a type's reader, so taking it out and putting it back shows who
  // holds the type. If a reader X was there first, X comes out, goes back, and the answer is
  // false.
  manager->RegisterResourceReader(type, reader);
  U_ResourceReader* stored = manager->UnregisterResourceReader(type);
  manager->RegisterResourceReader(type, stored);
  return stored == reader;
}

// A new directory URL of folder/VQResources, or null.
CFURLRef CopyVQResourcesURL(CFURLRef folder) {
  CFStringRef component =
      CFStringCreateWithCString(nullptr, kVQResourcesFolderName, kCFStringEncodingUTF8);
  if (component == nullptr) return nullptr;
  CFURLRef url = CFURLCreateCopyAppendingPathComponent(nullptr, folder, component, true);
  CFRelease(component);
  return url;
}

// The dictionary reader looks for no name its table lacks; without this record such a name
// would load nothing and say nothing.
void ReportUnnamedDictionary(const std::string& name) {
  const auto* reader = static_cast<const ZdctResReader*>(sOwnReaders[kZdctReaderIndex]);
  // Says nothing when somebody else's reader serves the dictionaries, as its names are not known
  // here.
  if (reader == nullptr || reader->GetNameTable().count(name) != 0) return;
  JEP_Logger_Log(
      "JEP: LoadZstringDct: the name table has no dictionary \"%s\" "
      "(SetDictionaryNameTable names it before InitResourceManager)\n",
      name.c_str());
}

void SetFolderIn(CFURLRef parent) {
  // Null is accepted, so both callers pass on their URL untested. If no folder URL can be made,
  // the manager keeps the one it had.
  if (parent == nullptr) return;
  resource_file::URLHolder folder(CopyVQResourcesURL(parent));
  if (folder) U_ResourceManager::GetInstance()->SetVQResourceFolderURL(folder.get());
}

}  // namespace

void JEP_ResourceManagerHelper::SetDictionaryNameTable(ZdctNameTable table) {
  sDictionaryNames = std::move(table);
}

void JEP_ResourceManagerHelper::InitResourceManager(const std::string& locale) {
  // A repeated call changes nothing, not even the default locale, until TermResourceManager has
  // run.
  if (_resourceMgrInited) return;
  U_ResourceManager* manager = U_ResourceManager::GetInstance();
  U_ResourceReader* readers[] = {new ExvwResReader(), new ZdctResReader(sDictionaryNames),
                                 new BitMapReader()};
  for (std::size_t i = 0; i < kHelperTypes.size(); ++i) {
    if (RegisterOwn(manager, kHelperTypes[i], readers[i])) {
      sOwnReaders[i] = readers[i];
    } else {
      // The manager did not store this reader, so nothing else would delete it.
      delete readers[i];
      sOwnReaders[i] = nullptr;
    }
  }
  manager->mDefaultLocale = locale;
  SetVQResourceFolder();
  _resourceMgrInited = true;
}

void JEP_ResourceManagerHelper::TermResourceManager() {
  if (!_resourceMgrInited) return;
  U_ResourceManager* manager = U_ResourceManager::GetInstance();
  for (std::size_t i = 0; i < kHelperTypes.size(); ++i) {
    U_ResourceReader* registered = manager->UnregisterResourceReader(kHelperTypes[i]);
    // Somebody else's reader goes back: it stays theirs until the manager is released.
    if (registered != nullptr && registered != sOwnReaders[i]) {
      manager->RegisterResourceReader(kHelperTypes[i], registered);
    }
    // Runs even if the reader is no longer the registered one; where the manager refused it, the
    // slot is null and nothing is deleted.
    delete sOwnReaders[i];
    sOwnReaders[i] = nullptr;
  }
  U_ResourceManager::ReleaseInstance();
  _resourceMgrInited = false;
}

void JEP_ResourceManagerHelper::SetVQResourceFolder() {
  CFStringRef identifier =
      CFStringCreateWithCString(nullptr, kVeltoFrameworkBundleIdentifier, kCFStringEncodingUTF8);
  CFBundleRef bundle =
      identifier != nullptr ? CFBundleGetBundleWithIdentifier(identifier) : nullptr;
  if (identifier != nullptr) CFRelease(identifier);
  // Both lookups are Get functions, so the bundle is not owned and not released, unlike the URL
  // that the Copy function returns.
  if (bundle == nullptr) bundle = CFBundleGetMainBundle();
  if (bundle == nullptr) return;
  resource_file::URLHolder resources(CFBundleCopyResourcesDirectoryURL(bundle));
  SetFolderIn(resources.get());
}

void JEP_ResourceManagerHelper::SetVQResourceFolder(std::string path) {
  CFStringRef text = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
  if (text == nullptr) return;
  resource_file::URLHolder folder(
      CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, true));
  CFRelease(text);
  SetFolderIn(folder.get());
}

std::string JEP_ResourceManagerHelper::GetTolvDef(const std::string& name) {
  void* text = U_ResourceManager::GetInstance()->GetResource(
      kResourceTypeExvw, name, kDefaultLocaleName, kResourceUsageLayout);
  // Copied because ExvwResReader frees its buffer on the next request. A missing layout and an
  // empty one look alike to the caller.
  return text != nullptr ? std::string(static_cast<const char*>(text)) : std::string();
}

void JEP_ResourceManagerHelper::LoadZstringDct(const std::string& name) {
  ReportUnnamedDictionary(name);
  U_ResourceManager::GetInstance()->GetResource(kResourceTypeZdct, name, kDefaultLocaleName,
                                                kResourceUsageDictionary);
}

CGImageRef JEP_ResourceManagerHelper::GetBitMap(const std::string& name, U_ResourceUsageHint hint) {
  // With the helper's own reader the image is borrowed from its cache, so a caller that keeps it
  // beyond TermResourceManager must retain it.
  return static_cast<CGImageRef>(U_ResourceManager::GetInstance()->GetResource(
      kResourceTypeBitmap, name, kDefaultLocaleName, hint));
}

}  // namespace velto::jep
