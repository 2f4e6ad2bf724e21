// Static and enumerated texts as a dialog shows them, and the item lists they share with
// pop-ups.
#include <string>

#include "layout/tests/support/dialog_test_fixture.h"
#include "layout/widgets/vro_item_list.h"

namespace velto::tolv {
namespace {

using test_support::DialogTest;
namespace user = velto::platform::testing;

class StaticTextTest : public DialogTest {
 protected:
  _opaque_tolv_ref* BuildIn(const std::string& body) { return Build("dialog() { " + body + " }"); }

  static std::string Text(_opaque_tolv_ref* h, uint16_t id) { return Info(h, id).text; }
};

TEST(ItemListTest, ParsesLabelsValuesSeparatorsAndDuplicates) {
  struct Case {
    const char* items;
    VroEntryList expected;
  };
  const std::string sep = kMenuSeparatorValue;
  const Case cases[] = {
      {"Red{r};Green{g};Blue{b}", {{"Red", "r"}, {"Green", "g"}, {"Blue", "b"}}},
      // The second of two alike values, and of two alike labels, is dropped.
      {"A{1};B{1};C{3}", {{"A", "1"}, {"C", "3"}}},
      {"A{1};A{2}", {{"A", "1"}}},
      // Separators in a row are all kept; so is a separator written with braces.
      {"A{1};-;-;-{x};B{2}", {{"A", "1"}, {"-", sep}, {"-", sep}, {"-", sep}, {"B", "2"}}},
      // No braces, or an unclosed one, make a separator.
      {"A{1};plain;B{open", {{"A", "1"}, {"-", sep}, {"-", sep}}},
      // Empty items are skipped; nothing is trimmed; text after the brace is ignored.
      {";;A{1};; B {2}tail;", {{"A", "1"}, {" B ", "2"}}},
      {"{};x{}", {{"", ""}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseItemList(c.items, kMenuSeparatorValue), c.expected) << c.items;
  }
  EXPECT_EQ(ParseItemList("-", kEnumSeparatorValue),
            (VroEntryList{{"-", "<$tolv_enum-item_separator$>"}}));
}

TEST_F(StaticTextTest, IsSizedByItsNameWrappedAtTheGivenWidth) {
  struct Case {
    const char* view;
    int width;  // of the box; the control is 2 wider and 5 taller on this system
    int height;
  };
  // "AAAA" is 32 pixels in the system font, a line 15 pixels high.
  const Case cases[] = {
      {"static_text(view_id: 5, name: '$$$/t/a=AAAA AAAA AAAA');", 32 * 3 + 4 * 2, 16},
      {"static_text(view_id: 5, name: '$$$/t/a=AAAA AAAA AAAA', width: 40);", 40, 45},
      {"static_text(view_id: 5, name: '$$$/t/a=AAAA AAAA', width: 72);", 72, 16},
      {"static_text(view_id: 5, name: '$$$/t/a=AAAA AAAA AAAA', width: 40, height: 10);", 40, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    _opaque_tolv_ref* h = BuildIn(c.view);
    const user::ControlInfo info = Info(h, 5);
    EXPECT_EQ(info.kind, kControlKindStaticText);
    EXPECT_EQ(info.frame.right - info.frame.left, c.width + 2);
    EXPECT_EQ(info.frame.bottom - info.frame.top, c.height + 5);
    Dispose(h);
  }
}

TEST_F(StaticTextTest, TakesItsColourFromFontColor) {
  _opaque_tolv_ref* h = BuildIn(
      "static_text(view_id: 5, name: '$$$/t/a=red', font_color: '{65535,0,256}');"
      "static_text(view_id: 6, name: '$$$/t/b=plain', font_color: '{1,2}');"
      "static_text(view_id: 7, name: '$$$/t/c=plain');");
  const user::ControlInfo red = Info(h, 5);
  EXPECT_TRUE(red.resolvedFont.hasForeColor);
  EXPECT_EQ(red.resolvedFont.foreColor.red, 65535);
  EXPECT_EQ(red.resolvedFont.foreColor.green, 0);
  EXPECT_EQ(red.resolvedFont.foreColor.blue, 256);
  EXPECT_FALSE(Info(h, 6).resolvedFont.hasForeColor);
  EXPECT_FALSE(Info(h, 7).resolvedFont.hasForeColor);
}

TEST_F(StaticTextTest, ValuesReplaceTheTextUntilTheTextsAreRefreshed) {
  _opaque_tolv_ref* h = BuildIn(
      "static_text(view_id: 5, name: '$$$/t/a=Name');"
      "static_text(view_id: 6, name: '$$$/t/b=Aware', check_box_aware: true);"
      "static_text(view_id: 7, name: '$$$/t/c=Locked', locked: true);"
      "check_box(view_id: 8, name: '$$$/t/d=Locked', locked: true);");
  EXPECT_EQ(Text(h, 5), "Name");
  SetString(h, 5, "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(Text(h, 5), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(StringOf(h, 5), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  // An absent value is an empty text, and an empty text reports nothing.
  SetString(h, 5, nullptr);
  EXPECT_EQ(Text(h, 5), "");
  EXPECT_EQ(StringOf(h, 5), "<none>");
  SetString(h, 5, "changed");
  CTolvDialog::UpdateDialogText(h);
  EXPECT_EQ(Text(h, 5), "Name");
  // A check-box-aware text reports nothing and has no companion check box.
  EXPECT_EQ(StringOf(h, 6), "<none>");
  EXPECT_EQ(Info(h, 6).children.size(), 0u);
  EXPECT_EQ(CallsOf(kTolvCallbackControlCreated)[1].subControl, nullptr);
  // A locked static text is never shown disabled, as a locked check box is.
  EXPECT_TRUE(Info(h, 7).ownActive);
  EXPECT_TRUE(Info(h, 7).active);
  EXPECT_FALSE(Info(h, 8).ownActive);
}

TEST_F(StaticTextTest, EnumeratedTextShowsTheLabelOfItsValue) {
  _opaque_tolv_ref* h = BuildIn(
      "static_text_enum(view_id: 5, name: '$$$/t/a=Colour', width: 80,"
      "  items: '$$$/t/i1=Red{r};Green{g};-;Blue{b};Cyan{g}');"
      "static_text_enum(view_id: 6, name: '$$$/t/b=None', width: 80);"
      "static_text_enum(view_id: 7, name: '$$$/t/c=Blank', width: 80, items: "
      "'$$$/t/i2={x};Y{y}');");
  EXPECT_EQ(Text(h, 5), "Colour") << "the name until a value is set";
  EXPECT_EQ(StringOf(h, 5), "<none>");
  struct Step {
    const char* value;
    const char* shown;
    const char* reported;
  };
  const Step steps[] = {
      {"g", "Green", "g"},   {"b", "Blue", "b"}, {"-", "Blue", "b"},  // "-" changes nothing
      {"zz", "Red", "r"},                                             // unknown: the first entry
      {nullptr, "Red", "r"},  // absent: treated as empty, which no entry has
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value ? s.value : "(absent)");
    SetString(h, 5, s.value);
    EXPECT_EQ(Text(h, 5), s.shown);
    EXPECT_EQ(StringOf(h, 5), s.reported);
  }
  // Without entries, or with a first entry without a label, nothing is shown and the value
  // stays as it was.
  SetString(h, 6, "q");
  EXPECT_EQ(Text(h, 6), "");
  EXPECT_EQ(StringOf(h, 6), "<none>");
  SetString(h, 7, "y");
  SetString(h, 7, "unknown");
  EXPECT_EQ(Text(h, 7), "");
  EXPECT_EQ(StringOf(h, 7), "y");
  CTolvDialog::UpdateDialogText(h);
  EXPECT_EQ(Text(h, 5), "Colour");
}

TEST_F(StaticTextTest, EnumeratedItemsAreLocalizedAsAWhole) {
  CTolvDialog::PopulateDictionary(std::list<std::string>{"$$$/t/list=Oui{yes};Non{no}"});
  _opaque_tolv_ref* h = BuildIn(
      "static_text_enum(view_id: 5, name: '$$$/t/a=Answer', items: '$$$/t/list=Yes{yes};No{no}');");
  SetString(h, 5, "no");
  EXPECT_EQ(Text(h, 5), "Non");
}

}  // namespace
}  // namespace velto::tolv
