/*
 * Checks which URLs LSOpenCFURLRef opens and which names LSCopyDisplayNameForURL gives. The
 * fixture resets the testing state around each test, so the record of opened URLs starts empty.
 * The tests build Core Foundation URLs, make the call, then compare its status and its output
 * reference, and for opening also the record.
 */
#include "platform/launch.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/launch_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace pt = velto::platform::testing;

class LaunchServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { pt::Reset(); }
  void TearDown() override { pt::Reset(); }

  // The caller owns the returned URL and must release it.
  static CFURLRef URL(const char* text) {
    CFStringRef string = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithString(nullptr, string, nullptr);
    CFRelease(string);
    return url;
  }
  static std::string Text(CFStringRef string) {
    char buffer[256] = {};
    CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    return buffer;
  }
};

TEST_F(LaunchServicesTest, OpensOnlyWebAndMailURLs) {
  struct Case {
    const char* url;
    OSStatus status;
  };
  const Case cases[] = {
      {"http://example.org/a", noErr},
      {"HTTPS://example.org/b?q=1", noErr},
      {"mailto:someone@example.org", noErr},
      {"file:///etc/passwd", kLSApplicationNotFoundErr},
      {"javascript:alert(1)", kLSApplicationNotFoundErr},
      {"ftp://example.org/", kLSApplicationNotFoundErr},
      {"x-custom:run", kLSApplicationNotFoundErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CFURLRef url = URL(c.url);
    ASSERT_NE(url, nullptr);
    // A non-null start value proves that a refused URL sets the output to null, rather than
    // leaving it untouched.
    CFURLRef launched = reinterpret_cast<CFURLRef>(0x1);
    EXPECT_EQ(LSOpenCFURLRef(url, &launched), c.status);
    // On success the output is the same URL object with a reference of its own, so both it and the
    // original are released below.
    EXPECT_EQ(launched, c.status == noErr ? url : nullptr);
    if (launched) CFRelease(launched);
    CFRelease(url);
  }
  // Refused URLs leave no entry. The upper-case scheme is accepted and recorded as it was written.
  const std::vector<std::string> expected = {"http://example.org/a", "HTTPS://example.org/b?q=1",
                                             "mailto:someone@example.org"};
  EXPECT_EQ(pt::OpenedURLs(), expected);
  EXPECT_EQ(LSOpenCFURLRef(nullptr, nullptr), paramErr);
}

TEST_F(LaunchServicesTest, DisplayNameIsTheLastComponentOfAFileURL) {
  CFStringRef path = CFStringCreateWithCString(nullptr, "/tmp/Read Me.txt", kCFStringEncodingUTF8);
  CFURLRef file = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, false);
  CFRelease(path);
  CFStringRef name = nullptr;
  ASSERT_EQ(LSCopyDisplayNameForURL(file, &name), noErr);
  EXPECT_EQ(Text(name), "Read Me.txt");
  CFRelease(name);
  CFRelease(file);

  // This URL has a last component too, "index.html", but it is not a file URL, so no name is
  // given.
  CFURLRef web = URL("http://example.org/index.html");
  name = nullptr;
  EXPECT_EQ(LSCopyDisplayNameForURL(web, &name), kLSDataUnavailableErr);
  EXPECT_EQ(name, nullptr);
  CFRelease(web);
  EXPECT_EQ(LSCopyDisplayNameForURL(nullptr, &name), paramErr);
}

}  // namespace
