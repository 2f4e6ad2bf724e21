// A test that starts and ends with the platform's process-wide state reset, and helpers that
// make a window with controls.
#pragma once

#include "platform/platform.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/system_testing.h"
#include "platform/testing/user.h"

#include <gtest/gtest.h>

#include <initializer_list>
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

  // A pop-up button owning a menu of the items ("-" a separator) and showing the first one.
  ControlRef NewPopup(WindowRef window, const Rect& frame, std::initializer_list<const char*> items,
                      UInt32 command) {
    ControlRef c = nullptr;
    EXPECT_EQ(CreatePopupButtonControl(window, &frame, Str("Pick"), -12345, false, -1, 0, 0, &c),
              noErr);
    MenuRef menu = nullptr;
    CreateNewMenu(4300, 0, &menu);
    MenuCommand id = 0;
    for (const char* item : items) {
      const bool separator = std::string(item) == "-";
      AppendMenuItemTextWithCFString(menu, Str(item),
                                     separator ? MenuItemAttributes{kMenuItemAttrSeparator} : 0,
                                     ++id, nullptr);
    }
    SetControlData(c, 0, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    SetControl32BitMinimum(c, 1);
    SetControl32BitMaximum(c, static_cast<SInt32>(items.size()));
    SetControl32BitValue(c, 1);
    SetControlCommandID(c, command);
    return c;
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

// A handler that logs the value changes, hits and commands that reach it, as "changed <command
// id> to <value>", "hit <command id> part <part>" and "command <id>"; it takes the commands
// and passes the rest on.
inline OSStatus LogControlEvents(EventHandlerCallRef, EventRef event, void* data) {
  auto* log = static_cast<HandlerLog*>(data);
  if (GetEventClass(event) == kEventClassCommand) {
    HICommandExtended command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                      nullptr, &command);
    log->Add("command " + std::to_string(command.commandID));
    EXPECT_EQ(command.attributes, kHICommandFromControl);
    return noErr;
  }
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control),
                    nullptr, &control);
  UInt32 id = 0;
  GetControlCommandID(control, &id);
  if (GetEventKind(event) == kEventControlValueFieldChanged) {
    log->Add("changed " + std::to_string(id) + " to " +
             std::to_string(GetControl32BitValue(control)));
  } else {
    ControlPartCode part = 0;
    GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part),
                      nullptr, &part);
    log->Add("hit " + std::to_string(id) + " part " + std::to_string(part));
  }
  return eventNotHandledErr;
}

// A test with a window whose control events are logged by LogControlEvents; the test shows the
// window once its controls are made.
class ControlEventsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window_ = NewWindow();
    const EventTypeSpec types[] = {{kEventClassControl, kEventControlValueFieldChanged},
                                   {kEventClassControl, kEventControlHit},
                                   {kEventClassCommand, kEventCommandProcess}};
    InstallEventHandler(GetWindowEventTarget(window_), LogControlEvents, 3, types, &log_, nullptr);
  }

  // The entries logged since the last call.
  std::vector<std::string> Take() {
    auto entries = std::move(log_.entries);
    log_.entries.clear();
    return entries;
  }

  WindowRef window_ = nullptr;
  HandlerLog log_;
};

}  // namespace velto::platform::testing
