// The simple widgets as a dialog shows them: their sizes, their controls, and the values a
// client sets and reads and a user changes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "layout/tests/support/dialog_test_fixture.h"
#include "layout/widgets/vro_button.h"
#include "layout/widgets/vro_icon.h"
#include "platform/testing/bundle_testing.h"
#include "platform/testing/system_testing.h"

namespace velto::tolv {
namespace {

using test_support::DialogTest;
namespace user = velto::platform::testing;

class SimpleWidgetsTest : public DialogTest {
 protected:
  // Wraps widgets in a plain dialog, so a test lists just the widgets it looks at. The flags go on
  // to Build, for instance to turn on read-only mode.
  _opaque_tolv_ref* BuildIn(const std::string& body, uint32_t flags = 0) {
    return Build("dialog() { " + body + " }", flags);
  }

  static int32_t Width(const user::ControlInfo& info) { return info.frame.right - info.frame.left; }
  static int32_t Height(const user::ControlInfo& info) {
    return info.frame.bottom - info.frame.top;
  }

  // The number a widget reports, or nullopt when it wrote nothing.
  static std::optional<int32_t> ValueOf(_opaque_tolv_ref* h, uint16_t id, const std::string& key,
                                        bool honourCheckBox = false) {
    // GetWidgetValue returns true even when the widget has no value to give, so the key's presence
    // tells "nothing written" apart from 0.
    CDescriptor data;
    EXPECT_TRUE(CTolvDialog::GetWidgetValue(h, id, data, honourCheckBox));
    if (!data.exists(key)) return std::nullopt;
    return data.get_int(key);
  }
  static void SetNumber(_opaque_tolv_ref* h, uint16_t id, int32_t value) {
    CDescriptor data;
    data.set(kSetValueKey, value);
    EXPECT_TRUE(CTolvDialog::SetWidgetValue(h, id, data));
  }
};

TEST_F(SimpleWidgetsTest, ButtonWidthFollowsItsNameUnlessGiven) {
  struct Case {
    const char* name;
    int width;  // given, 0 for none
    int expected;
  };
  // Each "A" is 8 pixels wide in the system font.
  const Case cases[] = {
      {"AAAAAAAA", 0, 95},        // 64: the minimum width
      {"AAAAAAAAAA", 0, 115},     // 80: wider than 75, so 20 more on the minimum
      {"AAAAAAAAAAAAA", 0, 124},  // 104 + 20
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 40, 40},
  };
  // With no width given, a text of 64 pixels gets the minimum of 95. One wider than 75 is raised
  // to at least 95 and then gets 20 more: 80 becomes 95 + 20 = 115. A given width stands as it is,
  // even when the name does not fit in 40 pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string view = std::string("button(view_id: 5, name: '$$$/t/k=") + c.name + "'";
    if (c.width != 0) view += ", width: " + std::to_string(c.width);
    _opaque_tolv_ref* h = BuildIn(view + ");");
    const user::ControlInfo info = Info(h, 5);
    EXPECT_EQ(info.kind, kControlKindPushButton);
    EXPECT_EQ(info.title, c.name);
    EXPECT_EQ(Width(info), c.expected);
    EXPECT_EQ(Height(info), 20);
    Dispose(h);
  }
}

TEST_F(SimpleWidgetsTest, ToggleButtonsUseTheRadioMetricsAndAdjustTheirLeftEdge) {
  _opaque_tolv_ref* h = BuildIn(
      "radio(view_id: 5, name: '$$$/t/k=ABCD'); check_box(view_id: 6, name: '$$$/t/k=ABCD');"
      "check_box(view_id: 7, name: '$$$/t/k=ABCD', width: 70, height: 30);");
  for (uint16_t id : {5, 6}) {
    const user::ControlInfo info = Info(h, id);
    // The name is four letters of 8 pixels, 32, so the width comes to 51.
    EXPECT_EQ(Width(info), 14 + 32 + 5) << id;
    EXPECT_EQ(Height(info), 14) << id;
  }
  EXPECT_EQ(Width(Info(h, 7)), 70);
  EXPECT_EQ(Height(Info(h, 7)), 30);
  EXPECT_EQ(Info(h, 5).kind, kControlKindRadioButton);
  EXPECT_EQ(Info(h, 6).kind, kControlKindCheckBox);
  // Laid out in one column, the two start at the same place, two pixels left of it.
  EXPECT_EQ(Info(h, 5).frame.left, Info(h, 6).frame.left);
  EXPECT_EQ(Info(h, 5).frame.left, 10 - 2);
}

