// Pane helpers on real controls: buttons, a hyperlink in place of a placeholder, the text box,
// and the two-button alert callback.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "layout/dialog/tolv_dialog.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/display_list.h"
#include "platform/testing/system_testing.h"
#include "platform/testing/user.h"
#include "wizard/pane_helpers.h"
#include "wizard/tolv_helper.h"
#include "wizard/two_button_alert.h"

namespace velto {
namespace {

namespace user = velto::platform::testing;
using tolv::CTolvDialog;
using velto::platform::DrawOp;

// Gives each test a fresh window and an empty string dictionary. Both the dictionary and
// gTextBoxCtl live outside the fixture, so whatever a test leaves in them would show up in the
// next one.
class PaneHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    CTolvDialog::ClearDictionary();
    TolvHelper::InitTolvLib();
    const Rect bounds{100, 100, 400, 500};
    // Rect lists top, left, bottom, right, so this window is 400 wide and 300 high. A fatal
    // failure here keeps the test body from running with a null window.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &fWindow), noErr);
    ShowWindow(fWindow);
  }
  void TearDown() override {
    // MakeTextBox stores its control in this global, which would otherwise still point at a
    // control of a finished test.
    gTextBoxCtl = nullptr;
    CTolvDialog::ClearDictionary();
    user::Reset();
  }

  // A control of the window's content with the layout engine's ControlID.
  ControlRef Placeholder(unsigned short viewId, Rect bounds) {
    ControlRef control = nullptr;
    EXPECT_EQ(CreateUserPaneControl(fWindow, &bounds, 0, &control), noErr);
    // The helpers look controls up by this pair of signature and view id, so a control without the
    // signature would not stand for a view of the layout.
    const ControlID id{FourCC("Tolv"), viewId};
    SetControlID(control, &id);
    return control;
  }

  WindowRef fWindow = nullptr;
};

TEST_F(PaneHelpersTest, DefaultAndCancelButtonsAreFoundByViewId) {
  ControlRef ok = nullptr;
  ControlRef cancel = nullptr;
  const Rect okBounds{10, 10, 30, 90};
  const Rect cancelBounds{10, 100, 30, 180};
  CreatePushButtonControl(fWindow, &okBounds, CFSTR("OK"), &ok);
  CreatePushButtonControl(fWindow, &cancelBounds, CFSTR("Cancel"), &cancel);
  const ControlID okID{FourCC("Tolv"), 11};
  const ControlID cancelID{FourCC("Tolv"), 12};
  SetControlID(ok, &okID);
  SetControlID(cancel, &cancelID);

  SetPaneDefaultButton(11, fWindow);
  SetPaneCancelButton(12, fWindow);
  SetPaneDefaultButton(99, fWindow);  // no such control: nothing changes
  // A null window must be accepted too. Like the unknown id 99 above, it has to leave the two
  // buttons chosen earlier in place.
  SetPaneCancelButton(12, nullptr);
  const auto info = user::InspectWindow(fWindow);
  EXPECT_EQ(info.defaultButton, ok);
  EXPECT_EQ(info.cancelButton, cancel);
}

TEST_F(PaneHelpersTest, HyperlinkReplacesItsPlaceholderAndPostsItsCommand) {
  // The dictionary text differs from the default after the equals sign in the MakeHyperlink
  // literal, so drawing "Get help" proves that the title went through the lookup.
  CTolvDialog::PopulateDictionary(std::list<std::string>{"$$$/t/help=Get help"});
  // Top 40, left 30, bottom 60, right 230: a box 200 wide and 20 high. The link expected below
  // keeps its origin and is 20 narrower and 4 lower, 180 by 16.
  ControlRef placeholder = Placeholder(7, Rect{40, 30, 60, 230});
  HIViewRef link = MakeHyperlink(7, 4242, "$$$/t/help=Help", fWindow);
  ASSERT_NE(link, nullptr);
  // The placeholder is hidden rather than disposed of, so its reference can still be asked for its
  // superview further down.
  EXPECT_FALSE(IsControlVisible(placeholder));
  EXPECT_TRUE(IsControlVisible(link));
  CGRect frame{};
  HIViewGetFrame(link, &frame);
  EXPECT_EQ(frame.origin.x, 30);
  EXPECT_EQ(frame.origin.y, 40);
  EXPECT_EQ(frame.size.width, 180);
  EXPECT_EQ(frame.size.height, 16);
  EXPECT_EQ(HIViewGetSuperview(link), HIViewGetSuperview(placeholder));

  const auto texts = user::DrawView(link);
  bool shown = false;
  for (const DrawOp& op : texts) shown |= op.kind == DrawOp::Kind::Text && op.text == u"Get help";
  EXPECT_TRUE(shown);

  ASSERT_EQ(user::Click(link), noErr);
  // The click posts its command instead of sending it, so the event waits in the queue, addressed
  // to the window's target.
  const auto queue = user::Queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].eventClass, kEventClassCommand);
  EXPECT_EQ(queue[0].postTarget, GetWindowEventTarget(fWindow));
}

