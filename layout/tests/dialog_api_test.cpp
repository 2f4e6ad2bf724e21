// The dialog API's own rules: handles, the exception policy of each operation, process-wide
// services, and the small operations it adds.
#include <stdexcept>

#include "layout/tests/support/dialog_test_fixture.h"
#include "layout/widgets/vro_empty.h"
#include "layout/widgets/vro_registrar.h"
#include "platform/testing/system_testing.h"

namespace velto::tolv {
namespace {

using test_support::DialogTest;
namespace user = velto::platform::testing;

// The tests below rely on these ids: 1 is the dialog, 2 the push button and 3 the check box.
constexpr const char* kSmall = R"(
  dialog(view_id: 1) {
    button(view_id: 2, name: '$$$/t/k=OK');
    check_box(view_id: 3, name: '$$$/t/k=Share', check_box_aware: 1);
  })";

class DialogApiTest : public DialogTest {};

std::string ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "<none>";
}

TEST_F(DialogApiTest, MakeRefusesANullRecordAndDisposeANullHandleIsQuiet) {
  EXPECT_EQ(ErrorOf([] { CTolvDialog::Make(nullptr); }),
            "Invalid Tolv dialog initialization record pointer.");
  EXPECT_NO_THROW(CTolvDialog::Dispose(nullptr));
}

TEST_F(DialogApiTest, NullHandlesThrowUnlessTheOperationSwallowsEverything) {
  struct Case {
    const char* what;
    std::function<void()> operation;
  };
  std::string text = "dialog() { }";
  CDescriptor data;
  std::string type;
  // These operations report a null handle as a logic_error with the exact text "nil pointer", so a
  // caller can tell a bad handle from an id that names no widget.
  const Case throwing[] = {
      {"AppendDefinition", [] { CTolvDialog::AppendDefinition(nullptr, "x"); }},
      {"AppendDefinition string", [&] { CTolvDialog::AppendDefinition(nullptr, text); }},
      {"ClearDefinition", [] { CTolvDialog::ClearDefinition(nullptr); }},
      {"VerifyDefinition", [] { CTolvDialog::VerifyDefinition(nullptr, "x"); }},
      {"SetVroVariable", [] { CTolvDialog::SetVroVariable(nullptr, "a", 1); }},
      {"RegisterCustomVroKey", [] { CTolvDialog::RegisterCustomVroKey(nullptr, "a"); }},
      {"BuildDialog", [] { CTolvDialog::BuildDialog(nullptr, nullptr); }},
      {"CallbackLoop", [] { CTolvDialog::CallbackLoop(nullptr); }},
      {"GetPlatformWindow", [] { CTolvDialog::GetPlatformWindow(nullptr); }},
      {"FindWidget", [] { CTolvDialog::FindWidget(nullptr, 1); }},
      {"SetWidgetValue", [&] { CTolvDialog::SetWidgetValue(nullptr, 1, data); }},
      {"GetWidgetType", [&] { CTolvDialog::GetWidgetType(nullptr, 1, type); }},
      {"GetSubWidgetCheckBoxValue", [] { CTolvDialog::GetSubWidgetCheckBoxValue(nullptr, 1); }},
  };
  for (const Case& c : throwing) EXPECT_EQ(ErrorOf(c.operation), "nil pointer") << c.what;

  // These swallow the null handle, and the queries among them answer false. Their EXPECT calls sit
  // inside the lambdas because ErrorOf passes on exceptions, not return values.
  const Case quiet[] = {
      {"ShowWidget", [] { CTolvDialog::ShowWidget(nullptr, uint16_t{10001}); }},
      {"HideWidget", [] { CTolvDialog::HideWidget(nullptr, uint16_t{1}); }},
      {"EnableWidget", [] { CTolvDialog::EnableWidget(nullptr, uint16_t{1}); }},
      {"DisableWidget", [] { CTolvDialog::DisableWidget(nullptr, uint16_t{1}); }},
      {"IsWidgetVisible", [] { EXPECT_FALSE(CTolvDialog::IsWidgetVisible(nullptr, uint16_t{1})); }},
      {"IsWidgetEnabled", [] { EXPECT_FALSE(CTolvDialog::IsWidgetEnabled(nullptr, uint16_t{1})); }},
      {"RedrawWidget", [] { CTolvDialog::RedrawWidget(nullptr, nullptr); }},
      {"EnableSubWidgetCheckBox", [] { CTolvDialog::EnableSubWidgetCheckBox(nullptr, 1); }},
      {"IsSubWidgetCheckBoxEnabled",
       [] { EXPECT_FALSE(CTolvDialog::IsSubWidgetCheckBoxEnabled(nullptr, 1)); }},
  };
  for (const Case& c : quiet) EXPECT_EQ(ErrorOf(c.operation), "<none>") << c.what;
}