TEST_F(SimpleWidgetsTest, RangeControlsKeepTheirMinimumHeight) {
  _opaque_tolv_ref* h = BuildIn(
      "slider(view_id: 5, width: 100, height: 5); slider(view_id: 6, width: 100, height: 30);"
      "progress_bar(view_id: 7, width: 100, height: 5);"
      "progress_bar(view_id: 8, width: 100, height: 30);");
  // The asked height of 5 is raised to the slider's minimum of 16; 30 is above it and stays.
  EXPECT_EQ(Height(Info(h, 5)), 16);
  EXPECT_EQ(Height(Info(h, 6)), 30);
  // The progress bar's control is one pixel higher and two wider than its box.
  EXPECT_EQ(Height(Info(h, 7)), 11);
  EXPECT_EQ(Height(Info(h, 8)), 30);
  EXPECT_EQ(Width(Info(h, 7)), 102);
  // Starting one pixel further left, the bar takes its two extra pixels one on each side.
  EXPECT_EQ(Info(h, 7).frame.left, Info(h, 5).frame.left - 1);
  EXPECT_EQ(Info(h, 5).kind, kControlKindSlider);
  EXPECT_EQ(Info(h, 7).kind, kControlKindProgressBar);
}

TEST_F(SimpleWidgetsTest, ValuesSetAndReadOnEveryWidgetThatHasOne) {
  _opaque_tolv_ref* h = BuildIn(
      "radio(view_id: 5, name: '$$$/t/k=R'); check_box(view_id: 6, name: '$$$/t/k=C', "
      "initial_value: 1);"
      "slider(view_id: 7, width: 100, max_value: 5000, default_value: 12);"
      "progress_bar(view_id: 8, width: 100, max_value: 5000);"
      "cluster(view_id: 9, name: '$$$/t/k=Box') { separator(view_id: 10, width: 50); }");
  EXPECT_EQ(ValueOf(h, 5, kGetValueBooleanKey), 0);
  EXPECT_EQ(ValueOf(h, 6, kGetValueBooleanKey), 1);
  EXPECT_EQ(ValueOf(h, 7, kGetValueIntKey), 12);
  EXPECT_EQ(ValueOf(h, 8, kGetValueIntKey), 0);

  SetNumber(h, 5, 9);
  SetNumber(h, 6, 0);
  // 70000 - 65536 = 4464. The slider's maximum of 5000 lies above that, so the result shows the
  // wrap and not a limit.
  SetNumber(h, 7, 70000);  // 16 bits: 4464
  SetNumber(h, 8, 250);
  EXPECT_EQ(ValueOf(h, 5, kGetValueBooleanKey), 1);
  EXPECT_EQ(ValueOf(h, 6, kGetValueBooleanKey), 0);
  EXPECT_EQ(ValueOf(h, 7, kGetValueIntKey), 4464);
  EXPECT_EQ(ValueOf(h, 8, kGetValueIntKey), 250);

  // An absent value reads as 0.
  CDescriptor none;
  CTolvDialog::SetWidgetValue(h, 5, none);
  EXPECT_EQ(ValueOf(h, 5, kGetValueBooleanKey), 0);

  // Widgets without a value leave the descriptor alone.
  for (uint16_t id : {9, 10}) {
    CDescriptor data;
    data.set(kSetValueKey, 3);
    EXPECT_TRUE(CTolvDialog::SetWidgetValue(h, id, data));
    EXPECT_TRUE(CTolvDialog::GetWidgetValue(h, id, data, false));
    EXPECT_FALSE(data.exists(kGetValueBooleanKey));
    EXPECT_FALSE(data.exists(kGetValueIntKey));
    EXPECT_FALSE(data.exists(kGetValueStringKey));
  }
}

