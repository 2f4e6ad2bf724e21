// The number field as a person uses it: what it shows for the values a client sets, and what
// it reports after the user typed into it, with the messages it shows on the way.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <optional>
#include <string>

#include "layout/tests/support/dialog_test_fixture.h"
#include "layout/widgets/edit_number.h"
#include "platform/testing/system_testing.h"

namespace velto::tolv {
namespace {

using test_support::DialogTest;
namespace user = velto::platform::testing;

// Must equal the view_id written into the dialog text in BuildField, since the helpers find the
// field by this number.
constexpr uint16_t kField = 5;

class EditNumberWidgetTest : public DialogTest {
 protected:
  // A dialog with one number field of the given parameters, shown so that the user can
  // click into it.
  _opaque_tolv_ref* BuildField(const std::string& parameters) {
    // The comma is added only when something follows the width, so an empty parameter string still
    // gives a well-formed list.
    std::string comma = parameters.empty() ? "" : ", ";
    _opaque_tolv_ref* h =
        Build("dialog() { edit_number(view_id: 5, width: 120" + comma + parameters + "); }");
    ShowWindow(fWindow);
    return h;
  }

  static void SetText(_opaque_tolv_ref* h, const std::string& value) {
    CDescriptor data;
    data.set(kSetValueKey, value.c_str());
    EXPECT_TRUE(CTolvDialog::SetWidgetValue(h, kField, data));
  }

  // What the field reports, or nullopt when it stores nothing.
  static std::optional<std::string> Read(_opaque_tolv_ref* h, bool honourCheckBox = false) {
    CDescriptor data;
    CTolvDialog::GetWidgetValue(h, kField, data, honourCheckBox);
    // A missing key means the field reported nothing, which the tests keep apart from a reported
    // empty text.
    if (!data.exists(kGetValueStringKey)) return std::nullopt;
    // The returned array belongs to the caller and is released with delete[]. A null pointer
    // becomes a visible marker, so it cannot pass for an empty text or a missing key.
    std::unique_ptr<char[]> text(data.get_str(kGetValueStringKey));
    return text != nullptr ? std::string(text.get()) : std::string("(null)");
  }

  static std::string Shown(_opaque_tolv_ref* h) { return Info(h, kField).text; }

  // The user selects everything in the field and types the text over it.
  void TypeOver(_opaque_tolv_ref* h, const std::string& text) {
    // Command-A selects the old text so that typing replaces it. The final check requires the
    // field to show exactly what was typed, so tests where input gets cut off type directly
    // instead. A failed ASSERT leaves only this helper, and the calling test goes on.
    ControlRef field = CTolvDialog::GetPlatformControl(h, kField);
    ASSERT_EQ(user::Click(field), noErr);
    ASSERT_EQ(user::PressKey(fWindow, 0, 'a', cmdKey), noErr);
    user::Type(fWindow, text);
    ASSERT_EQ(Shown(h), text);
  }

  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const user::AlertRecord& alert : user::AlertsShown()) texts.push_back(alert.error);
    return texts;
  }
};

TEST_F(EditNumberWidgetTest, IsRegisteredAsItsOwnClass) {
  _opaque_tolv_ref* h = BuildField("");
  EXPECT_NE(dynamic_cast<CVroEditNumber*>(Widget(h, kField)), nullptr);
  EXPECT_EQ(Info(h, kField).kind, kControlKindEditUnicodeText);
}