TEST_F(DialogApiTest, AnIdThatNamesNoWidgetDoesNothingExceptAskingForItsControl) {
  _opaque_tolv_ref* h = Build(kSmall);
  // 60000 still fits in 16 bits and is not among the ids in kSmall, so the handle is good and the
  // id alone is at fault.
  constexpr uint16_t kNone = 60000;
  EXPECT_NO_THROW(CTolvDialog::ShowWidget(h, kNone));
  EXPECT_NO_THROW(CTolvDialog::DisableWidget(h, kNone));
  EXPECT_FALSE(CTolvDialog::IsWidgetVisible(h, kNone));
  EXPECT_FALSE(CTolvDialog::IsWidgetEnabled(h, kNone));
  EXPECT_EQ(CTolvDialog::FindWidget(h, kNone), nullptr);
  CDescriptor data;
  EXPECT_FALSE(CTolvDialog::SetWidgetValue(h, kNone, data));
  EXPECT_FALSE(CTolvDialog::GetWidgetValue(h, kNone, data, true));
  EXPECT_FALSE(CTolvDialog::GetSubWidgetCheckBoxValue(h, kNone));
  EXPECT_NO_THROW(CTolvDialog::SetSubWidgetCheckBoxValue(h, kNone, true));
  // The old content shows that the output is cleared when no widget is found, not left as it was.
  std::string type = "stale";
  CTolvDialog::GetWidgetType(h, kNone, type);
  EXPECT_EQ(type, "");
  EXPECT_EQ(ErrorOf([&] { CTolvDialog::GetPlatformControl(h, kNone); }),
            "nil pointer: GetPlatformControl found no widget with the view id 60000");
  // The null second argument picks the overload that takes a widget handle. There is no id to
  // report there, so the message is the bare "nil pointer".
  EXPECT_EQ(ErrorOf([&] { CTolvDialog::GetPlatformControl(h, nullptr); }), "nil pointer");
}

// State is changed through the handle and read through the id, then the other way round, so both
// have to resolve to the same widget. Info looks at the platform control itself, which catches an
// operation that changes its own record but not the control.
TEST_F(DialogApiTest, WidgetsAreReachedByIdAndByHandleAlike) {
  _opaque_tolv_ref* h = Build(kSmall);
  _opaque_tolv_widget_ref* button = CTolvDialog::FindWidget(h, 2);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(CTolvDialog::GetPlatformControl(h, button), CTolvDialog::GetPlatformControl(h, 2));
  CTolvDialog::HideWidget(h, button);
  EXPECT_FALSE(CTolvDialog::IsWidgetVisible(h, uint16_t{2}));
  EXPECT_FALSE(Info(h, 2).ownVisible);
  CTolvDialog::ShowWidget(h, uint16_t{2});
  // The window has not been shown yet, since no loop has run, so the answer cannot depend on the
  // window being on screen.
  EXPECT_TRUE(CTolvDialog::IsWidgetVisible(h, button));
  CTolvDialog::DisableWidget(h, button);
  EXPECT_FALSE(CTolvDialog::IsWidgetEnabled(h, uint16_t{2}));
  EXPECT_FALSE(Info(h, 2).active);
  CTolvDialog::EnableWidget(h, uint16_t{2});
  EXPECT_TRUE(Info(h, 2).active);
  EXPECT_NO_THROW(CTolvDialog::RedrawWidget(h, button));

  std::string type;
  CTolvDialog::GetWidgetType(h, 3, type);
  EXPECT_EQ(type, "check_box");
  CTolvDialog::GetWidgetType(h, 1, type);
  EXPECT_EQ(type, "dialog");
}

