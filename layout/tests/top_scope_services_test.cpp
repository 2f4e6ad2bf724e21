/*
 * Checks four helpers: the parser for colours written in braces, the text comparison, the standard
 * alert, and the handler that strokes a control's frame. The platform layer under them is a
 * recording one, so the alert and drawing tests call the helper first and then read back what was
 * recorded, either the alerts shown or the display list of a drawing context. Answers for an alert
 * are queued before it is shown. That recorded state outlives a single test, so the tests that
 * touch it reset it at their end.
 */
#include <gtest/gtest.h>

#include <string>

#include "layout/text/error_dialog.h"
#include "layout/text/rgb_color.h"
#include "layout/text/streq.h"
#include "layout/text/view_frame.h"
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/events.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/display_list.h"
#include "platform/testing/system_testing.h"
#include "platform/windows.h"

namespace velto::tolv {
namespace {

struct ColourCase {
  const char* text;
  bool ok;
  unsigned short red, green, blue;
};

TEST(Get16BitRGBColorTest, ReadsThreeComponentsInBraces) {
  // The rejected numbers show why the range check must come before narrowing: 65536 cut to 16 bits
  // would read as 0, and 4294967297, which is 2^32 + 1, would read as 1.
  const ColourCase cases[] = {
      {"{65535,0,0}", true, 65535, 0, 0},
      {"{1,2,3}", true, 1, 2, 3},  // the shortest text taken
      {"{ 10, 20 ,30}", true, 10, 20, 30},
      {"{1,2,3,4}", true, 1, 2, 3},  // what follows a number is ignored
      {"{x,2,3}", true, 0, 2, 3},    // a component that is no number counts as 0
      {"{1,2,}", false, 0, 0, 0},
      {"{,1,2,3}", false, 0, 0, 0},
      {"{1,,2,3}", false, 0, 0, 0},
      {"{12,3}", false, 0, 0, 0},
      {"(1,2,3)", false, 0, 0, 0},
      {"{1,2,3", false, 0, 0, 0},
      {"{1,2}", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      // Components that do not fit in 16 bits would become other colours.
      {"{65536,0,0}", false, 0, 0, 0},
      {"{-1,0,0}", false, 0, 0, 0},
      {"{0,0,99999999999999999999}", false, 0, 0, 0},
      {"{4294967297,0,0}", false, 0, 0, 0},
  };
  for (const ColourCase& c : cases) {
    // No case expects a 7, so a rejected text passes only if the function sets all three outputs
    // to 0 instead of leaving them as they were.
    unsigned short r = 7, g = 7, b = 7;
    EXPECT_EQ(Get16BitRGBColor(c.text, r, g, b), c.ok) << c.text;
    EXPECT_EQ(r, c.red) << c.text;
    EXPECT_EQ(g, c.green) << c.text;
    EXPECT_EQ(b, c.blue) << c.text;
  }
}

TEST(StreqTest, ComparesWholeTexts) {
  EXPECT_TRUE(streq("edit_text", "edit_text"));
  EXPECT_TRUE(streq("", ""));
  EXPECT_FALSE(streq("edit", "edit_text"));
  EXPECT_FALSE(streq("edit_text", "edit"));
  // A null second text compares as unequal and must not be read through.
  EXPECT_FALSE(streq("a", nullptr));
}

// Both tests expect exactly one recorded alert, so what one of them leaves behind has to be
// cleared before the next.
class ErrorDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::testing::Reset(); }
};

TEST_F(ErrorDialogTest, WithoutParametersTheAlertHasOnlyAnOKButton) {
  // No answer is queued here, so the result is the default button.
  EXPECT_EQ(ErrorDialog(CFSTR("Disk full"), CFSTR("Free some space."), nullptr, kAlertStopAlert),
            kAlertStdAlertOKButton);
  const auto& alerts = platform::testing::AlertsShown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].type, kAlertStopAlert);
  EXPECT_EQ(alerts[0].error, "Disk full");
  EXPECT_EQ(alerts[0].explanation, "Free some space.");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(alerts[0].defaultButton, kAlertStdAlertOKButton);
  EXPECT_EQ(alerts[0].cancelButton, 0);
}

TEST_F(ErrorDialogTest, TheCallersParametersAndTheUsersAnswerCount) {
  AlertStdCFStringAlertParamRec params{};
  // The defaults fill the whole record, so this call has to precede the assignments below or it
  // would overwrite them.
  GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  params.defaultText = CFSTR("Retry");
  params.cancelText = CFSTR("Give Up");
  params.cancelButton = kAlertStdAlertCancelButton;
  // The queued answer is what the alert returns, so it must be in place before ErrorDialog runs.
  platform::testing::QueueAlertAnswer(kAlertStdAlertCancelButton);
  EXPECT_EQ(ErrorDialog(CFSTR("No network"), nullptr, &params, kAlertCautionAlert),
            kAlertStdAlertCancelButton);
  const auto& alerts = platform::testing::AlertsShown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].type, kAlertCautionAlert);
  EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Retry", "Give Up"}));
  EXPECT_EQ(alerts[0].answer, kAlertStdAlertCancelButton);
}

TEST(DrawViewFrameTest, StrokesTheBoundsOfTheControlBeingDrawn) {
  Rect content{100, 100, 300, 400};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &content, &window), noErr);
  // Rect lists top, left, bottom, right: this pane is 120 - 20 = 100 wide and 60 - 10 = 50 high.
  Rect paneBounds{10, 20, 60, 120};
  ControlRef pane = nullptr;
  ASSERT_EQ(CreateUserPaneControl(window, &paneBounds, 0, &pane), noErr);
  CGContextRef context = CGContextCreateRecording();

  EventRef event = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlDraw, 0, 0, &event), noErr);
  EXPECT_EQ(DrawViewFrame(nullptr, event, nullptr), noErr);  // nothing to draw on yet
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof(pane), &pane);
  SetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, sizeof(context), &context);
  EXPECT_EQ(DrawViewFrame(nullptr, event, nullptr), noErr);

  const auto& ops = platform::DisplayList(context);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, platform::DrawOp::Kind::StrokeRect);
  // The frame is stroked in the control's own coordinates, so its origin is 0, 0 and not the
  // pane's 20, 10 in the window.
  EXPECT_EQ(ops[0].rect.origin.x, 0);
  EXPECT_EQ(ops[0].rect.origin.y, 0);
  EXPECT_EQ(ops[0].rect.size.width, 100);
  EXPECT_EQ(ops[0].rect.size.height, 50);
  ReleaseEvent(event);
  CGContextRelease(context);
  DisposeWindow(window);
  platform::testing::Reset();
}

}  // namespace
}  // namespace velto::tolv
