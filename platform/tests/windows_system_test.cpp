/*
 * Checks the simulated window manager, a few system services and the pictures written of windows.
 * The groups share the platform fixture, whose Reset brings back defaults such as the screen size
 * and clears counters, so settings changed in the middle of a test can be undone there. Picture
 * tests read the written files back from disk, and those concerned with links and failures work in
 * a directory of their own, where a stray file would show up.
 */
#include "platform/testing/window_picture.h"
#include "support/platform_fixture.h"

#include "platform/testing/child_process.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velto::platform::testing {
namespace {

using Windows_ = PlatformTest;

TEST_F(Windows_, TitleClassAndBounds) {
  WindowRef window = nullptr;
  // A Rect is top, left, bottom, right, so this one is 460 - 60 = 400 wide and 250 - 50 = 200
  // high.
  const Rect bounds{50, 60, 250, 460};
  ASSERT_EQ(
      CreateNewWindow(kDocumentWindowClass,
                      kWindowCloseBoxAttribute | kWindowStandardHandlerAttribute, &bounds, &window),
      noErr);
  SetWindowTitleWithCFString(window, Str("Set-up"));
  const WindowInfo info = InspectWindow(window);
  EXPECT_EQ(info.title, "Set-up");
  EXPECT_EQ(info.windowClass, kDocumentWindowClass);
  EXPECT_EQ(info.attributes, kWindowCloseBoxAttribute | kWindowStandardHandlerAttribute);
  // The content frame starts at its own origin, not at the window's place on the screen, so right
  // and bottom equal the width and height.
  EXPECT_EQ(info.content.frame.right, 400);
  EXPECT_EQ(info.content.frame.bottom, 200);
  CFStringRef title = nullptr;
  ASSERT_EQ(CopyWindowTitleAsCFString(window, &title), noErr);
  EXPECT_EQ(CFStringGetLength(title), 6);
  // A copied title belongs to the caller, who has to release it.
  CFRelease(title);
  ControlRef root = nullptr;
  EXPECT_EQ(CreateRootControl(window, &root), noErr);
  // A window has one root control, and asking for a second is an error rather than a way to fetch
  // the first.
  EXPECT_EQ(CreateRootControl(window, &root), errRootAlreadyExists);
  EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, nullptr, &window), paramErr);
}

TEST_F(Windows_, ShowingActivatesAndSheetsDeactivateTheirParent) {
  WindowRef parent = NewWindow(kDocumentWindowClass);
  WindowRef sheet = NewWindow(kSheetWindowClass);
  ShowWindow(parent);
  EXPECT_TRUE(IsWindowActive(parent));
  EXPECT_EQ(ShowSheetWindow(sheet, parent), noErr);
  EXPECT_TRUE(IsWindowVisible(sheet));
  EXPECT_TRUE(IsWindowActive(sheet));
  // Only one of the two is active at a time: the sheet takes activation from its parent, and
  // hiding it gives activation back.
  EXPECT_FALSE(IsWindowActive(parent));
  EXPECT_EQ(InspectWindow(sheet).sheetParent, parent);
  EXPECT_EQ(HideSheetWindow(sheet), noErr);
  EXPECT_FALSE(IsWindowVisible(sheet));
  EXPECT_TRUE(IsWindowActive(parent));
  // The sheet is no longer attached, so hiding it a second time is refused, as is making a window
  // its own parent.
  EXPECT_EQ(HideSheetWindow(sheet), paramErr);
  EXPECT_EQ(ShowSheetWindow(sheet, sheet), paramErr);
  DisposeWindow(parent);
  // The reference is stale after disposal, yet the simulated platform recognises it: a query
  // answers false and a call that needs the window returns an error.
  EXPECT_FALSE(IsWindowVisible(parent));
  EXPECT_EQ(ShowSheetWindow(sheet, parent), errInvalidWindowRef);
}

TEST_F(Windows_, DefaultAndCancelButtonsBelongToTheirWindow) {
  WindowRef window = NewWindow();
  WindowRef other = NewWindow();
  ControlRef button = nullptr;
  const Rect frame{0, 0, 20, 80};
  CreatePushButtonControl(other, &frame, Str("OK"), &button);
  // The button was created in other, so window does not know it.
  EXPECT_EQ(SetWindowDefaultButton(window, button), errUnknownControl);
  EXPECT_EQ(SetWindowDefaultButton(other, button), noErr);
  ControlRef found = nullptr;
  GetWindowDefaultButton(other, &found);
  EXPECT_EQ(found, button);
  EXPECT_EQ(InspectWindow(other).defaultButton, button);
  EXPECT_EQ(InvalWindowRect(other, &frame), noErr);
  // Exactly one, from the call above; creating the button and making it the default do not count.
  EXPECT_EQ(InspectWindow(other).invalidations, 1u);
}

