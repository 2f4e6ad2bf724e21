// Text in and out of controls, clipping to UTF-16 units, and finding controls by id.
#include <gtest/gtest.h>

#include "layout/text/platform_gates.h"
#include "layout/widgets/text_widget_helpers.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/system_testing.h"

namespace velto::tolv {
namespace {

namespace user = velto::platform::testing;

// The tests share one window, made after the platform is reset. SpecificInitializeVro runs between
// the two, and a test that changes the system version has to run it again.
class TextHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    SpecificInitializeVro();
    Rect bounds{50, 50, 300, 400};
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &fWindow);
  }
  void TearDown() override {
    DisposeWindow(fWindow);
    user::Reset();
  }

  ControlRef MakeEdit() {
    // Rect takes top, left, bottom, right, so this box is 20 high and 190 wide.
    Rect r{10, 10, 30, 200};
    ControlRef edit = nullptr;
    CreateEditUnicodeTextControl(fWindow, &r, CFSTR(""), false, nullptr, &edit);
    return edit;
  }

  ControlRef MakeWithId(ControlRef container, SInt32 id) {
    Rect r{0, 0, 10, 10};
    ControlRef pane = nullptr;
    // Embedding support lets one pane hold another, which the search test needs for its nesting.
    CreateUserPaneControl(fWindow, &r, kControlSupportsEmbedding, &pane);
    const ControlID controlId{FourCC("Othr"), id};
    SetControlID(pane, &controlId);
    if (container != nullptr) EmbedControl(pane, container);
    return pane;
  }

  WindowRef fWindow = nullptr;
};

// The emoji is four UTF-8 bytes but two UTF-16 units, so a limit of 2 keeps it and a limit of 1
// leaves nothing. With "a" in front, a limit of 2 falls inside the pair and the result drops to
// one unit.
TEST_F(TextHelpersTest, ClippingCountsUtf16UnitsAndNeverSplitsAPair) {
  struct Case {
    std::string in;
    uint32_t n;
    std::string out;
  };
  const std::string smiley = "\xF0\x9F\x98\x80";
  const Case cases[] = {
      {"abcde", 3, "abc"},
      {"abc", 3, "abc"},
      {"abc", 10, "abc"},
      {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},  // two-byte characters are one unit each
      {smiley + "x", 2, smiley},
      {smiley + "x", 1, ""},
      {"a" + smiley, 2, "a"},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    ClipTextToMaxChars(text, c.n);
    EXPECT_EQ(text, c.out) << c.in << " to " << c.n;
  }
  std::u16string units = u"abcdef";
  ClipTextToMaxChars(units, 4);
  EXPECT_EQ(units, u"abcd");
}

TEST_F(TextHelpersTest, TextGoesInAndOutAsUtf8) {
  ControlRef edit = MakeEdit();
  // The literal is cut in two because a hex escape takes in the hex digits that follow it: an e
  // right after 9F would become part of the escape.
  SetTextWidgetValue(edit, std::string("Gr\xC3\xBC\xC3\x9F"
                                       "e"));
  std::string out;
  GetTextWidgetValue(edit, out);
  EXPECT_EQ(out,
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  // Looks at the control itself, so two conversions with opposite errors can't cancel out and
  // pass.
  EXPECT_EQ(user::InspectControl(edit).text, out);

  SetTextWidgetValue(edit, std::u16string(u"\u00e9t\u00e9"));
  std::u16string units;
  GetTextWidgetValue(edit, units);
  EXPECT_EQ(units, u"\u00e9t\u00e9");

  // Only the given number of bytes counts.
  SetTextWidgetValue(edit, 3, "abcdef");
  GetTextWidgetValue(edit, out);
  EXPECT_EQ(out, "abc");

  // Text that is no UTF-8 is not set.
  SetTextWidgetValue(edit, 2, "\xFF\xFE");
  GetTextWidgetValue(edit, out);
  EXPECT_EQ(out, "abc");

  SetTextWidgetValue(edit, std::string());
  GetTextWidgetValue(edit, out);
  EXPECT_EQ(out, "");
}

TEST_F(TextHelpersTest, BeforeMacOSXTextGoesThroughTheApplicationEncoding) {
  user::SetSystemVersion(0x0922);
  SpecificInitializeVro();
  ControlRef edit = MakeEdit();
  SetTextWidgetValue(edit, std::string("caf\xC3\xA9"));
  EXPECT_EQ(user::InspectControl(edit).text, "caf\xC3\xA9");
  std::string out;
  GetTextWidgetValue(edit, out);
  EXPECT_EQ(out, "caf\xC3\xA9");
  // At most 1024 bytes are read back.
  SetTextWidgetValue(edit, std::string(1500, 'z'));
  GetTextWidgetValue(edit, out);
  EXPECT_EQ(out, std::string(1024, 'z'));
  // TearDown doesn't run SpecificInitializeVro, so the later version is put back and taken up
  // here.
  user::SetSystemVersion(0x1039);
  SpecificInitializeVro();
}

// A null control leaves the output as it was, while a control without text empties it.
TEST_F(TextHelpersTest, NullControlsAndControlsWithoutTextAreHarmless) {
  std::string out = "kept";
  GetTextWidgetValue(nullptr, out);
  EXPECT_EQ(out, "kept");
  SetTextWidgetValue(nullptr, std::string("x"));
  ControlRef pane = MakeWithId(nullptr, 1);
  GetTextWidgetValue(pane, out);
  EXPECT_EQ(out, "");
}

// Id 3 occurs twice: three levels down inside outer, and directly in content as sibling. A search
// level by level would meet sibling first, so getting deep proves the order.
TEST_F(TextHelpersTest, FindingBySubItemIdSearchesDepthFirst) {
  ControlRef content = nullptr;
  HIViewFindByID(HIViewGetRoot(fWindow), kHIViewWindowContentID, &content);
  ControlRef outer = MakeWithId(content, 1);
  ControlRef middle = MakeWithId(outer, 2);
  ControlRef deep = MakeWithId(middle, 3);
  ControlRef sibling = MakeWithId(content, 3);
  EXPECT_EQ(FindDialogSubItem(fWindow, 3), deep);
  EXPECT_EQ(FindDialogSubItem(outer, 2), middle);
  // The control the search starts from can itself be the match.
  EXPECT_EQ(FindDialogSubItem(sibling, 3), sibling);
  EXPECT_EQ(FindDialogSubItem(fWindow, 99), nullptr);
  // The casts choose between the window and control overloads.
  EXPECT_EQ(FindDialogSubItem(static_cast<WindowRef>(nullptr), 3), nullptr);
  EXPECT_EQ(FindDialogSubItem(static_cast<ControlRef>(nullptr), 3), nullptr);
}

}  // namespace
}  // namespace velto::tolv