TEST_F(PaneHelpersTest, WithFullKeyboardAccessTabReachesTheHyperlinkAndSpaceFollowsIt) {
  CTolvDialog::PopulateDictionary(std::list<std::string>{"$$$/t/help=Get help"});
  ControlRef field = nullptr;
  const Rect fieldBounds{10, 30, 32, 230};
  CreateEditUnicodeTextControl(fWindow, &fieldBounds, CFSTR(""), false, nullptr, &field);
  Placeholder(7, Rect{40, 30, 60, 230});
  HIViewRef link = MakeHyperlink(7, 4242, "$$$/t/help=Help", fWindow);
  ASSERT_NE(link, nullptr);
  SetKeyboardFocus(fWindow, field, kControlEditTextPart);
  // With full keyboard access off, the edit field is the only stop for Tab, so the focus comes
  // back to it although the link already exists.
  user::PressKey(fWindow, user::kKeyTab, '\t');
  EXPECT_EQ(user::InspectWindow(fWindow).focus, field) << "off, Tab stays among the fields";

  user::SetFullKeyboardAccess(true);
  user::PressKey(fWindow, user::kKeyTab, '\t');
  EXPECT_EQ(user::InspectWindow(fWindow).focus, link);
  ASSERT_EQ(user::PressKey(fWindow, 49, ' '), noErr);
  const auto queue = user::Queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].eventClass, kEventClassCommand);
  // 4242 is the second argument given to MakeHyperlink, carried unchanged into the posted command.
  EXPECT_EQ(queue[0].commandID, 4242u);
  EXPECT_EQ(queue[0].postTarget, GetWindowEventTarget(fWindow));
  user::PressKey(fWindow, user::kKeyTab, '\t', shiftKey);
  EXPECT_EQ(user::InspectWindow(fWindow).focus, field);
}

TEST_F(PaneHelpersTest, HyperlinkWithoutPlaceholderMakesNothing) {
  // Comparing the count before and after catches a link that was created and then abandoned when
  // the placeholder or the window turned out to be missing.
  const ItemCount before = user::LiveControlCount();
  EXPECT_EQ(MakeHyperlink(7, 1, "$$$/t/x=X", fWindow), nullptr);
  EXPECT_EQ(MakeHyperlink(7, 1, "$$$/t/x=X", nullptr), nullptr);
  EXPECT_EQ(user::LiveControlCount(), before);
}

TEST_F(PaneHelpersTest, TinyPlaceholderGivesAnEmptyLinkNotANegativeOne) {
  // This box is 10 wide and 2 high. Taking off the 20 and 4 seen in the replacement test would
  // give -10 and -2, so both sizes must stop at 0.
  Placeholder(9, Rect{5, 5, 7, 15});
  HIViewRef link = MakeHyperlink(9, 1, "$$$/t/x=X", fWindow);
  ASSERT_NE(link, nullptr);
  CGRect frame{};
  HIViewGetFrame(link, &frame);
  EXPECT_EQ(frame.size.width, 0);
  EXPECT_EQ(frame.size.height, 0);
}