TEST_F(SimpleWidgetsTest, WhatTheUserClicksIsWhatTheWidgetsReport) {
  _opaque_tolv_ref* h = BuildIn(
      "radio_group(view_id: 4) { radio(view_id: 5, name: '$$$/t/k=Small', initial_value: 1);"
      "  radio(view_id: 6, name: '$$$/t/k=Large'); }"
      "check_box(view_id: 7, name: '$$$/t/k=Remember');"
      "slider(view_id: 8, width: 100, max_value: 100);");
  ShowWindow(fWindow);
  EXPECT_EQ(Info(h, 4).kind, kControlKindRadioGroup);
  // Button 5 starts on. Clicking 6 is enough to turn 5 off too, as both are in one radio group.
  ASSERT_EQ(user::Click(CTolvDialog::GetPlatformControl(h, 6)), noErr);
  ASSERT_EQ(user::Click(CTolvDialog::GetPlatformControl(h, 7)), noErr);
  ASSERT_EQ(user::DragThumb(CTolvDialog::GetPlatformControl(h, 8), 64), noErr);
  EXPECT_EQ(ValueOf(h, 5, kGetValueBooleanKey), 0);
  EXPECT_EQ(ValueOf(h, 6, kGetValueBooleanKey), 1);
  EXPECT_EQ(ValueOf(h, 7, kGetValueBooleanKey), 1);
  EXPECT_EQ(ValueOf(h, 8, kGetValueIntKey), 64);
}

