// The multi-line edit control in a window: its pane and text object, focus, keys, clipboard
// commands, text in and out, and its formatted contents through temporary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "layout/widgets/mlte_edit_text.h"
#include "platform/platform.h"
#include "platform/testing/controls_testing.h"
#include "platform/testing/display_list.h"
#include "platform/testing/user.h"
#include "platform/text_view.h"

namespace velto::tolv {
namespace {

namespace user = velto::platform::testing;

class MultilineEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::Reset();
    const Rect bounds{100, 100, 400, 500};
    ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass,
                              kWindowStandardHandlerAttribute | kWindowCompositingAttribute,
                              &bounds, &fWindow),
              noErr);
    ShowWindow(fWindow);
  }

  void TearDown() override {
    for (ControlRef control : fControls) mUPCloseControl(control);
    DisposeWindow(fWindow);
    EXPECT_EQ(TXNLiveObjectCount(), 0u);
    EXPECT_EQ(user::LiveHandlerCount(), 0u);
    EXPECT_EQ(user::LiveControlCount(), 0u);
    user::Reset();
  }

  ControlRef Make(bool readOnly = false, bool vScroll = false, Rect frame = {10, 10, 110, 210}) {
    ControlRef control = CreateMLTEEditTextControl(fWindow, &frame, readOnly, vScroll);
    EXPECT_NE(control, nullptr);
    fControls.push_back(control);
    return control;
  }

  static TXNObjectInfo Object(ControlRef control) {
    TXNObjectInfo info{};
    auto* vars = static_cast<STPTextPaneVars*>(GetControlReference(control));
    EXPECT_EQ(TXNGetObjectInfo(vars->fTXNRec, &info), noErr);
    return info;
  }

  static std::string UTF8(ControlRef control) {
    std::string text;
    EXPECT_EQ(mUPGetUTF8(control, text), noErr);
    return text;
  }

  void Focus(ControlRef control) { ASSERT_EQ(user::Click(control), noErr); }

  WindowRef fWindow = nullptr;
  std::vector<ControlRef> fControls;
};

TEST_F(MultilineEditTest, IsAUserPaneWithAWrappingTextObject) {
  ControlRef editable = Make();
  ControlRef readOnly = Make(true, true);
  EXPECT_TRUE(gMLTEEditTextInited);
  const user::ControlInfo pane = user::InspectControl(editable);
  EXPECT_EQ(pane.kind, kControlKindUserPane);
  EXPECT_EQ(pane.features, 0x5B6u);
  EXPECT_EQ(pane.maximum, 0x5B6);

  const TXNObjectInfo plain = Object(editable);
  EXPECT_EQ(plain.options, kTXNAlwaysWrapAtViewEdgeMask);
  EXPECT_EQ(plain.background.red, 0xFFFF);
  EXPECT_EQ(plain.margins.topMargin, 0);
  EXPECT_TRUE(plain.fontSubstitution);
  EXPECT_EQ(plain.fontDefaults, 3u);
  const TXNObjectInfo grey = Object(readOnly);
  EXPECT_EQ(grey.options, kTXNAlwaysWrapAtViewEdgeMask | kTXNWantVScrollBarMask | kTXNReadOnlyMask);
  EXPECT_EQ(grey.background.red, 0xDDDD);
  EXPECT_EQ(grey.margins.topMargin, 3);
}

