// A test that starts and ends with the platform's process-wide state reset, and helpers that
// make a window with controls.
#pragma once

#include "platform/platform.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/system_testing.h"
#include "platform/testing/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velto::platform::testing {

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  WindowRef NewWindow(WindowClass windowClass = kMovableModalWindowClass,
                      WindowAttributes attributes = kWindowStandardHandlerAttribute |
                                                    kWindowCompositingAttribute) {
    const Rect bounds{100, 100, 400, 500};
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(windowClass, attributes, &bounds, &window), noErr);
    return window;
  }

  // A CFString this fixture releases at the end of the test.
  CFStringRef Str(const char* utf8) {
    CFStringRef string = CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8);
    strings_.push_back(string);
    return string;
  }

  ~PlatformTest() override {
    for (CFStringRef string : strings_) CFRelease(string);
  }

 private:
  std::vector<CFStringRef> strings_;
};

// Records which handler saw which event, in order.
struct HandlerLog {
  std::vector<std::string> entries;
  void Add(const std::string& entry) { entries.push_back(entry); }
};

}  // namespace velto::platform::testing