using SystemServices = PlatformTest;

TEST_F(SystemServices, GestaltAndScreenAreConfigurable) {
  SInt32 version = 0;
  EXPECT_EQ(Gestalt(gestaltSystemVersion, &version), noErr);
  EXPECT_EQ(version, 0x1039);
  SetSystemVersion(0x1028);
  Gestalt(gestaltSystemVersion, &version);
  EXPECT_EQ(version, 0x1028);
  // Without a version the selector itself becomes unknown, which lets a test reach the caller's
  // failure path.
  SetSystemVersion(std::nullopt);
  // A marker value: finding 5 afterwards shows that a failed call leaves the output untouched.
  version = 5;
  EXPECT_EQ(Gestalt(gestaltSystemVersion, &version), gestaltUndefSelectorErr);
  EXPECT_EQ(version, 5);
  EXPECT_EQ(Gestalt(FourCC("huh?"), &version), gestaltUndefSelectorErr);

  BitMap screen{};
  GetQDGlobalsScreenBits(&screen);
  EXPECT_EQ(screen.bounds.right, 1024);
  EXPECT_EQ(screen.bounds.bottom, 768);
  SetScreenSize(800, 600);
  GetQDGlobalsScreenBits(&screen);
  EXPECT_EQ(screen.bounds.right, 800);
  // Brings back the default screen of 1024 by 768 after the 800 by 600 set above.
  Reset();
  GetQDGlobalsScreenBits(&screen);
  EXPECT_EQ(screen.bounds.bottom, 768);
}

TEST_F(SystemServices, BeepsAreCounted) {
  SysBeep(10);
  SysBeep(10);
  EXPECT_EQ(BeepCount(), 2u);
  Reset();
  EXPECT_EQ(BeepCount(), 0u);
}

TEST_F(SystemServices, AlertsAreRecordedAndAnsweredAsConfigured) {
  DialogRef alert = nullptr;
  ASSERT_EQ(CreateStandardAlert(kAlertStopAlert, Str("Bad value"), nullptr, nullptr, &alert),
            noErr);
  DialogItemIndex hit = 0;
  ASSERT_EQ(RunStandardAlert(alert, nullptr, &hit), noErr);
  // With no answer queued, an alert is answered with its OK button.
  EXPECT_EQ(hit, kAlertStdAlertOKButton);

  AlertStdCFStringAlertParamRec params{};
  // The defaults have to come first, because they fill the whole record and would overwrite the
  // cancel fields set below. The "OK" text of the second alert comes from them.
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  params.cancelText = Str("Stop");
  params.cancelButton = kAlertStdAlertCancelButton;
  // Has to be queued before the alert runs, since RunStandardAlert returns at once with the answer
  // it finds.
  QueueAlertAnswer(kAlertStdAlertCancelButton);
  CreateStandardAlert(kAlertCautionAlert, Str("Sure?"), Str("It cannot be undone."), &params,
                      &alert);
  RunStandardAlert(alert, nullptr, &hit);
  EXPECT_EQ(hit, kAlertStdAlertCancelButton);

  ASSERT_EQ(AlertsShown().size(), 2u);
  const AlertRecord& first = AlertsShown()[0];
  EXPECT_EQ(first.type, kAlertStopAlert);
  EXPECT_EQ(first.error, "Bad value");
  // The null explanation of the first alert is recorded as empty text.
  EXPECT_EQ(first.explanation, "");
  EXPECT_EQ(first.buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(first.answer, kAlertStdAlertOKButton);
  const AlertRecord& second = AlertsShown()[1];
  EXPECT_EQ(second.explanation, "It cannot be undone.");
  EXPECT_EQ(second.buttons, (std::vector<std::string>{"OK", "Stop"}));
  EXPECT_EQ(second.cancelButton, kAlertStdAlertCancelButton);
  EXPECT_EQ(CreateStandardAlert(kAlertStopAlert, nullptr, nullptr, nullptr, nullptr), paramErr);
  EXPECT_EQ(RunStandardAlert(nullptr, nullptr, &hit), paramErr);
}

}  // namespace
}  // namespace velto::platform::testing