TEST_F(MultilineEditTest, TextGoesInAndOutAsUTF8WithTheInsertionPointAtTheStart) {
  ControlRef control = Make();
  const std::string text = "line one\nd\xC3\xA9j\xC3\xA0 \xF0\x9F\x8E\x89";
  ASSERT_EQ(mUPSetTextFromUTF8(control, text), noErr);
  EXPECT_EQ(UTF8(control), text);
  const TXNObjectInfo info = Object(control);
  EXPECT_EQ(info.selectionStart, 0u);
  EXPECT_EQ(info.selectionEnd, 0u);
  EXPECT_EQ(info.showSelectionCalls, 1u);
  // Bytes that are not UTF-8 each become one replacement character.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"x\xE2\x82", "x\xEF\xBF\xBD"},
      {"\xED\xA0\x80!", "\xEF\xBF\xBD!"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(mUPSetTextFromUTF8(control, c.in.data(), static_cast<long>(c.in.size())), noErr);
    EXPECT_EQ(UTF8(control), c.out);
  }
  // A control that is not one of these has no text to give.
  ControlRef button = nullptr;
  const Rect frame{0, 0, 20, 80};
  CreatePushButtonControl(fWindow, &frame, CFSTR("OK"), &button);
  std::string out = "stale";
  EXPECT_NE(mUPGetUTF8(button, out), noErr);
  EXPECT_EQ(out, "");
}

TEST_F(MultilineEditTest, ClickingFocusesAndTabMovesTheFocusOn) {
  ControlRef first = Make();
  ControlRef second = Make(false, false, {120, 10, 200, 210});
  Focus(first);
  ControlRef focus = nullptr;
  GetKeyboardFocus(fWindow, &focus);
  EXPECT_EQ(focus, first);
  EXPECT_EQ(HIViewGetFocusPart(first), 100);
  EXPECT_TRUE(Object(first).focused);
  ASSERT_EQ(user::Type(fWindow, "ab"), noErr);
  // Tab, with or without modifiers, goes to the next control instead of into the text.
  ASSERT_EQ(user::PressKey(fWindow, user::kKeyTab, '\t', shiftKey), noErr);
  GetKeyboardFocus(fWindow, &focus);
  EXPECT_EQ(focus, second);
  EXPECT_FALSE(Object(first).focused);
  EXPECT_TRUE(Object(second).focused);
  EXPECT_EQ(UTF8(first), "ab");
  // Keys go only to the focused pane.
  ASSERT_EQ(user::Type(fWindow, "c\xC3\xA9"), noErr);
  EXPECT_EQ(UTF8(second), "c\xC3\xA9");
}

TEST_F(MultilineEditTest, AClickPutsTheInsertionPointAtTheCharacterAndADragSelects) {
  // The frame starts at (10, 10); the text is 11 points: "o n e" are 7 wide, the space 4, lines
  // 12 high, broken after the carriage return.
  ControlRef field = Make();
  ASSERT_EQ(mUPSetTextFromUTF8(field, std::string("one two\rthree")), noErr);
  struct Case {
    Point at;
    TXNOffset caret;
  } cases[] = {
      {{16, 10 + 21}, 3},    // after "one", on the first line
      {{16, 10 + 150}, 7},   // past its end: before its line break
      {{28, 10 + 0}, 8},     // the start of the second line
      {{95, 10 + 150}, 13},  // below the text: the end
  };
  for (const Case& c : cases) {
    ASSERT_EQ(user::ClickAt(fWindow, c.at), noErr);
    EXPECT_EQ(Object(field).selectionStart, c.caret) << c.at.v << "," << c.at.h;
    EXPECT_EQ(Object(field).selectionEnd, c.caret);
  }
  ControlRef focus = nullptr;
  GetKeyboardFocus(fWindow, &focus);
  EXPECT_EQ(focus, field);
  ASSERT_EQ(user::ClickAt(fWindow, Point{16, 10 + 21}), noErr);
  ASSERT_EQ(user::Type(fWindow, "s"), noErr);
  EXPECT_EQ(UTF8(field), "ones two\rthree");
  // From the start of the text to after "th" on the second line.
  ASSERT_EQ(user::DragFrom(fWindow, Point{16, 10}, Point{28, 10 + 11}), noErr);
  EXPECT_EQ(Object(field).selectionStart, 0u);
  EXPECT_EQ(Object(field).selectionEnd, 11u);
  EXPECT_EQ(user::PointerShapeAt(fWindow, Point{50, 50}), user::PointerShape::kIBeam);
}