// Halves round away from zero: 2.25 becomes 2.3 and -2.35 becomes -2.4. A precision of -1 acts
// like none given, with one decimal. The fraction format drops the point and divides by the
// matching power of ten, so 0.25 shows as 025/100. Apex shutter value 7 means 1/128 second, shown
// as the customary 1/125, and aperture value 5 is 2 to the power 2.5, about 5.7.
TEST_F(EditNumberWidgetTest, ShowsSetValuesInItsFormat) {
  struct Case {
    std::string parameters, value, shown;
  };
  const Case cases[] = {
      {"", "12", "12"},  // no format: whole numbers, shown as set
      {"", "-7", "-7"},
      {"", "2.5", "3"},
      {"format: 'decimal'", "5", "5.0"},  // one decimal without a precision
      {"format: 'decimal'", "2.345", "2.3"},
      {"format: 'decimal'", "-2.35", "-2.4"},
      {"format: 'decimal', precision: 2", "1/3", "0.33"},
      {"format: 'decimal', precision: 0", "2.5", "3"},
      {"format: 'decimal', precision: -1", "2.25", "2.3"},
      {"format: 'fraction'", "0.25", "025/100"},
      {"format: 'ratio'", "16", "16:1"},
      {"format: 'whole'", "16:9", "16"},
      {"format: 'apex_shutterspeed'", "7", "1/125"},
      {"format: 'apex_shutterspeed'", "-5", "32.0"},
      {"format: 'apex_aperture'", "5", "5.7"},
      {"format: 'apex_brightness'", "3/2", "1.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters + " set " + c.value);
    _opaque_tolv_ref* h = BuildField(c.parameters);
    SetText(h, c.value);
    EXPECT_EQ(Shown(h), c.shown);
    Dispose(h);
  }
}

TEST_F(EditNumberWidgetTest, AnUnchangedFieldReportsWhatWasSet) {
  _opaque_tolv_ref* h = BuildField("format: 'decimal', precision: 2");
  SetText(h, "1/3");
  EXPECT_EQ(Shown(h), "0.33");
  // The field remembers the value set along with the text it displayed for it. While the two texts
  // match, it reports the original, so the third is not degraded to 0.33 by a mere round trip.
  EXPECT_EQ(Read(h), "1/3");
  // Typed back as it was shown is still unchanged.
  TypeOver(h, "0.33");
  EXPECT_EQ(Read(h), "1/3");
}

TEST_F(EditNumberWidgetTest, TypedValuesComeBackInTheNotationLastSet) {
  struct Case {
    std::string parameters, set, typed, reported;
  };
  // The value last set decides the notation: after 1/3, a typed 0.5 is reported as 05/10, and
  // after 16:9 a typed 4 becomes 4:1. Its decimals set a minimum for a typed decimal, so 3.5 after
  // 1.25 gives 3.50, but 3/4 after 0.5 is rounded to 0.8.
  const Case cases[] = {
      {"format: 'decimal', precision: 2", "1/3", "0.5", "05/10"},
      {"format: 'decimal', precision: 2", "1/3", "2/5", "2/5"},
      {"format: 'decimal'", "2", "2.75", "2.75"},  // more decimals widen the value's precision
      {"format: 'decimal'", "1.25", "3.5", "3.50"},
      {"", "16:9", "4", "4:1"},
      {"format: 'fraction'", "0.5", "3/4", "0.8"},
      {"", "", "12", "12"},  // never set: the typed notation
      {"", "", "1/4", "1/4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters + " set " + c.set + " typed " + c.typed);
    _opaque_tolv_ref* h = BuildField(c.parameters);
    // Setting an empty value is not the same as never setting one, so these cases skip the call
    // altogether.
    if (!c.set.empty()) SetText(h, c.set);
    TypeOver(h, c.typed);
    EXPECT_EQ(Read(h), c.reported);
    Dispose(h);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(EditNumberWidgetTest, NumbersOutsideTheLimitsAreToldAndReplaced) {
  struct Case {
    std::string limits, typed, message, reported;
  };
  // The limit comes back with six decimals and is then put into the typed notation: 10.000000
  // becomes 10 after a whole number, 1.000000 stays after a decimal, and 0.500000 becomes
  // 0500000/1000000 after a fraction.
  const Case cases[] = {
      {"min_value: '1', max_value: '10'", "12",
       "A number between 1 and 10 is required.  Closest value inserted.", "10"},
      {"min_value: '1', max_value: '10'", "0.5",
       "A number between 1 and 10 is required.  Closest value inserted.", "1.000000"},
      {"max_value: '10'", "12", "A number less than 10 is required.  Closest value inserted.",
       "10"},
      {"min_value: '1/2'", "1/4", "A number more than 1/2 is required.  Closest value inserted.",
       "0500000/1000000"},
      {"min_value: 3", "2", "A number more than 3 is required.  Closest value inserted.", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits + " typed " + c.typed);
    // Alerts accumulate across dialogs, so the record is cleared for the comparison with exactly
    // one message to hold.
    user::ResetSystem();
    _opaque_tolv_ref* h = BuildField(c.limits);
    TypeOver(h, c.typed);
    EXPECT_EQ(Read(h), c.reported);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    // The user's text stays in the field.
    EXPECT_EQ(Shown(h), c.typed);
    Dispose(h);
  }
}

TEST_F(EditNumberWidgetTest, NumbersWithinTheLimitsPassQuietly) {
  _opaque_tolv_ref* h = BuildField("min_value: '1', max_value: '10'");
  for (const char* typed : {"1", "10", "5.5"}) {
    TypeOver(h, typed);
    EXPECT_EQ(Read(h), typed);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(EditNumberWidgetTest, TheAddinAroundTheNumberIsShownAndStripped) {
  // The entry takes precedence over the default "^0 EUR" in the dialog text, so the euro sign is
  // the prefix and kg the suffix.
  CTolvDialog::PopulateDictionary(std::list<std::string>{"$$$/t/price=\xE2\x82\xAC ^0 kg"});
  _opaque_tolv_ref* h = BuildField("format_addin: '$$$/t/price=^0 EUR'");
  SetText(h, "12");
  EXPECT_EQ(Shown(h), "\xE2\x82\xAC 12 kg");
  EXPECT_EQ(Read(h), "12");
  TypeOver(h, "\xE2\x82\xAC 15 kg");
  EXPECT_EQ(Read(h), "15");
  TypeOver(h, "16");  // the user may also drop them
  EXPECT_EQ(Read(h), "16");
  // Stripping both affixes leaves only spaces, which count as an empty field and not as bad input.
  TypeOver(h, "\xE2\x82\xAC  kg");  // nothing left but the addin
  EXPECT_EQ(Read(h), std::nullopt);
}

// The text ends at the caret with no digit after it. What stands before the caret is the prefix,
// and looking for a suffix must not run past the end.
TEST_F(EditNumberWidgetTest, AnAddinMarkAtTheEndLeavesNoSuffix) {
  _opaque_tolv_ref* h = BuildField("format_addin: '$$$/t/p=$^'");
  SetText(h, "3");
  EXPECT_EQ(Shown(h), "$3");
  EXPECT_EQ(Read(h), "3");
}

TEST_F(EditNumberWidgetTest, ApexValuesTooLargeAreShownWithoutTheAddin) {
  _opaque_tolv_ref* h = BuildField("format: 'apex_shutterspeed', format_addin: '$$$/t/s=time ^0'");
  SetText(h, "7");
  EXPECT_EQ(Shown(h), "time 1/125");
  // Value -11 stands for 2 to the power 11, or 2048 seconds, which is beyond the 1024 the display
  // allows. The replacement text is no number, yet the comparison with the remembered display
  // still finds it unchanged.
  SetText(h, "-11");
  EXPECT_EQ(Shown(h), ">1024 sec");
  EXPECT_EQ(Read(h), "-11");  // unchanged, though no number is shown
  SetText(h, "7");
  EXPECT_EQ(Shown(h), "time 1/125");
}

TEST_F(EditNumberWidgetTest, TextThatIsNoNumberIsRefused) {
  _opaque_tolv_ref* h = BuildField("format: 'decimal'");
  SetText(h, "2");
  TypeOver(h, "2x");
  // A refused text stores nothing at all, neither the text nor the value set before, and the field
  // accepts the next valid number as usual.
  EXPECT_EQ(Read(h), std::nullopt);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Bad Value!  Numeric values only in this field."});
  TypeOver(h, "2.5");
  EXPECT_EQ(Read(h), "2.5");
}

TEST_F(EditNumberWidgetTest, EmptyLockedAndUncheckedFieldsReportNothing) {
  _opaque_tolv_ref* h = BuildField("");
  EXPECT_EQ(Read(h), std::nullopt);
  SetText(h, "4");
  SetText(h, "");
  EXPECT_EQ(Shown(h), "");
  EXPECT_EQ(Read(h), std::nullopt);
  Dispose(h);

  h = BuildField("locked: true");
  SetText(h, "4");
  EXPECT_EQ(Shown(h), "4");
  EXPECT_EQ(Read(h), std::nullopt);
  Dispose(h);

  h = BuildField("check_box_aware: true");
  SetText(h, "4");
  // The box starts out unticked, which matters only when the caller asks for it to be honoured;
  // the click further down ticks it and the same read then succeeds.
  EXPECT_EQ(Read(h, true), std::nullopt);
  EXPECT_EQ(Read(h, false), "4");
  ASSERT_EQ(user::Click(Widget(h, kField)->GetSubCheckBox()), noErr);
  EXPECT_EQ(Read(h, true), "4");
}

TEST_F(EditNumberWidgetTest, AScrollingFieldConvertsLikeAPlainOne) {
  _opaque_tolv_ref* h = BuildField("format: 'decimal', precision: 2, v_scroller: true");
  auto* field = dynamic_cast<CVroEditNumber*>(Widget(h, kField));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->UsesTextView() || field->UsesMLTE());
  SetText(h, "1/3");
  EXPECT_EQ(Read(h), "1/3");  // read back from the display it put there
  // The text lives in an inner view here, so the click goes there instead of to the platform
  // control that TypeOver uses.
  ASSERT_EQ(user::Click(field->GetInnerView()), noErr);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'a', cmdKey), noErr);
  user::Type(fWindow, "0.5");
  EXPECT_EQ(Read(h), "05/10");
}

TEST_F(EditNumberWidgetTest, TheCharacterLimitCountsTheReportedNumber) {
  _opaque_tolv_ref* h = BuildField("max_chars: 4");
  ASSERT_EQ(user::Click(CTolvDialog::GetPlatformControl(h, kField)), noErr);
  // Typed directly, because the two surplus characters never reach the field and TypeOver would
  // fail on the difference. They are dropped without a beep.
  user::Type(fWindow, "123456");
  EXPECT_EQ(Shown(h), "1234");
  EXPECT_EQ(Read(h), "1234");
  EXPECT_EQ(user::BeepCount(), 0u);
}

TEST_F(EditNumberWidgetTest, ClearingAValueForgetsItsDisplay) {
  _opaque_tolv_ref* h = BuildField("format: 'decimal', precision: 2");
  SetText(h, "1/3");
  // Clearing must also forget the pairing of 1/3 with "0.33". If it stayed, typing 0.33 would look
  // unchanged and report 1/3, and a kept fraction notation would turn it into 033/100.
  SetText(h, "");
  TypeOver(h, "0.33");
  EXPECT_EQ(Read(h), "0.33");
}

}  // namespace
}  // namespace velto::tolv
