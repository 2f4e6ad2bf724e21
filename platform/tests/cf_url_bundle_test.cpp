/*
 * Checks file and network URLs and the lookup of bundle resources by comparing text taken out of
 * the returned objects. Helpers turn results into std::string, with "<null>" for a missing object
 * and "<fail>" for a failed conversion, so a mismatch stays readable. Results of Copy calls are
 * owned and must be released, while those of Get calls are only borrowed. The bundle tests work on
 * process-wide state, an environment variable and the bundle registry, which their fixture puts
 * back after each test.
 */
#include "platform/cf_bundle.h"
#include "platform/cf_url.h"
#include "platform/testing/bundle_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ToUTF8(CFStringRef s) {
  if (s == nullptr) return "<null>";
  char buffer[4096];
  return CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "<fail>";
}

// Takes ownership of a returned string and gives its text.
std::string Take(CFStringRef s) {
  // The text is copied first because the release may free the string. A null string gives
  // "<null>", and releasing null does nothing.
  std::string text = ToUTF8(s);
  CFRelease(s);
  return text;
}

// Gives the path as the system calls want it, with percent escapes undone. A path that can't be
// expressed, or that doesn't fit with its terminator, gives "<fail>".
std::string FileSystemPath(CFURLRef url) {
  char buffer[4096];
  return CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer),
                                          sizeof(buffer))
             ? buffer
             : "<fail>";
}

// The caller owns the result, which is null for an empty path. The directory flag decides whether
// the URL ends in a slash.
CFURLRef PathURL(const char* path, bool directory) {
  CFStringRef s = CFStringCreateWithCString(nullptr, path, kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, s, kCFURLPOSIXPathStyle, directory);
  CFRelease(s);
  return url;
}

TEST(CFURLFile, PathsAndAppendedComponents) {
  CFURLRef base = PathURL("/opt/res dir", true);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(ToUTF8(CFURLGetString(base)), "file:///opt/res%20dir/");
  EXPECT_EQ(Take(CFURLCopyPath(base)), "/opt/res%20dir/");
  // Unlike the URL path above, this form has the escape undone and the trailing slash removed.
  EXPECT_EQ(Take(CFURLCopyFileSystemPath(base, kCFURLPOSIXPathStyle)), "/opt/res dir");
  EXPECT_TRUE(CFURLHasDirectoryPath(base));

  CFURLRef folder =
      CFURLCreateCopyAppendingPathComponent(nullptr, base, CFSTR("VQResources"), true);
  EXPECT_EQ(ToUTF8(CFURLGetString(folder)), "file:///opt/res%20dir/VQResources/");
  // The percent sign is itself escaped, as %25; otherwise the name could not be told from an
  // escape when it is read back. The accented letter becomes one escape for each of its UTF-8
  // bytes.
  CFURLRef file =
      CFURLCreateCopyAppendingPathComponent(nullptr, folder, CFSTR("50% \xC3\xA9.exv"), false);
  EXPECT_EQ(ToUTF8(CFURLGetString(file)), "file:///opt/res%20dir/VQResources/50%25%20%C3%A9.exv");
  EXPECT_EQ(FileSystemPath(file), "/opt/res dir/VQResources/50% \xC3\xA9.exv");
  EXPECT_FALSE(CFURLHasDirectoryPath(file));
  CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(nullptr, file);
  // Equality holds only if the parent keeps its trailing slash, as folder has one.
  EXPECT_TRUE(CFEqual(parent, folder));
  // The other URLs are still alive here, so a count of 1 shows that none of them holds a reference
  // to base.
  EXPECT_EQ(CFGetRetainCount(base), 1);
  CFRelease(parent);
  CFRelease(file);
  CFRelease(folder);
  CFRelease(base);
}

TEST(CFURLFile, RepresentationMustFitWithTerminator) {
  CFURLRef url = PathURL("/abc", false);
  // "/abc" is four bytes and the terminator makes five, so a size of 4 must fail and not cut the
  // path.
  UInt8 buffer[5];
  EXPECT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, 5));
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, buffer, 4));
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(nullptr, true, buffer, 5));
  CFRelease(url);
}

TEST(CFURLFile, RelativePathTakesTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  CFURLRef url = PathURL("sub/file.txt", false);
  // A relative path is joined to the directory that is current when the URL is made or read; the
  // test does not change it in between.
  EXPECT_EQ(FileSystemPath(url), std::string(cwd) + "/sub/file.txt");
  CFRelease(url);
  EXPECT_EQ(PathURL("", false), nullptr);
}