TEST_F(MultilineEditTest, TheFocusComesInAsTheNextOrPreviousPartAndPassesOn) {
  ControlRef above = Make();
  ControlRef field = nullptr;
  const Rect fieldFrame{120, 10, 142, 210};
  ASSERT_EQ(CreateEditUnicodeTextControl(fWindow, &fieldFrame, CFSTR(""), false, nullptr, &field),
            noErr);
  ControlRef below = Make(false, false, {150, 10, 250, 210});
  ASSERT_EQ(user::Click(field), noErr);
  // Shift-Tab in the plain field gives the pane above the focus as its previous part.
  ASSERT_EQ(user::PressKey(fWindow, user::kKeyTab, '\t', shiftKey), noErr);
  ControlRef focus = nullptr;
  GetKeyboardFocus(fWindow, &focus);
  EXPECT_EQ(focus, above);
  EXPECT_TRUE(Object(above).focused);
  EXPECT_EQ(HIViewGetFocusPart(above), 100);
  ASSERT_EQ(user::Type(fWindow, "up"), noErr);
  EXPECT_EQ(UTF8(above), "up");
  // Tab twice: into the field, then into the pane below as its next part.
  ASSERT_EQ(user::PressKey(fWindow, user::kKeyTab, '\t', 0), noErr);
  EXPECT_FALSE(Object(above).focused);
  ASSERT_EQ(user::PressKey(fWindow, user::kKeyTab, '\t', 0), noErr);
  GetKeyboardFocus(fWindow, &focus);
  EXPECT_EQ(focus, below);
  EXPECT_TRUE(Object(below).focused);
  EXPECT_EQ(HIViewGetFocusPart(below), 100);
  // The pane has one part: asked for the next or previous one while focused, it lets the
  // focus go, and takes it again when asked once more.
  for (ControlPartCode part : {kControlFocusNextPart, kControlFocusPrevPart}) {
    EXPECT_EQ(TPPaneFocusProc(below, part), 0);
    EXPECT_FALSE(Object(below).focused);
    EXPECT_EQ(TPPaneFocusProc(below, part), 100);
    EXPECT_TRUE(Object(below).focused);
  }
}

TEST_F(MultilineEditTest, CommandKeysEditThroughTheClipboard) {
  ControlRef control = Make();
  ASSERT_EQ(mUPSetTextFromUTF8(control, "hello world"), noErr);
  Focus(control);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'a', cmdKey), noErr);
  EXPECT_EQ(Object(control).selectionEnd, 11u);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'c', cmdKey), noErr);
  EXPECT_EQ(user::ClipboardText(), u"hello world");
  mUPSetSelection(control, 0, 6);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'x', cmdKey), noErr);
  EXPECT_EQ(UTF8(control), "world");
  EXPECT_EQ(user::ClipboardText(), u"hello ");
  // Nothing selected: cut leaves the clipboard as it was.
  mUPSetSelection(control, 2, 2);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'x', cmdKey), noErr);
  EXPECT_EQ(user::ClipboardText(), u"hello ");
  ASSERT_EQ(user::PressKey(fWindow, 0, 'v', cmdKey), noErr);
  EXPECT_EQ(UTF8(control), "wohello rld");
  mUPSetSelection(control, 0, 2);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'b', cmdKey), noErr);
  EXPECT_EQ(UTF8(control), "hello rld");
  EXPECT_EQ(user::PressKey(fWindow, 0, 'z', cmdKey), eventNotHandledErr);
}