// An int is thrown because it is no std::exception. A std::logic_error from the callback leaves
// BuildDialog and CallbackLoop, but this one is swallowed and turned into a null window and a
// result of 0.
TEST_F(DialogApiTest, ExceptionsThatAreNoStandardOnesGiveTheNeutralResult) {
  fOnCall = [](const test_support::CallbackCall& call, CDescriptor&) -> uint32_t {
    if (call.what == kTolvCallbackWindowCreated || call.what == kTolvCallbackBeforeShow) throw 42;
    return 0;
  };
  _opaque_tolv_ref* h = Make();
  CTolvDialog::AppendDefinition(h, kSmall);
  // Starts non-null, as result starts at -1 further down, so that the neutral values must really
  // have been returned.
  WindowRef window = reinterpret_cast<WindowRef>(1);
  EXPECT_NO_THROW(window = CTolvDialog::BuildDialog(h, this));
  EXPECT_EQ(window, nullptr);
  int32_t result = -1;
  EXPECT_NO_THROW(result = CTolvDialog::CallbackLoop(h));
  EXPECT_EQ(result, 0);
  // The build reported null, but the dialog still has its window, and that window stays hidden.
  EXPECT_FALSE(IsWindowVisible(CTolvDialog::GetPlatformWindow(h)));
}

TEST_F(DialogApiTest, ADialogBeforeItsBuildHasNoWindowAndNoWidgets) {
  _opaque_tolv_ref* h = Make();
  EXPECT_EQ(CTolvDialog::GetPlatformWindow(h), nullptr);
  EXPECT_EQ(CTolvDialog::FindWidget(h, 1), nullptr);
  EXPECT_FALSE(CTolvDialog::IsSubWidgetCheckBoxType(h, 1));
  EXPECT_NO_THROW(CTolvDialog::UpdateDialogText(h));
  // The count is compared with its earlier value, so cursor calls made before this point do not
  // matter.
  const unsigned long cursors = user::InitCursorCount();
  // The opaque handle is the address of a CTolvInternal, which lets a test reach operations by way
  // of the object itself.
  reinterpret_cast<CTolvInternal*>(h)->SetIdleCursor();
  EXPECT_EQ(user::InitCursorCount(), cursors + 1);
}

TEST_F(DialogApiTest, TheTypeOfAWidgetIsTheNameItsViewWasDeclaredWith) {
  _opaque_tolv_ref* h = Build("dialog() { popup(view_id: 4); table(view_id: 5); }");
  std::string type;
  CTolvDialog::GetWidgetType(h, 4, type);
  EXPECT_EQ(type, "popup");
  CTolvDialog::GetWidgetType(h, 5, type);
  EXPECT_EQ(type, "table");
}

TEST_F(DialogApiTest, InitialisingTwiceInitialisesOnce) {
  EXPECT_TRUE(gTolvIsInitialized);
  // Registering a name again replaces its make function. That makes the replaced "button" a
  // marker: a second round of registrations would overwrite it.
  UVroRegistrar::RegisterClass("button", &CVroEmpty::Make);
  CTolvDialog::InitializeTolv();
  // A second initialisation would have registered the button again.
  EXPECT_EQ(UVroRegistrar::GetMakeFunction("button"), &CVroEmpty::Make);
  // Registrations outlast a single dialog, so the reset is made here on account of the replaced
  // button.
  CTolvDialog::ResetWidgetAliases();
}