namespace velto::platform::testing {
namespace {

using WindowPicture = PlatformTest;

TEST_F(WindowPicture, WritesAPngOfTheWindowWithATitleBar) {
  WindowRef window = NewWindow();  // content 400 x 300
  SetWindowTitleWithCFString(window, Str("Picture"));
  // Reused for each control, since the test needs no reference afterwards. The controls overlap in
  // one frame: the point is that each kind can be drawn, and no pixels are compared.
  ControlRef c = nullptr;
  const Rect frame{10, 10, 30, 110};
  CreatePushButtonControl(window, &frame, Str("OK"), &c);
  CreateCheckBoxControl(window, &frame, Str("Check"), 1, true, &c);
  CreateEditUnicodeTextControl(window, &frame, Str("text"), true, nullptr, &c);
  CreateStaticTextControl(window, &frame, Str("A static text that wraps"), nullptr, &c);
  ControlTabEntry tab{nullptr, Str("Tab"), true};
  CreateTabsControl(window, &frame, 0, 0, 1, &tab, &c);
  CreateSliderControl(window, &frame, 5, 0, 10, 0, 0, false, nullptr, &c);
  CreateProgressBarControl(window, &frame, 5, 0, 10, false, &c);
  ShowWindow(window);
  // The process ID keeps test runs at the same time from writing to one file.
  const std::string path =
      ::testing::TempDir() + "/velto_window_picture-" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(WriteWindowPNG(window, path), noErr);
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // A PNG starts with an 8-byte signature, then the length and type of the first chunk at 4 bytes
  // each, then the width at 16 and the height at 20. So 24 bytes are enough.
  unsigned char header[24] = {};
  ASSERT_EQ(std::fread(header, 1, sizeof(header), file), sizeof(header));
  std::fclose(file);
  std::remove(path.c_str());
  // Skips the first signature byte, which is not a letter.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
  // PNG stores numbers with the highest byte first. A width of 400 is 0, 0, 1, 144, and 1 * 256 +
  // 144 gives 400 again.
  auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  EXPECT_EQ(be32(16), 400);
  // The title bar adds 22 rows above the content.
  EXPECT_EQ(be32(20), 300 + 22);
  EXPECT_EQ(WriteWindowPNG(window, "/nonexistent-dir/x.png"), ioErr);
  DisposeWindow(window);
  EXPECT_EQ(WriteWindowPNG(window, path), errInvalidWindowRef);
}

class WindowPictureFile : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char pattern[] = "/tmp/velto-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    PlatformTest::TearDown();
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sorted because a directory is listed in no particular order. Temporary files left behind would
  // be listed too, so comparing the whole list catches them.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

TEST_F(WindowPictureFile, ALinkPlantedUnderThePictureNameIsReplacedNotFollowed) {
  WindowRef window = NewWindow();
  ShowWindow(window);
  const std::string victim = dir + "/victim";
  std::ofstream(victim) << "someone's file";
  ASSERT_EQ(symlink(victim.c_str(), (dir + "/01-state-1.png").c_str()), 0);
  // This link leads to a file that does not exist. Writing through it would create
  // "made-elsewhere", which the list of names below would reveal.
  ASSERT_EQ(symlink((dir + "/made-elsewhere").c_str(), (dir + "/02-state-2.png").c_str()), 0);
  EXPECT_EQ(WriteWindowPNG(window, dir + "/01-state-1.png"), noErr);
  EXPECT_EQ(WriteWindowPNG(window, dir + "/02-state-2.png"), noErr);
  EXPECT_EQ(Contents(victim), "someone's file");
  EXPECT_EQ(Names(), (std::vector<std::string>{"01-state-1.png", "02-state-2.png", "victim"}));
  for (const char* name : {"/01-state-1.png", "/02-state-2.png"}) {
    struct stat info {};
    // lstat looks at the entry itself. stat would follow a link that was still there and report
    // the regular file behind it.
    ASSERT_EQ(lstat((dir + name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
    EXPECT_EQ(Contents(dir + name).substr(1, 3), "PNG") << name;
  }
}

TEST_F(WindowPictureFile, APictureThatFailsPartWayLeavesNothingBehind) {
  WindowRef window = NewWindow();
  ShowWindow(window);
  std::ofstream(dir + "/old.png") << "the previous picture";
  // A file size limit fails the writes as a full disk would; it is the process's, hence the child.
  const std::string found = InChildProcess([&]() -> std::string {
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error that WriteWindowPNG can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{512, 512};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no limit";
    std::string wrong;
    // The child reports back through its text: each wrong outcome adds a phrase, and an empty
    // result means both calls failed as expected.
    if (WriteWindowPNG(window, dir + "/new.png") != ioErr) wrong += "new picture written; ";
    if (WriteWindowPNG(window, dir + "/old.png") != ioErr) wrong += "old picture replaced; ";
    return wrong;
  });
  EXPECT_EQ(found, "");
  // Neither a partial new.png nor a temporary file may remain, and the failed replacement must
  // keep the old contents.
  EXPECT_EQ(Names(), std::vector<std::string>{"old.png"});
  EXPECT_EQ(Contents(dir + "/old.png"), "the previous picture");
}

}  // namespace
}  // namespace velto::platform::testing
