// Configures the resource manager for the framework in one call (the three readers, the default
// locale and the resource folder "VQResources") and fetches resources by name.
#pragma once

#include <string>

#include "platform/cgimage.h"
#include "wizard/resources/resource_reader.h"
#include "wizard/resources/zdct_res_reader.h"

namespace velto::jep {

inline constexpr const char kResourceTypeExvw[] = "Resource_Type_Exvw";
inline constexpr const char kResourceTypeZdct[] = "Resource_Type_Zdct";
inline constexpr const char kResourceTypeBitmap[] = "Resource_Type_Bitmap";
inline constexpr const char kVQResourcesFolderName[] = "VQResources";

class JEP_ResourceManagerHelper {
 public:
  JEP_ResourceManagerHelper() = delete;

  // The dictionary names the client loads and their file base names. The dictionary reader
  // takes a copy when InitResourceManager creates it, so set the table before that.
  static void SetDictionaryNameTable(ZdctNameTable table);

  // Once until TermResourceManager. A type that already has a reader of someone else's keeps
  // it: the helper's own reader for it is deleted at once and never used.
  static void InitResourceManager(const std::string& locale);
  // Unregisters and deletes the readers the helper registered (a client's reader for one of
  // its types stays the client's), then releases the manager.
  static void TermResourceManager();

  // The folder "VQResources" in the resources of the framework's bundle, else of the main
  // bundle; nothing changes when neither can be found.
  static void SetVQResourceFolder();
  // The folder "VQResources" inside the folder at the POSIX path (UTF-8).
  static void SetVQResourceFolder(std::string path);

  // The layout text, or "" when it is found nowhere.
  static std::string GetTolvDef(const std::string& name);
  static void LoadZstringDct(const std::string& name);
  // Owned by the bitmap reader's cache; null when it cannot be read.
  static CGImageRef GetBitMap(const std::string& name, U_ResourceUsageHint hint);

  static bool IsInited() { return _resourceMgrInited; }

 private:
  static bool _resourceMgrInited;
};

}  // namespace velto::jep