TEST_F(SimpleWidgetsTest, ButtonValueIsItsTitleClippedAtACodePointBoundary) {
  _opaque_tolv_ref* h = BuildIn("button(view_id: 5, name: '$$$/t/k=OK');");
  const std::string smiley = "\xF0\x9F\x98\x80";  // two UTF-16 units
  struct Case {
    const char* what;
    std::optional<std::string> value;
    std::string title;
  };
  // A title holds at most 128 UTF-16 units. After 127 letters the smiley would end at 129, so it
  // is dropped whole and not cut in half; after 126 it ends at 128 and stays, and only the yy
  // goes.
  const Case cases[] = {
      {"plain", "Apply", "Apply"},
      {"long", std::string(200, 'x'), std::string(128, 'x')},
      {"pair at the limit", std::string(127, 'x') + smiley, std::string(127, 'x')},
      {"pair before the limit", std::string(126, 'x') + smiley + "yy",
       std::string(126, 'x') + smiley},
      {"absent", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDescriptor data;
    if (c.value) data.set(kSetValueKey, c.value->c_str());
    EXPECT_TRUE(CTolvDialog::SetWidgetValue(h, 5, data));
    EXPECT_EQ(Info(h, 5).title, c.title);
  }
  CDescriptor out;
  CTolvDialog::GetWidgetValue(h, 5, out, false);
  // A push button's title can be set this way but is not given back as a value.
  EXPECT_FALSE(out.exists(kGetValueStringKey));
}

TEST_F(SimpleWidgetsTest, CompanionCheckBoxSilencesTheValueWhileOffWhenAskedTo) {
  _opaque_tolv_ref* h = BuildIn(
      "radio(view_id: 5, name: '$$$/t/k=R', check_box_aware: 1, initial_value: 1);"
      "slider(view_id: 6, width: 80, max_value: 9, default_value: 4, check_box_aware: 1);"
      "check_box(view_id: 7, name: '$$$/t/k=L', check_box_aware: 1, locked: 1, initial_value: 1);");
  ControlRef companion = Widget(h, 5)->GetSubCheckBox();
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(Info(h, 5).frame.left, user::InspectControl(companion).frame.left);
  // The companions start off, and with the last argument true a widget then writes no value, which
  // ValueOf shows as nullopt. With false the companion is ignored and the value comes as usual.
  EXPECT_EQ(ValueOf(h, 5, kGetValueBooleanKey, true), std::nullopt);
  EXPECT_EQ(ValueOf(h, 6, kGetValueIntKey, true), std::nullopt);
  EXPECT_EQ(ValueOf(h, 5, kGetValueBooleanKey, false), 1);
  EXPECT_EQ(ValueOf(h, 6, kGetValueIntKey, false), 4);

  // Turning the companions on brings back the same values 1 and 4: they were held back, not lost.
  CTolvDialog::SetSubWidgetCheckBoxValue(h, 5, true);
  CTolvDialog::SetSubWidgetCheckBoxValue(h, 6, true);
  EXPECT_TRUE(CTolvDialog::GetSubWidgetCheckBoxValue(h, 5));
  EXPECT_EQ(ValueOf(h, 5, kGetValueBooleanKey, true), 1);
  EXPECT_EQ(ValueOf(h, 6, kGetValueIntKey, true), 4);

  // Locked at creation: no companion, so the value always comes.
  EXPECT_EQ(Widget(h, 7)->GetSubCheckBox(), nullptr);
  // The widget keeps the setting from its view although no check box was made; reading that check
  // box then gives false.
  EXPECT_TRUE(Widget(h, 7)->IsCheckBoxAware());
  EXPECT_EQ(ValueOf(h, 7, kGetValueBooleanKey, true), 1);
  EXPECT_FALSE(CTolvDialog::GetSubWidgetCheckBoxValue(h, 7));
}

TEST_F(SimpleWidgetsTest, CompanionCheckBoxesAreFoundByTheirOwnIdAndEnabledApart) {
  _opaque_tolv_ref* h = BuildIn(
      "radio(view_id: 5, name: '$$$/t/k=R', check_box_aware: 1); radio(view_id: 6, name: "
      "'$$$/t/k=S');");
  const uint16_t companionId = Widget(h, 5)->GetSubViewId();
  EXPECT_NE(companionId, 0);
  EXPECT_TRUE(CTolvDialog::IsSubWidgetCheckBoxType(h, companionId));
  // Neither 0 nor the id of the widget itself names a companion, and the second radio button has
  // none to offer.
  EXPECT_FALSE(CTolvDialog::IsSubWidgetCheckBoxType(h, 0));
  EXPECT_FALSE(CTolvDialog::IsSubWidgetCheckBoxType(h, 5));
  EXPECT_FALSE(CTolvDialog::IsSubWidgetCheckBoxType(h, Widget(h, 6)->GetSubViewId()));

  EXPECT_TRUE(CTolvDialog::IsSubWidgetCheckBoxEnabled(h, 5));
  // The calls take the widget's id, not the companion's, and act on the companion alone: the radio
  // button stays active.
  CTolvDialog::DisableSubWidgetCheckBox(h, 5);
  EXPECT_FALSE(CTolvDialog::IsSubWidgetCheckBoxEnabled(h, 5));
  EXPECT_TRUE(Info(h, 5).active);
  CTolvDialog::EnableSubWidgetCheckBox(h, 5);
  EXPECT_TRUE(CTolvDialog::IsSubWidgetCheckBoxEnabled(h, 5));
  EXPECT_FALSE(CTolvDialog::IsSubWidgetCheckBoxEnabled(h, 6));
}

TEST_F(SimpleWidgetsTest, LockingDisablesOnlyWhereTheClassOrTheViewSaysSo) {
  _opaque_tolv_ref* h = BuildIn(
      "button(view_id: 5, name: '$$$/t/k=Locked', locked: 1); button(view_id: 6, name: "
      "'$$$/t/k=Free');"
      "check_box(view_id: 7, name: '$$$/t/k=Unlocked', locked: 0); check_box(view_id: 8, name: "
      "'$$$/t/k=C');",
      kTolvFlagReadOnlyMode);
  // A push button is not lock-disabled by its class, so it takes the view's locked: 1 to disable
  // it.
  EXPECT_FALSE(Info(h, 5).active);
  EXPECT_TRUE(Info(h, 6).active);  // read-only mode alone leaves a push button alone
  EXPECT_TRUE(Info(h, 7).active);  // "locked" given as 0 clears the class's lock-disable
  // Check boxes are lock-disabled by their class, so read-only mode is enough for this one.
  EXPECT_FALSE(Info(h, 8).active);
  // Enabling sets the widget's own flag, which IsWidgetEnabled reports, but the lock still keeps
  // the control inactive.
  CTolvDialog::EnableWidget(h, 8);
  EXPECT_FALSE(Info(h, 8).active);
  EXPECT_TRUE(CTolvDialog::IsWidgetEnabled(h, 8));
}

TEST_F(SimpleWidgetsTest, TabLabelsAreTheNameSplitAtSemicolons) {
  struct Case {
    const char* name;
    std::vector<std::string> tabs;
  };
  // Semicolons separate and do not end a label, so there is one tab more than there are
  // semicolons: the two in ";;" give three empty tabs, and one at the end adds an empty last tab.
  const Case cases[] = {
      {"General;Advanced;", {"General", "Advanced", ""}},
      {"Only", {"Only"}},
      {"", {""}},
      {";;", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _opaque_tolv_ref* h =
        BuildIn(std::string("tab_group(view_id: 5, width: 200, name: '$$$/t/k=") + c.name + "');");
    const user::ControlInfo info = Info(h, 5);
    EXPECT_EQ(info.kind, kControlKindTabs);
    EXPECT_EQ(info.tabs, c.tabs);
    EXPECT_EQ(Height(info), 25);
    Dispose(h);
  }
}

TEST_F(SimpleWidgetsTest, FramesOfListsSeparatorsAndBoxes) {
  _opaque_tolv_ref* h = BuildIn(
      "list_box(view_id: 5, width: 100, height: 50); table(view_id: 6, width: 100, height: 50);"
      "separator(view_id: 7, width: 100); cluster(view_id: 8, name: '$$$/t/k=Group', width: 120) {"
      "  scroller(view_id: 9, width: 15, height: 60, max_value: 10, view_size: 5); }"
      "picture(view_id: 10, width: 32, height: 32, resource_id: 128);");
  // The control reaches 3 pixels past its box on each side: 100 + 6 = 106 wide, 50 + 6 = 56 high,
  // and its left edge at 7.
  for (uint16_t id : {5, 6}) {
    const user::ControlInfo info = Info(h, id);
    EXPECT_EQ(info.kind, kControlKindDataBrowser);
    EXPECT_EQ(Width(info), 106);
    EXPECT_EQ(Height(info), 56);
    EXPECT_EQ(info.frame.left, 10 - 3);
  }
  EXPECT_EQ(Info(h, 7).kind, kControlKindSeparator);
  EXPECT_EQ(Height(Info(h, 7)), 1);
  EXPECT_EQ(Info(h, 8).kind, kControlKindGroupBox);
  EXPECT_EQ(Info(h, 8).title, "Group");
  const user::ControlInfo scroller = Info(h, 9);
  EXPECT_EQ(scroller.kind, kControlKindScrollBar);
  EXPECT_EQ(scroller.maximum, 10);
  // Embedded in the group box, its frame is relative to the box: at least the box's margin in.
  EXPECT_GE(scroller.frame.left, 10);
  EXPECT_EQ(Info(h, 10).kind, kControlKindPicture);
  EXPECT_EQ(Widget(h, 9)->GetParent(), Widget(h, 8));
}

TEST_F(SimpleWidgetsTest, IconsComeFromResourcesSystemTypesOrNowhere) {
  _opaque_tolv_ref* h = BuildIn(
      "icon(view_id: 5, builtin_icon: builtin_icon_stop);"
      "icon(view_id: 6, resource_id: 200, builtin_icon: builtin_icon_alert);"
      "icon(view_id: 7); icon(view_id: 8, builtin_icon: builtin_icon_xmplogo);");
  EXPECT_EQ(Info(h, 5).kind, kControlKindIcon);
  // The view gives no size, so this is the icon's own default.
  EXPECT_EQ(Width(Info(h, 5)), 40);
  EXPECT_EQ(Height(Info(h, 5)), 40);
  // When both are given, the resource wins over the built-in icon. It still makes an icon control
  // but takes no system icon reference, so the count below stays at 1.
  EXPECT_EQ(Info(h, 6).kind, kControlKindIcon);
  // Only the system icon holds an icon reference; the logo's bundle is not installed here.
  EXPECT_EQ(user::LiveIconCount(), 1u);
  // An icon without any source gets no control; the widget is there but has nothing to show.
  EXPECT_EQ(CTolvDialog::GetPlatformControl(h, 7), nullptr);
  EXPECT_EQ(CTolvDialog::GetPlatformControl(h, 8), nullptr);
}

TEST_F(SimpleWidgetsTest, TheLogoComesFromTheIconFileOfItsBundle) {
  // The process id in the name keeps test runs at the same time from sharing, and removing, one
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("logo_bundle_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Mendrel.rsrc") << "icons";
  // The bundle has to be known before the dialog is built, since the icon looks for its file while
  // it is created.
  user::RegisterBundle(kLogoIconBundleIdentifier, folder.string());
  _opaque_tolv_ref* h = BuildIn("icon(view_id: 5, width: 60, height: 40, builtin_icon: 103);");
  CVroIcon* icon = dynamic_cast<CVroIcon*>(Widget(h, 5));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->GetIconRef(), nullptr);
  EXPECT_EQ(user::IconType(icon->GetIconRef()), FourCC("XMPL"));
  const user::ControlInfo info = Info(h, 5);
  EXPECT_EQ(info.kind, kControlKindIcon);
  // The view's 60 by 40 counts for the layout; the logo's control is 128 by 128 regardless.
  EXPECT_EQ(Width(info), 128);
  EXPECT_EQ(Height(info), 128);
  // A 128-pixel square around the laid-out box's centre, 26 above it.
  EXPECT_EQ(info.frame.left, 10 + 30 - 64);
  // The box starts at 10, 10 and is 60 by 40, so its centre is at 40, 30: the left edge is 40 - 64
  // = -24, outside the window, and the top 30 - 26 = 4.
  EXPECT_EQ(info.frame.top, 10 + 20 - 26);
  // The dialog goes first, while the bundle and the folder its icon came from still exist.
  Dispose(h);
  user::UnregisterBundle(kLogoIconBundleIdentifier);
  std::filesystem::remove_all(folder);
}

TEST_F(SimpleWidgetsTest, TheDialogWindowIsCentredOnTheScreenAndNeverOffIt) {
  struct Case {
    const char* view;
    Rect bounds;
  };
  // A Rect lists top, left, bottom, right. The first window's centre is at 512 across and 384
  // down. Centred there, the second would start at 512 - 1000 = -488 and 384 - 500 = -116; both
  // are raised to 0 and the size is kept.
  const Case cases[] = {
      {"dialog(width: 200, height: 100) { }", {334, 412, 434, 612}},
      {"dialog(width: 2000, height: 1000) { }", {0, 0, 1000, 2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    _opaque_tolv_ref* h = Build(c.view);
    const Rect b = user::InspectWindow(fWindow).bounds;
    EXPECT_EQ(b.top, c.bounds.top);
    EXPECT_EQ(b.left, c.bounds.left);
    EXPECT_EQ(b.bottom, c.bounds.bottom);
    EXPECT_EQ(b.right, c.bounds.right);
    Dispose(h);
  }
}

TEST_F(SimpleWidgetsTest, OnlyADocumentWindowGetsACloseBox) {
  struct Case {
    const char* view;
    WindowClass windowClass;
    bool closeBox;
  };
  // close_box has an effect on document windows alone. A dialog without a type is movable modal
  // and gets none; in the third case mac_window_class decides over type.
  const Case cases[] = {
      {"dialog(close_box: 1) { }", kMovableModalWindowClass, false},
      {"dialog(close_box: 1, type: 6) { }", kDocumentWindowClass, true},
      {"dialog(close_box: 1, type: 4, mac_window_class: 6) { }", kDocumentWindowClass, true},
      {"dialog(type: 6) { }", kDocumentWindowClass, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    _opaque_tolv_ref* h = Build(c.view);
    const user::WindowInfo info = user::InspectWindow(fWindow);
    EXPECT_EQ(info.windowClass, c.windowClass);
    EXPECT_EQ((info.attributes & kWindowCloseBoxAttribute) != 0, c.closeBox);
    EXPECT_NE(info.attributes & kWindowCompositingAttribute, 0u);
    EXPECT_EQ(info.background, 49);
    Dispose(h);
  }
}

TEST_F(SimpleWidgetsTest, EmptyWidgetsMakeAUserPaneOnlyWhenAsked) {
  _opaque_tolv_ref* h = BuildIn(
      "group(view_id: 5) { button(view_id: 6, name: '$$$/t/k=In'); }"
      "popup_cluster(view_id: 7, create_user_pane: 1, width: 50, height: 20) {"
      "  button(view_id: 8, name: '$$$/t/k=Pane'); }");
  // A plain group places its children without a control of its own.
  EXPECT_EQ(CTolvDialog::GetPlatformControl(h, 5), nullptr);
  const user::ControlInfo pane = Info(h, 7);
  EXPECT_EQ(pane.kind, kControlKindUserPane);
  EXPECT_EQ(pane.features, 30u);
  ASSERT_EQ(pane.children.size(), 1u);
  EXPECT_EQ(pane.children[0].control, CTolvDialog::GetPlatformControl(h, 8));
  std::string type;
  // The type is the name used in the view, even though popup_cluster has no class of its own and
  // is made as an empty widget.
  CTolvDialog::GetWidgetType(h, 7, type);
  EXPECT_EQ(type, "popup_cluster");
}

TEST_F(SimpleWidgetsTest, BeforeCompositingControlsEmbedInARootControl) {
  // The version has to be set before SpecificInitializeVro runs again, and both before the build,
  // or the window would still be a compositing one.
  user::SetSystemVersion(0x1010);
  SpecificInitializeVro();
  _opaque_tolv_ref* h = BuildIn(
      "group(view_id: 4) { button(view_id: 5, name: '$$$/t/k=OK'); } separator(view_id: 6, width: "
      "40);");
  const user::WindowInfo info = user::InspectWindow(fWindow);
  EXPECT_EQ(info.attributes & kWindowCompositingAttribute, 0u);
  ControlRef root = nullptr;
  ASSERT_EQ(GetRootControl(fWindow, &root), noErr);
  ControlRef super = nullptr;
  GetSuperControl(CTolvDialog::GetPlatformControl(h, 5), &super);
  // Group 4 has no control to embed in, so the button goes straight into the window's root
  // control.
  EXPECT_EQ(super, root);
  CTolvDialog::HideWidget(h, 4);
  EXPECT_FALSE(Info(h, 5).ownVisible);
  CTolvDialog::ShowWidget(h, 4);
  EXPECT_TRUE(Info(h, 5).ownVisible);
}

}  // namespace
}  // namespace velto::tolv
