/*
 * Checks U_ResourceManager in two roles: handing requests to the reader registered for a type, and
 * finding files below a resource folder. The manager is a single shared instance, so the fixture
 * fetches it after building a temporary folder tree and releases it after each test. Readers made
 * here record their calls, which shows what the manager passed on. File lookups go through Locate,
 * which turns the returned URL into a path relative to the folder, so a test can compare plain
 * text and notice a result from outside.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cf_string.h"
#include "platform/cf_url.h"
#include "wizard/resources/resource_manager.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Writes each request down as text and returns itself as the resource, so a test can tell from the
// pointer alone which reader answered.
class RecordingReader : public U_ResourceReader {
 public:
  explicit RecordingReader(std::string description) : mDescription(std::move(description)) {}
  void* GetResource(const std::string& name, const std::string& locale,
                    U_ResourceUsageHint hint) override {
    // The hint is recorded as its number, so a dictionary request for "name" in de_DE reads "get
    // name de_DE 1".
    calls.push_back("get " + name + " " + locale + " " + std::to_string(hint));
    return this;
  }
  void ReleaseResource(const std::string& name) override { calls.push_back("release " + name); }
  std::string GetResourceDescription() override { return mDescription; }

  std::vector<std::string> calls;

 private:
  std::string mDescription;
};

// Overrides the description alone, so fetching and releasing run the versions of the base class.
class DescriptionOnlyReader : public U_ResourceReader {
 public:
  std::string GetResourceDescription() override { return "plain"; }
};

// The caller owns the returned URL and must release it. The text can be released at once because
// the URL does not depend on the caller's reference to it.
CFURLRef DirectoryURL(const fs::path& path) {
  CFStringRef text = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, true);
  CFRelease(text);
  return url;
}

// Falls back to a text that can never be an absolute path, so a failed conversion shows up as a
// mismatch in the comparison.
std::string PathOf(CFURLRef url) {
  char buffer[4096];
  if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer),
                                        sizeof(buffer)))
    return "<no path>";
  return buffer;
}

class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/velto-resources-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root / "VQResources";
    // The spread decides the search results: a is in de_DE and at the top, b only in en_US, c only
    // at the top, d only in ja_JP, and e in de_DE and en_US.
    for (const char* file : {"de_DE/a.exv", "a.exv", "en_US/b.zdct", "c.zdct", "ja_JP/d.png",
                             "de_DE/e.zdct", "en_US/e.zdct"}) {
      Touch(folder / file);
    }
    // These two lie beside the resource folder, not in it, so finding either one means that a
    // lookup climbed out.
    Touch(root / "secret.exv");
    Touch(root / "secret" / "x.exv");
    manager = U_ResourceManager::GetInstance();
  }

  void TearDown() override {
    U_ResourceManager::ReleaseInstance();
    fs::remove_all(root);
  }

  static void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }

  // Drops its own reference right after the call, which works because the manager retains the URL
  // it is given.
  void UseFolder() {
    CFURLRef url = DirectoryURL(folder);
    manager->SetVQResourceFolderURL(url);
    CFRelease(url);
  }

  // The located file relative to the resource folder, or "" when nothing was found.
  std::string Locate(const std::string& name, const std::string& extension,
                     const std::string& locale, int hint) {
    // The hint arrives as a plain int so that tests can also pass values such as -1 or 7 that name
    // no search order.
    CFURLRef url = manager->LocateResourceFileAndCopyURL(name, extension, locale,
                                                         static_cast<U_ResourceSearchHint>(hint));
    if (url == nullptr) return "";
    // A copied URL belongs to the caller, so exactly one reference may exist, and it is released
    // below.
    EXPECT_EQ(CFGetRetainCount(url), 1);
    std::string path = PathOf(url);
    CFRelease(url);
    // The temporary directory may be reached through a symbolic link, so the prefix is resolved
    // first. The closing slash keeps a sibling folder whose name merely starts the same from
    // matching.
    std::string prefix = fs::canonical(folder).string() + "/";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" test.
    if (path.rfind(prefix, 0) != 0) return "outside: " + path;
    return path.substr(prefix.size());
  }

  fs::path root;
  fs::path folder;
  U_ResourceManager* manager = nullptr;
};

TEST_F(ResourceManagerTest, TheInstanceLivesUntilReleasedAndComesBackEmpty) {
  EXPECT_EQ(U_ResourceManager::GetInstance(), manager);
  RecordingReader reader("r");
  manager->RegisterResourceReader("T", &reader);
  manager->mDefaultLocale = "de_DE";
  UseFolder();
  U_ResourceManager::ReleaseInstance();
  U_ResourceManager::ReleaseInstance();  // none left: nothing happens

  // The old pointer is dead after the release, so the fixture's member has to be refreshed before
  // it is used again.
  manager = U_ResourceManager::GetInstance();
  EXPECT_EQ(manager->GetResource("T", "n", "l", kResourceUsageLayout), nullptr);
  EXPECT_EQ(manager->mDefaultLocale, "");
  EXPECT_EQ(manager->GetVQResourceFolderURL(), nullptr);
  // The reader lives on the stack and was still registered at the release, so the manager must let
  // go of it without calling or deleting it.
  EXPECT_TRUE(reader.calls.empty());
}

TEST_F(ResourceManagerTest, TheFirstReaderOfATypeWinsAndIsTheOneUnregistered) {
  RecordingReader first("first");
  RecordingReader second("second");
  manager->RegisterResourceReader("Type", &first);
  // A second registration for a taken type is dropped, not queued: once the first reader is
  // unregistered below, the type has no reader at all.
  manager->RegisterResourceReader("Type", &second);

  EXPECT_EQ(manager->GetResource("Type", "name", "de_DE", kResourceUsageDictionary), &first);
  EXPECT_EQ(manager->GetResourceDescription("Type"), "first");
  manager->ReleaseResource("Type", "name");
  EXPECT_EQ(first.calls, (std::vector<std::string>{"get name de_DE 1", "release name"}));
  EXPECT_TRUE(second.calls.empty());

  EXPECT_EQ(manager->UnregisterResourceReader("Type"), &first);
  EXPECT_EQ(manager->UnregisterResourceReader("Type"), nullptr);
  EXPECT_EQ(manager->GetResource("Type", "name", "de_DE", kResourceUsageLayout), nullptr);
}

TEST_F(ResourceManagerTest, RequestsPassTheirArgumentsUnchanged) {
  RecordingReader reader("r");
  manager->RegisterResourceReader("Resource_Type_Bitmap", &reader);
  // The word "default_locale" reaches the reader as it stands. It is replaced by mDefaultLocale
  // only in file lookups.
  manager->GetResource("Resource_Type_Bitmap", "logo", "default_locale",
                       static_cast<U_ResourceUsageHint>(42));
  EXPECT_EQ(reader.calls, std::vector<std::string>{"get logo default_locale 42"});
}

TEST_F(ResourceManagerTest, UnknownTypesAnswerNothing) {
  RecordingReader reader("r");
  manager->RegisterResourceReader("Known", &reader);
  EXPECT_EQ(manager->UnregisterResourceReader("Never"), nullptr);
  EXPECT_EQ(manager->GetResource("Never", "n", "en_US", kResourceUsageLayout), nullptr);
  manager->ReleaseResource("Never", "n");
  EXPECT_EQ(manager->GetResourceDescription("Never"), "Unknown Resource Type");
  // Type names are compared with case, so "known" does not find "Known".
  EXPECT_EQ(manager->GetResourceDescription("known"), "Unknown Resource Type");
  EXPECT_TRUE(reader.calls.empty());
}

TEST_F(ResourceManagerTest, TheReaderDefaultsFindAndReleaseNothing) {
  DescriptionOnlyReader reader;
  manager->RegisterResourceReader("Plain", &reader);
  EXPECT_EQ(manager->GetResource("Plain", "a", "en_US", kResourceUsageLayout), nullptr);
  manager->ReleaseResource("Plain", "a");
  EXPECT_EQ(manager->GetResourceDescription("Plain"), "plain");
}

TEST_F(ResourceManagerTest, TheFolderURLHoldsOneRetainOfItsOwn) {
  CFURLRef first = DirectoryURL(folder);
  CFURLRef second = DirectoryURL(root);
  manager->SetVQResourceFolderURL(first);
  EXPECT_EQ(manager->GetVQResourceFolderURL(), first);
  // One reference is the test's and one the manager's. The getter just above added none.
  EXPECT_EQ(CFGetRetainCount(first), 2);
  // A setter that released the old URL before retaining the new one could destroy it here if it
  // held the last reference.
  manager->SetVQResourceFolderURL(first);  // the same URL again stays valid
  EXPECT_EQ(CFGetRetainCount(first), 2);
  manager->SetVQResourceFolderURL(second);
  EXPECT_EQ(CFGetRetainCount(first), 1);
  EXPECT_EQ(CFGetRetainCount(second), 2);
  manager->SetVQResourceFolderURL(nullptr);
  EXPECT_EQ(CFGetRetainCount(second), 1);
  manager->SetVQResourceFolderURL(second);
  U_ResourceManager::ReleaseInstance();
  EXPECT_EQ(CFGetRetainCount(second), 1);
  CFRelease(first);
  CFRelease(second);
  manager = U_ResourceManager::GetInstance();
}

TEST_F(ResourceManagerTest, WithoutAFolderNothingIsFound) {
  // Hints 2 and 0 would both find an a.exv once the folder is set, so the empty answers come from
  // the missing folder alone.
  EXPECT_EQ(Locate("a", "exv", "de_DE", 2), "");
  EXPECT_EQ(Locate("a", "exv", "de_DE", 0), "");
}

struct SearchCase {
  const char* name;
  const char* extension;
  const char* locale;
  int hint;
  const char* found;  // relative to the resource folder; "" for nothing
};

TEST_F(ResourceManagerTest, EverySearchHintTriesItsCandidatesInOrder) {
  UseFolder();
  manager->mDefaultLocale = "ja_JP";
  // Hint 0 looks only in the folder itself, 1 only in the locale folder, 2 in the locale folder
  // and then the folder itself, 3 in the locale folder and then en_US. For e.zdct in fr_FR with
  // hint 3, there is no fr_FR folder, so en_US/e.zdct is found.
  const SearchCase cases[] = {
      // the locale folder first, then the folder itself
      {"a", "exv", "de_DE", 2, "de_DE/a.exv"},
      {"a", "exv", "fr_FR", 2, "a.exv"},
      {"a", "exv", "fr_FR", 1, ""},
      {"a", "exv", "de_DE", 1, "de_DE/a.exv"},
      {"a", "exv", "de_DE", 0, "a.exv"},
      {"a", "exv", "de_DE", 3, "de_DE/a.exv"},
      {"a", "exv", "fr_FR", 3, ""},
      // the locale folder first, then "en_US"
      {"b", "zdct", "de_DE", 3, "en_US/b.zdct"},
      {"b", "zdct", "en_US", 3, "en_US/b.zdct"},
      {"b", "zdct", "de_DE", 2, ""},
      {"b", "zdct", "de_DE", 0, ""},
      {"e", "zdct", "de_DE", 3, "de_DE/e.zdct"},
      {"e", "zdct", "fr_FR", 3, "en_US/e.zdct"},
      // only in the folder itself: never a candidate of hint 3
      {"c", "zdct", "de_DE", 3, ""},
      {"c", "zdct", "en_US", 3, ""},
      {"c", "zdct", "de_DE", 2, "c.zdct"},
      {"c", "zdct", "de_DE", 0, "c.zdct"},
      {"c", "zdct", "de_DE", 1, ""},
      // the default locale
      {"d", "png", "default_locale", 2, "ja_JP/d.png"},
      {"d", "png", "default_locale", 1, "ja_JP/d.png"},
      {"d", "png", "de_DE", 2, ""},
      {"a", "exv", "default_locale", 2, "a.exv"},
      // the extension is part of the name
      {"a", "zdct", "de_DE", 2, ""},
      {"de_DE", "exv", "fr_FR", 2, ""},
      // unknown hints
      {"a", "exv", "de_DE", 4, ""},
      {"a", "exv", "de_DE", 7, ""},
      {"a", "exv", "de_DE", -1, ""},
  };
  for (const SearchCase& c : cases) {
    EXPECT_EQ(Locate(c.name, c.extension, c.locale, c.hint), c.found)
        << c.name << "." << c.extension << " " << c.locale << " hint " << c.hint;
  }
}

TEST_F(ResourceManagerTest, TheDefaultLocaleIsReadAtEachLookup) {
  UseFolder();
  manager->mDefaultLocale = "de_DE";
  EXPECT_EQ(Locate("e", "zdct", "default_locale", 3), "de_DE/e.zdct");
  // The change takes effect without setting the folder again: fr_FR has no e.zdct, so hint 3 now
  // ends at en_US.
  manager->mDefaultLocale = "fr_FR";
  EXPECT_EQ(Locate("e", "zdct", "default_locale", 3), "en_US/e.zdct");
}

TEST_F(ResourceManagerTest, NamesAndLocalesThatAreNoPlainComponentFindNothing) {
  UseFolder();
  // Every one of these would otherwise name something: the parent's secret.exv, the folder's
  // a.exv, or the locale folder reached through a deeper path.
  const SearchCase cases[] = {
      {"../secret", "exv", "de_DE", 0, ""},
      {"../secret", "exv", "de_DE", 2, ""},
      {"secret", "exv", "..", 1, ""},
      {"x", "exv", "../secret", 1, ""},
      {"a", "exv", ".", 1, ""},
      {"a", "exv", ".", 3, ""},
      {"a", "exv", "", 1, ""},
      {"de_DE/a", "exv", "fr_FR", 0, ""},
      {"a", "exv", "de_DE/", 1, ""},
      {"a", "exv", "/de_DE", 1, ""},
      {"a", "exv/", "de_DE", 0, ""},
      {"a", "/../../secret.exv", "de_DE", 0, ""},
      {"", "exv", "de_DE", 0, ""},
      {".", "exv", "de_DE", 0, ""},
      {"..", "exv", "de_DE", 0, ""},
      {"a\n", "exv", "de_DE", 0, ""},
      {"a", "exv", "de_DE\t", 1, ""},
      {"a\x7f", "exv", "de_DE", 0, ""},
      {"a", "exv", "de_DE", 2, "de_DE/a.exv"},  // the same lookup, well formed
  };
  for (const SearchCase& c : cases) {
    EXPECT_EQ(Locate(c.name, c.extension, c.locale, c.hint), c.found)
        << "'" << c.name << "' '" << c.extension << "' '" << c.locale << "' hint " << c.hint;
  }
  // A NUL inside a name or a locale would cut the component short.
  EXPECT_EQ(Locate(std::string("a\0b", 3), "exv", "de_DE", 0), "");
  // Cut at the NUL, this locale would read de_DE, where a.exv does exist. The length 7 keeps the
  // NUL and the x in the string.
  EXPECT_EQ(Locate("a", "exv", std::string("de_DE\0x", 7), 1), "");
  // An empty default locale is no locale folder either.
  EXPECT_EQ(Locate("a", "exv", "default_locale", 1), "");
}

TEST_F(ResourceManagerTest, ALocaleThatIsNoFolderNameRulesOutOnlyItsOwnFolder) {
  UseFolder();
  manager->mDefaultLocale = "";
  // The resource folder's file and the English fall-back do not depend on the locale, so they
  // are still found; the locale's own folder is never formed, so ".." reaches no parent.
  for (const std::string locale :
       {"", "..", ".", "default_locale", "../secret", "de_DE/..", "de_DE\n"}) {
    // The locale column stays blank because the outer loop supplies the locale, and each one must
    // give the same answers.
    const SearchCase cases[] = {
        {"a", "exv", "", 0, "a.exv"},
        {"a", "exv", "", 1, ""},
        {"a", "exv", "", 2, "a.exv"},
        {"a", "exv", "", 3, ""},
        {"b", "zdct", "", 3, "en_US/b.zdct"},
        {"e", "zdct", "", 3, "en_US/e.zdct"},
        {"b", "zdct", "", 2, ""},
        // In the parent of the resource folder: reached only through a ".." locale.
        {"secret", "exv", "", 2, ""},
        {"x", "exv", "", 2, ""},
        {"x", "exv", "", 3, ""},
    };
    for (const SearchCase& c : cases) {
      EXPECT_EQ(Locate(c.name, c.extension, locale, c.hint), c.found)
          << c.name << "." << c.extension << " '" << locale << "' hint " << c.hint;
    }
  }
  // Hint 2 would give de_DE/a.exv if the locale were cut at its NUL. Getting the top file instead
  // shows that only the locale step was skipped.
  EXPECT_EQ(Locate("a", "exv", std::string("de_DE\0x", 7), 2), "a.exv");
}

}  // namespace
}  // namespace velto