TEST(CFURLString, PartsOfNetworkURLs) {
  CFURLRef url =
      CFURLCreateWithString(nullptr, CFSTR("http://example.org:8080/a/b.html?q=1"), nullptr);
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(Take(CFURLCopyScheme(url)), "http");
  EXPECT_EQ(Take(CFURLCopyNetLocation(url)), "example.org:8080");
  EXPECT_EQ(Take(CFURLCopyPath(url)), "/a/b.html");
  EXPECT_TRUE(CFURLCanBeDecomposed(url));
  EXPECT_EQ(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle), nullptr);
  // The relative name replaces the last component, b.html, and the query of the base goes with it.
  CFURLRef sibling = CFURLCreateWithString(nullptr, CFSTR("c.html"), url);
  EXPECT_EQ(ToUTF8(CFURLGetString(sibling)), "http://example.org:8080/a/c.html");
  CFRelease(sibling);
  CFRelease(url);

  // There is no host and no slash-separated path after this scheme, so the URL can't be taken
  // apart.
  CFURLRef mail = CFURLCreateWithString(nullptr, CFSTR("mailto:someone@example.org"), nullptr);
  EXPECT_FALSE(CFURLCanBeDecomposed(mail));
  EXPECT_EQ(CFURLCopyNetLocation(mail), nullptr);
  CFRelease(mail);

  // A space in the host, an escape with non-hex digits, text with neither a scheme nor a base to
  // supply one, and an escape with one digit missing.
  const char* invalid[] = {"http://a b/", "http://x/%zz", "no scheme", "http://x/%4"};
  for (const char* text : invalid) {
    SCOPED_TRACE(text);
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    EXPECT_EQ(CFURLCreateWithString(nullptr, s, nullptr), nullptr);
    CFRelease(s);
  }
}

// The URL itself is valid, but its path would hold a NUL. As a C string it would end at "/tmp/a"
// and name another file, so the conversion has to fail.
TEST(CFURLString, EscapedNulIsNoFileSystemPath) {
  CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("file:///tmp/a%00b"), nullptr);
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(FileSystemPath(url), "<fail>");
  CFRelease(url);
}

// Runs each test with VELTO_RESOURCES_DIR unset, so that the directory from the build applies
// until the test sets the variable.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("VELTO_RESOURCES_DIR");
    // Copied into a string because the pointer from getenv may not survive later changes to the
    // environment. An empty optional records that the variable was unset, which differs from set
    // but empty.
    saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    unsetenv("VELTO_RESOURCES_DIR");
  }
  void TearDown() override {
    if (saved_) {
      setenv("VELTO_RESOURCES_DIR", saved_->c_str(), 1);
    } else {
      unsetenv("VELTO_RESOURCES_DIR");
    }
    // Undoes what a test registered or removed; without it the framework bundle removed in one
    // test would be missing in the next.
    velto::platform::testing::ResetBundles();
  }
  // Returns a borrowed bundle, not to be released by the caller, or null when the identifier is
  // not registered.
  static CFBundleRef Framework() {
    CFStringRef id =
        CFStringCreateWithCString(nullptr, kVeltoFrameworkBundleIdentifier, kCFStringEncodingUTF8);
    CFBundleRef bundle = CFBundleGetBundleWithIdentifier(id);
    CFRelease(id);
    return bundle;
  }
  static std::string ResourcesPath(CFBundleRef bundle) {
    CFURLRef url = CFBundleCopyResourcesDirectoryURL(bundle);
    std::string path = url != nullptr ? FileSystemPath(url) : "<null>";
    CFRelease(url);
    return path;
  }
  std::optional<std::string> saved_;
};

TEST_F(BundleTest, FrameworkResourcesDirectoryFromBuildOrEnvironment) {
  CFBundleRef bundle = Framework();
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(ToUTF8(CFBundleGetIdentifier(bundle)), kVeltoFrameworkBundleIdentifier);
  EXPECT_EQ(ResourcesPath(bundle), VELTO_DEFAULT_RESOURCES_DIR);
  setenv("VELTO_RESOURCES_DIR", "/srv/velto/res", 1);
  // The same bundle object now gives another path, so the variable must be read on each request
  // and not once.
  EXPECT_EQ(ResourcesPath(bundle), "/srv/velto/res");
  setenv("VELTO_RESOURCES_DIR", "", 1);  // an empty setting means no setting
  EXPECT_EQ(ResourcesPath(bundle), VELTO_DEFAULT_RESOURCES_DIR);
}

TEST_F(BundleTest, UnknownIdentifiersAndTheMainBundle) {
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.example.none")), nullptr);
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(nullptr), nullptr);
  ASSERT_NE(CFBundleGetMainBundle(), nullptr);
  // Only the presence of a directory is checked, since its location depends on where the test
  // program runs.
  EXPECT_NE(ResourcesPath(CFBundleGetMainBundle()), "<null>");
  velto::platform::testing::UnregisterBundle(kVeltoFrameworkBundleIdentifier);
  EXPECT_EQ(Framework(), nullptr);
}

TEST_F(BundleTest, ResourceURLOnlyForExistingFiles) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char dir[] = "/tmp/velto-bundle-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string sub = std::string(dir) + "/VQResources";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // lookup.
  std::ofstream(sub + "/PACSupport.txt") << "x";
  velto::platform::testing::RegisterBundle("org.example.icons", dir);
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR("org.example.icons"));
  CFURLRef found =
      CFBundleCopyResourceURL(bundle, CFSTR("PACSupport"), CFSTR("txt"), CFSTR("VQResources"));
  EXPECT_EQ(FileSystemPath(found), sub + "/PACSupport.txt");
  EXPECT_EQ(CFBundleCopyResourceURL(bundle, CFSTR("Missing"), CFSTR("txt"), CFSTR("VQResources")),
            nullptr);
  // The name exists but is a directory, and only files count as resources.
  EXPECT_EQ(CFBundleCopyResourceURL(bundle, CFSTR("VQResources"), nullptr, nullptr), nullptr);
  CFRelease(found);
  // The order matters: rmdir removes only empty directories, so the file goes first and the outer
  // directory last.
  std::remove((sub + "/PACSupport.txt").c_str());
  rmdir(sub.c_str());
  rmdir(dir);
}

}  // namespace