TEST_F(PaneHelpersTest, TextBoxDrawsAFramedWhiteBoxInsteadOfTheControl) {
  ControlRef box = Placeholder(20, Rect{10, 20, 110, 220});
  EventHandlerRef handler = nullptr;
  MakeTextBox(20, fWindow, &handler);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(gTextBoxCtl, box);
  const auto ops = user::DrawView(box);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().kind, DrawOp::Kind::SaveState);
  EXPECT_EQ(ops.back().kind, DrawOp::Kind::RestoreState);
  bool filled = false;
  bool stroked = false;
  for (const DrawOp& op : ops) {
    // Moving by the box's height of 100 and scaling the vertical axis by -1 turns the drawing
    // upside down, which matches a box 100 high, from top 10 to bottom 110.
    if (op.kind == DrawOp::Kind::Translate) {
      EXPECT_EQ(op.values[1], 100);
    }
    if (op.kind == DrawOp::Kind::Scale) {
      EXPECT_EQ(op.values[1], -1);
    }
    if (op.kind == DrawOp::Kind::FillRect) {
      filled = true;
      // The fill starts at the placeholder's left edge, 20, and spans its full width, 220 - 20 =
      // 200.
      EXPECT_EQ(op.rect.origin.x, 20);
      EXPECT_EQ(op.rect.size.width, 200);
    }
    if (op.kind == DrawOp::Kind::StrokeRect) {
      stroked = true;
      EXPECT_EQ(op.values[0], 1.0);
    }
  }
  EXPECT_TRUE(filled);
  EXPECT_TRUE(stroked);

  // Without a text box the handler draws nothing, and the miss leaves nothing installed.
  gTextBoxCtl = nullptr;
  // The installed handler consults the global on each draw, so clearing it is enough to silence
  // the box without removing the handler.
  EXPECT_TRUE(user::DrawView(box).empty());
  EventHandlerRef none = nullptr;
  MakeTextBox(99, fWindow, &none);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(gTextBoxCtl, nullptr);
}

TEST_F(PaneHelpersTest, AlertHandlerMapsCommandsAndTheCloseBox) {
  const TwoButtonAlertParams params{0, 101, 102};
  // Builds an event that the caller must release. A null commandID leaves the direct object out,
  // which gives the case of a command event that carries no command.
  auto make = [](UInt32 eventClass, UInt32 kind, const UInt32* commandID) {
    EventRef event = nullptr;
    CreateEvent(nullptr, eventClass, kind, 0, 0, &event);
    if (commandID) {
      const HICommand command{0, *commandID, {nullptr, 0}};
      SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
    }
    return event;
  };
  const UInt32 first = 101, second = 102, other = 103;
  struct Case {
    const char* what;
    EventRef event;
    unsigned long expected;
  };
  // The first button's command answers 2, the second's 3, and the close box counts as the second
  // button. Everything else answers 1, even a status update that carries the first button's
  // command, so the event kind matters as well as the id.
  const Case cases[] = {
      {"first", make(kEventClassCommand, kEventCommandProcess, &first), 2},
      {"second", make(kEventClassCommand, kEventCommandProcess, &second), 3},
      {"other", make(kEventClassCommand, kEventCommandProcess, &other), 1},
      {"no command", make(kEventClassCommand, kEventCommandProcess, nullptr), 1},
      {"close box", make(kEventClassWindow, kEventWindowClose, nullptr), 3},
      {"key", make(kEventClassKeyboard, kEventRawKeyDown, nullptr), 1},
      {"status", make(kEventClassCommand, kEventCommandUpdateStatus, &first), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handler takes the address of an EventRef, and the descriptor below stores that same
    // address, so this copy has to outlive both callback calls.
    EventRef event = c.event;
    EXPECT_EQ(AlertMacEventHandler(&event, &params), c.expected);
    tolv::CDescriptor data;
    data.set(tolv::kPlatformEventRecordKey, static_cast<void const*>(&event));
    EXPECT_EQ(AlertTolvCallback(0, data, const_cast<TwoButtonAlertParams*>(&params)), c.expected);
    // With 1 instead of 0 as its first argument the callback answers 0, whatever event the
    // descriptor holds.
    EXPECT_EQ(AlertTolvCallback(1, data, const_cast<TwoButtonAlertParams*>(&params)), 0u);
    ReleaseEvent(event);
  }
  EXPECT_EQ(AlertMacEventHandler(nullptr, &params), 1u);
  tolv::CDescriptor empty;
  // A descriptor without the platform event key gets the same answer as a null event, 1.
  EXPECT_EQ(AlertTolvCallback(0, empty, const_cast<TwoButtonAlertParams*>(&params)), 1u);
}

}  // namespace
}  // namespace velto