TEST_F(DialogApiTest, VersionAndResourceFile) {
  EXPECT_EQ(CTolvDialog::Version(), 411041800u);
  // The name is a Pascal string: its first byte, 5, is the length and the five letters follow
  // without a NUL. Reading it back therefore starts at name + 1 and takes name[0] characters.
  FSSpec spec{3, 77, {5, 'f', 'i', 'l', 'e', 's'}};
  CTolvDialog::SetResourceFile(spec);
  FSSpec out{};
  CTolvDialog::GetResourceFile(&out);
  EXPECT_EQ(out.vRefNum, 3);
  EXPECT_EQ(out.parID, 77);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.name + 1), out.name[0]), "files");
  EXPECT_NO_THROW(CTolvDialog::GetResourceFile(nullptr));
}

TEST_F(DialogApiTest, LocaleCodesAreLowerCaseWithAHyphen) {
  struct Case {
    std::string in, out;
  };
  // A code with a full language and region is cut to five characters, so "fr_FR.UTF-8" loses its
  // encoding and becomes "fr-fr". "ja_J" is too short for that form and comes back untouched, with
  // its underscore and capital.
  const Case cases[] = {
      {"en_US", "en-us"}, {"DE_ch", "de-ch"}, {"fr_FR.UTF-8", "fr-fr"},
      {"en", "en"},       {"", ""},           {"ja_J", "ja_J"},
  };
  for (const Case& c : cases) {
    std::string code = c.in;
    CTolvDialog::ISOCodeFormatter(code);
    EXPECT_EQ(code, c.out) << c.in;
  }
}

// The alias "action" makes a real push button, yet GetWidgetType reports the name used in the
// layout and not "button".
TEST_F(DialogApiTest, AnAliasMakesTheSameWidgetInLaterDialogsUntilReset) {
  CTolvDialog::AliasVroWidget("button", "action", false);
  _opaque_tolv_ref* h = Build("dialog() { action(view_id: 2, name: '$$$/t/k=Go'); }");
  EXPECT_EQ(Info(h, 2).kind, kControlKindPushButton);
  std::string type;
  CTolvDialog::GetWidgetType(h, 2, type);
  EXPECT_EQ(type, "action");

  CTolvDialog::ResetWidgetAliases();
  _opaque_tolv_ref* after = Build("dialog() { action(view_id: 2, name: '$$$/t/k=Go'); }");
  // After the reset "action" is an unknown name. The layout still builds and the view id still
  // finds a widget, but that widget has no control behind it.
  EXPECT_EQ(Widget(after, 2)->GetControl(), nullptr);
}

// Here the alias takes over the name "button" for the separator. The build puts the built-in
// meaning back first, so the layout gets a push button and not a line.
TEST_F(DialogApiTest, ABuildUndoesAnAliasThatReusedABuiltInName) {
  CTolvDialog::AliasVroWidget("separator", "button", true);
  _opaque_tolv_ref* h = Build("dialog() { button(view_id: 2, name: '$$$/t/k=Still a button'); }");
  EXPECT_EQ(Info(h, 2).kind, kControlKindPushButton);
}

// Runs the full life of a dialog three times: build, click, loop and dispose. The live counts must
// return to zero in each round, so a leak shows in the round that caused it.
TEST_F(DialogApiTest, NothingIsLeftAliveAfterDispose) {
  for (int i = 0; i < 3; ++i) {
    _opaque_tolv_ref* h = Build(std::string(kSmall));
    fOnCall = [](const test_support::CallbackCall& call, CDescriptor&) -> uint32_t {
      // Answering 3 ends the loop as cancelled, which is why CallbackLoop returns 0 below.
      return call.what == kTolvCallbackEvent ? 3 : 0;
    };
    user::SetScript({[h] { user::Click(CTolvDialog::GetPlatformControl(h, 2)); }});
    EXPECT_EQ(CTolvDialog::CallbackLoop(h), 0);
    Dispose(h);
    EXPECT_EQ(user::LiveWindowCount(), 0u);
    EXPECT_EQ(user::LiveControlCount(), 0u);
    EXPECT_EQ(user::LiveHandlerCount(), 0u);
    EXPECT_EQ(user::LiveEventCount(), 0u);
  }
}

}  // namespace
}  // namespace velto::tolv