TEST_F(MultilineEditTest, AReadOnlyControlKeepsItsTextAndTheClipboard) {
  ControlRef control = Make(true);
  ASSERT_EQ(mUPSetTextFromUTF8(control, "fixed"), noErr);
  Focus(control);
  user::Paste(fWindow, "kept");
  EXPECT_EQ(UTF8(control), "fixed");
  mUPSetSelection(control, 0, 0x7FFFFFFF);
  ASSERT_EQ(user::PressKey(fWindow, 0, 'x', cmdKey), noErr);
  EXPECT_EQ(UTF8(control), "fixed");
  EXPECT_EQ(user::ClipboardText(), u"kept");
  ASSERT_EQ(user::Type(fWindow, "zz"), noErr);
  EXPECT_EQ(UTF8(control), "fixed");
  ASSERT_EQ(user::PressKey(fWindow, 0, 'c', cmdKey), noErr);
  EXPECT_EQ(user::ClipboardText(), u"fixed");
}

TEST_F(MultilineEditTest, FormattedContentsGoOutAndInThroughPrivateFilesThatAreRemoved) {
  ControlRef source = Make();
  ControlRef target = Make();
  ASSERT_EQ(mUPSetTextFromUTF8(source, "r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x93\x84"), noErr);
  EXPECT_EQ(mUPGetContents(source, nullptr), paramErr);
  EXPECT_EQ(mUPSetContents(target, nullptr), paramErr);
  Handle contents = nullptr;
  ASSERT_EQ(mUPGetContents(source, &contents), noErr);
  ASSERT_NE(contents, nullptr);
  ASSERT_EQ(mUPSetTextFromUTF8(target, "[]"), noErr);
  mUPSetSelection(target, 1, 1);
  ASSERT_EQ(mUPSetContents(target, contents), noErr);
  EXPECT_EQ(UTF8(target), "[r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x93\x84]");
  // Damaged contents are refused and change nothing.
  SetHandleSize(contents, GetHandleSize(contents) - 1);
  EXPECT_NE(mUPSetContents(target, contents), noErr);
  EXPECT_EQ(UTF8(target), "[r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x93\x84]");
  DisposeHandle(contents);

  FSRef folder{};
  ASSERT_EQ(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &folder), noErr);
  namespace fs = std::filesystem;
  EXPECT_TRUE(fs::is_empty(folder.path)) << "no file is left behind";
  EXPECT_EQ(fs::status(folder.path).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(MultilineEditTest, ClosingReleasesTheRecordTextObjectAndHandlers) {
  ControlRef control = Make();
  const ItemCount handlers = user::LiveHandlerCount();
  EXPECT_EQ(TXNLiveObjectCount(), 1u);
  ASSERT_EQ(mUPCloseControl(control), noErr);
  EXPECT_EQ(GetControlReference(control), nullptr);
  EXPECT_EQ(TXNLiveObjectCount(), 0u);
  EXPECT_EQ(user::LiveHandlerCount(), handlers - 2);
  // A closed pane ignores what comes its way.
  EXPECT_EQ(user::Click(control), noErr);
  EXPECT_EQ(mUPCloseControl(control), noErr);
  ASSERT_EQ(mUPDisposeControl(control), noErr);
  fControls.clear();
}

TEST_F(MultilineEditTest, DrawsItsTextWithAFocusRingOnlyWhileFocusedAndActive) {
  ControlRef control = Make();
  ASSERT_EQ(mUPSetTextFromUTF8(control, "shown"), noErr);
  auto rings = [&] {
    int count = 0;
    for (const auto& op : user::DrawView(control)) {
      if (op.kind == velto::platform::DrawOp::Kind::FocusRing) ++count;
    }
    return count;
  };
  EXPECT_EQ(rings(), 0);
  Focus(control);
  EXPECT_EQ(rings(), 1);
  // Deactivating takes the focus away as well; it comes back with a click.
  DeactivateControl(control);
  EXPECT_EQ(rings(), 0);
  EXPECT_FALSE(Object(control).focused);
  ActivateControl(control);
  Focus(control);
  EXPECT_EQ(rings(), 1);
  bool text = false;
  for (const auto& op : user::DrawView(control)) {
    text = text || (op.kind == velto::platform::DrawOp::Kind::Text && op.text == u"shown");
  }
  EXPECT_TRUE(text);
}

}  // namespace
}  // namespace velto::tolv
