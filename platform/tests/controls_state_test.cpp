/*
 * Checks the state that controls keep, through the same calls an application would make: geometry,
 * visibility, activity, IDs, fonts, tagged data, properties, values and disposal. The ControlState
 * fixture gives every test a new window, and Pane builds small control trees in it. A test changes
 * the tree through the API and reads it back through the matching getters or through
 * InspectControl, which also shows state the getters don't give apart, such as a control's own
 * flag beside the effective one. The disposal tests compare live object counts and a string's
 * retain count. Rect values read top, left, bottom, right; CGRect values read x, y, width, height.
 */
#include "support/platform_fixture.h"

namespace velto::platform::testing {
namespace {

class ControlState : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window_ = NewWindow();
    // This is the content view, the same control that FindByIDIsPreOrder finds under
    // kHIViewWindowContentID.
    GetRootControl(window_, &content_);
  }

  // Makes a pane that can embed others. With a null parent it stays where creation puts it;
  // otherwise it moves under the parent, and its frame then counts from the parent's corner with
  // the numbers unchanged.
  ControlRef Pane(ControlRef parent, Rect frame) {
    ControlRef pane = nullptr;
    EXPECT_EQ(CreateUserPaneControl(window_, &frame, kControlSupportsEmbedding, &pane), noErr);
    if (parent) {
      EXPECT_EQ(HIViewAddSubview(parent, pane), noErr);
    }
    return pane;
  }

  WindowRef window_ = nullptr;
  ControlRef content_ = nullptr;
};

TEST_F(ControlState, FramesAreRelativeToTheEmbedder) {
  ControlRef outer = Pane(nullptr, {10, 20, 110, 220});
  ControlRef inner = Pane(outer, {5, 6, 25, 56});
  ControlRef leaf = Pane(inner, {1, 2, 3, 4});
  Rect bounds{};
  GetControlBounds(leaf, &bounds);
  const Rect expected{1, 2, 3, 4};
  EXPECT_TRUE(EqualRect(&bounds, &expected));
  // The window frame adds up the offsets of all embedders: top 10 + 5 + 1 = 16, left 20 + 6 + 2 =
  // 28.
  const Rect inWindow = InspectControl(leaf).windowFrame;
  EXPECT_EQ(inWindow.top, 16);
  EXPECT_EQ(inWindow.left, 28);
  CGRect frame{};
  HIViewGetFrame(inner, &frame);
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(6, 5, 50, 20)));
  // A new bounds origin changes only the origin of the view's own coordinates; the size stays 50
  // by 20.
  HIViewSetBoundsOrigin(inner, 3, 4);
  CGRect viewBounds{};
  HIViewGetBounds(inner, &viewBounds);
  EXPECT_TRUE(CGRectEqualToRect(viewBounds, CGRectMake(3, 4, 50, 20)));
  EXPECT_EQ(HIViewGetSuperview(leaf), inner);
  // The parent is the first argument. Outer already holds leaf through inner, so putting outer
  // into leaf would close a loop and is refused.
  EXPECT_EQ(HIViewAddSubview(leaf, outer), errCantEmbedIntoSelf);
  EXPECT_EQ(HIViewAddSubview(outer, HIViewGetRoot(window_)), errCantEmbedRoot);
}

TEST_F(ControlState, OwnVisibilityAndEffectiveVisibility) {
  ControlRef outer = Pane(nullptr, {0, 0, 10, 10});
  ControlRef inner = Pane(outer, {0, 0, 5, 5});
  ControlRef hiddenChild = Pane(inner, {0, 0, 1, 1});
  HIViewSetVisible(hiddenChild, false);
  HideControl(outer);
  // Visibility has two layers. IsControlVisible and InspectControl's visible need every embedder
  // shown too, while the latent state and ownVisible tell only the control's own flag, which
  // hiding outer leaves alone.
  EXPECT_FALSE(IsControlVisible(inner));
  EXPECT_TRUE(HIViewIsLatentlyVisible(inner));
  EXPECT_FALSE(InspectControl(inner).visible);
  EXPECT_TRUE(InspectControl(inner).ownVisible);
  ShowControl(outer);
  EXPECT_TRUE(IsControlVisible(inner));
  // A child hidden on its own stays hidden when its embedder is shown again.
  EXPECT_FALSE(IsControlVisible(hiddenChild));
}

TEST_F(ControlState, InactivityIsInherited) {
  ControlRef outer = Pane(nullptr, {0, 0, 10, 10});
  ControlRef inner = Pane(outer, {0, 0, 5, 5});
  DeactivateControl(outer);
  EXPECT_FALSE(IsControlActive(inner));
  EXPECT_TRUE(InspectControl(inner).ownActive);
  // Both flags are now off, so activating outer alone is not enough: inner must get its own flag
  // back before it counts as active.
  DeactivateControl(inner);
  ActivateControl(outer);
  EXPECT_FALSE(IsControlActive(inner));  // its own inactivity stays
  ActivateControl(inner);
  EXPECT_TRUE(IsControlActive(inner));
  // The enabled state is inherited in the same way. Inner was never disabled itself, yet it reads
  // as disabled through outer.
  DisableControl(outer);
  EXPECT_FALSE(IsControlEnabled(inner));
}

TEST_F(ControlState, FindByIDIsPreOrder) {
  ControlRef first = Pane(nullptr, {0, 0, 10, 10});
  ControlRef nested = Pane(first, {0, 0, 5, 5});
  ControlRef later = Pane(nullptr, {0, 0, 10, 10});
  const ControlID shared{FourCC("Tolv"), 7};
  // Two controls share one ID, and the later sibling gets it first, so the order of assignment
  // can't explain the result. Pre-order visits first, nested, later and finds nested; a
  // level-by-level search would reach later before nested.
  SetControlID(later, &shared);
  SetControlID(nested, &shared);
  ControlRef found = nullptr;
  EXPECT_EQ(GetControlByID(window_, &shared, &found), noErr);
  EXPECT_EQ(found, nested);
  EXPECT_EQ(FindControlByID(window_, FourCC("Tolv"), 7), nested);
  const ControlID missing{FourCC("Tolv"), 8};
  EXPECT_EQ(GetControlByID(window_, &missing, &found), errUnknownControl);
  ControlRef view = nullptr;
  EXPECT_EQ(HIViewFindByID(HIViewGetRoot(window_), kHIViewWindowContentID, &view), noErr);
  EXPECT_EQ(view, content_);
  UInt32 command = 0;
  SetControlCommandID(first, 12);
  GetControlCommandID(first, &command);
  EXPECT_EQ(command, 12u);
}

TEST_F(ControlState, FontStyleFlagsAreBits) {
  ControlRef text = nullptr;
  const Rect frame{0, 0, 20, 100};
  CreateStaticTextControl(window_, &frame, Str("T"), nullptr, &text);
  const SInt16 useAll =
      kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask | kControlUseJustMask;
  // Only fields named in the flags take effect. The fore colour is filled in here but its flag is
  // missing, so the resolved font reports none.
  ControlFontStyleRec style{useAll, -3, 10, bold, 0, -1, {}, {}};
  SetControlFontStyle(text, &style);
  auto font = InspectControl(text).resolvedFont;
  EXPECT_EQ(font.font, -3);
  EXPECT_EQ(font.size, 10);
  EXPECT_EQ(font.style, bold);
  EXPECT_EQ(font.just, -1);
  EXPECT_FALSE(font.hasForeColor);
  // The same flags added twice (instead of combined) name other fields entirely.
  style.flags = static_cast<SInt16>(useAll + useAll);
  // The masks are 1, 2, 4 and 64, together 71. Doubled they make 142, which is 128 + 8 + 4 + 2:
  // the font bit is gone, so the font falls back to 0, and bit 8 now names the fore colour.
  SetControlFontStyle(text, &style);
  font = InspectControl(text).resolvedFont;
  EXPECT_EQ(font.font, 0);
  EXPECT_TRUE(font.hasForeColor);
  ControlFontStyleRec read{};
  Size size = 0;
  EXPECT_EQ(GetControlData(text, 0, kControlFontStyleTag, sizeof(read), &read, &size), noErr);
  // The record comes back with the flags exactly as they were set, not reduced to the known ones.
  EXPECT_EQ(read.flags, useAll + useAll);
  EXPECT_EQ(size, static_cast<Size>(sizeof(read)));
}

TEST_F(ControlState, DataTagsCheckTagsAndSizes) {
  ControlRef field = nullptr;
  ControlRef button = nullptr;
  const Rect frame{0, 0, 20, 100};
  CreateEditUnicodeTextControl(window_, &frame, Str("hello"), false, nullptr, &field);
  CreatePushButtonControl(window_, &frame, Str("B"), &button);

  CFStringRef text = nullptr;
  // Stops the test on failure, because the lines below use and release the string.
  ASSERT_EQ(GetControlData(field, 0, kControlEditTextCFStringTag, sizeof(text), &text, nullptr),
            noErr);
  EXPECT_EQ(CFGetRetainCount(text), 1);  // a new reference for the caller
  CFRelease(text);
  // A reference needs a buffer of a reference's size, whatever the width of the build.
  UInt32 small = 0;
  EXPECT_EQ(GetControlData(field, 0, kControlEditTextCFStringTag, sizeof(small), &small, nullptr),
            sizeof(CFStringRef) == sizeof(small) ? noErr : errDataSizeMismatch);
  // The buffer size is right here, so the refusal comes from the tag: a push button has no edit
  // text.
  EXPECT_EQ(GetControlData(button, 0, kControlEditTextCFStringTag, sizeof(text), &text, nullptr),
            errDataNotSupported);

  char bytes[3] = {};
  Size actual = 0;
  // Unlike the reference tag, the byte tag accepts a short buffer and fills what fits: three of
  // the five bytes of "hello", with no terminator.
  EXPECT_EQ(GetControlData(field, 0, kControlEditTextTextTag, sizeof(bytes), bytes, &actual),
            noErr);
  EXPECT_EQ(std::string(bytes, 3), "hel");
  EXPECT_EQ(actual, 5);  // the whole length, to size a second read
  SetControlData(field, 0, kControlEditTextTextTag, 2, "ok");
  EXPECT_EQ(InspectControl(field).text, "ok");
  // The byte tag speaks the application encoding (Mac OS Roman): 0x8E is an e with acute.
  SetControlData(field, 0, kControlEditTextTextTag, 3, "\x8Eh\xFF");
  // The three bytes become five in UTF-8: 0x8E turns into C3 A9, h stays, and 0xFF, the caron in
  // Mac OS Roman, turns into CB 87.
  EXPECT_EQ(InspectControl(field).text, "\xC3\xA9h\xCB\x87");
  EXPECT_EQ(GetControlData(field, 0, kControlEditTextTextTag, sizeof(bytes), bytes, &actual),
            noErr);
  // Reading converts back, so the caller gets its own three bytes again.
  EXPECT_EQ(std::string(bytes, 3), "\x8Eh\xFF");

  ControlEditTextSelectionRec selection{0, 1};
  EXPECT_EQ(SetControlData(field, 0, kControlEditTextSelectionTag, sizeof(selection), &selection),
            noErr);
  ControlEditTextSelectionRec back{};
  GetControlData(field, 0, kControlEditTextSelectionTag, sizeof(back), &back, nullptr);
  EXPECT_EQ(back.selStart, 0);
  EXPECT_EQ(back.selEnd, 1);
  selection = {-5, 900};  // clamped to the text
  SetControlData(field, 0, kControlEditTextSelectionTag, sizeof(selection), &selection);
  GetControlData(field, 0, kControlEditTextSelectionTag, sizeof(back), &back, nullptr);
  EXPECT_EQ(back.selStart, 0);
  // The end is clamped to 3, the number of characters, although the text takes five bytes in
  // UTF-8.
  EXPECT_EQ(back.selEnd, 3);
  // A selection must come as a whole record; two bytes are refused rather than read as half of
  // one.
  EXPECT_EQ(SetControlData(field, 0, kControlEditTextSelectionTag, 2, &selection),
            errDataSizeMismatch);
  EXPECT_EQ(SetControlData(nullptr, 0, kControlEditTextTextTag, 2, "ok"), errUnknownControl);
}

TEST_F(ControlState, PropertiesKeepPointerSizedValues) {
  ControlRef pane = Pane(nullptr, {0, 0, 1, 1});
  void* self = this;
  // The bytes of the pointer itself are stored, hence the address of self. A property that kept
  // only 32 bits would lose the upper half on a 64-bit build.
  ASSERT_EQ(SetControlProperty(pane, FourCC("ftb "), FourCC("ftb "), sizeof(self), &self), noErr);
  void* back = nullptr;
  UInt32 size = 0;
  EXPECT_EQ(GetControlProperty(pane, FourCC("ftb "), FourCC("ftb "), sizeof(back), &size, &back),
            noErr);
  EXPECT_EQ(back, self);
  EXPECT_EQ(size, sizeof(void*));
  EXPECT_EQ(GetControlProperty(pane, FourCC("ftb "), FourCC("none"), sizeof(back), &size, &back),
            controlPropertyNotFoundErr);
  // Four bytes can't hold a pointer on a 64-bit build, and a property is refused then rather than
  // cut short as the text bytes are. On a 32-bit build the sizes agree and the read succeeds.
  UInt32 tooSmall = 0;
  EXPECT_EQ(
      GetControlProperty(pane, FourCC("ftb "), FourCC("ftb "), sizeof(tooSmall), &size, &tooSmall),
      sizeof(void*) > sizeof(tooSmall) ? errDataSizeMismatch : noErr);
  SetControlReference(pane, self);
  EXPECT_EQ(GetControlReference(pane), self);
}

TEST_F(ControlState, ValuesStayInRange) {
  ControlRef slider = nullptr;
  const Rect frame{0, 0, 20, 100};
  CreateSliderControl(window_, &frame, 70000, 0, 100000, kControlSliderDoesNotPoint, 0, false,
                      nullptr, &slider);
  EXPECT_EQ(GetControl32BitValue(slider), 70000);
  EXPECT_EQ(GetControlValue(slider), 32767);  // the 16-bit view clips
  // Values outside the range are pulled to the nearest limit, not rejected: -4 becomes 0, and
  // later 51 becomes 50 under the new maximum.
  SetControl32BitValue(slider, -4);
  EXPECT_EQ(GetControl32BitValue(slider), 0);
  SetControl32BitMaximum(slider, 50);
  EXPECT_EQ(GetControl32BitValue(slider), 0);
  SetControl32BitValue(slider, 51);
  EXPECT_EQ(GetControl32BitValue(slider), 50);
  // The minimum passes the old maximum of 50, so the maximum rises to 80 to keep the range valid,
  // and the value is pulled up with it.
  SetControl32BitMinimum(slider, 80);  // the maximum follows
  EXPECT_EQ(GetControl32BitMaximum(slider), 80);
  EXPECT_EQ(GetControl32BitValue(slider), 80);
  EXPECT_EQ(GetControl32BitValue(nullptr), 0);
}

TEST_F(ControlState, DisposingTheWindowReleasesEverything) {
  CFStringRef title = CFStringCreateWithCString(nullptr, "Title", kCFStringEncodingUTF8);
  ControlRef button = nullptr;
  const Rect frame{0, 0, 20, 100};
  CreatePushButtonControl(window_, &frame, title, &button);
  ControlTabEntry tab{nullptr, title, true};
  ControlRef tabs = nullptr;
  CreateTabsControl(window_, &frame, 0, 0, 1, &tab, &tabs);
  SetWindowTitleWithCFString(window_, title);
  // One reference belongs to this test, and the button, the tab and the window title hold one
  // each.
  EXPECT_EQ(CFGetRetainCount(title), 4);
  const EventTypeSpec hit{kEventClassControl, kEventControlHit};
  auto nothing = [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
    return eventNotHandledErr;
  };
  // The handler hangs on the button's event target and is never removed by hand, so the zero
  // handler count below shows that disposal removes it.
  InstallEventHandler(GetControlEventTarget(button), nothing, 1, &hit, nullptr, nullptr);
  ControlRef pane = Pane(nullptr, {0, 0, 1, 1});
  SetControlTitleWithCFString(pane, title);
  // Nests the button one level deeper, so that disposal has to reach it through the pane.
  HIViewAddSubview(pane, button);
  SetWindowDefaultButton(window_, button);

  ControlRef orphan = Pane(nullptr, {0, 0, 1, 1});
  HIViewRemoveFromSuperview(orphan);  // out of the tree, still the window's

  DisposeWindow(window_);
  // Only the reference made at the top is left; every holder has let go of its own, the pane title
  // included.
  EXPECT_EQ(CFGetRetainCount(title), 1);
  EXPECT_EQ(LiveControlCount(), 0u);
  EXPECT_EQ(LiveWindowCount(), 0u);
  EXPECT_EQ(LiveHandlerCount(), 0u);
  EXPECT_EQ(LiveEventCount(), 0u);
  EXPECT_EQ(GetControl32BitValue(button), 0);  // a disposed control answers, harmlessly
  CFRelease(title);
}

TEST_F(ControlState, DisposingOneControlTakesItsChildrenAndClearsWindowRoles) {
  ControlRef pane = Pane(nullptr, {0, 0, 10, 10});
  ControlRef field = nullptr;
  const Rect frame{0, 0, 20, 100};
  CreateEditUnicodeTextControl(window_, &frame, Str(""), false, nullptr, &field);
  HIViewAddSubview(pane, field);
  ShowWindow(window_);
  SetKeyboardFocus(window_, field, kControlEditTextPart);
  SetWindowCancelButton(window_, field);
  // Taken once the tree is complete, so the difference is just the pane and the field inside it.
  const ItemCount before = LiveControlCount();
  DisposeControl(pane);
  EXPECT_EQ(LiveControlCount(), before - 2);
  // Starts as the disposed field, not null, so that a getter which left its output untouched would
  // fail the check. The cancel button below is read in the same way.
  ControlRef focus = field;
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(focus, nullptr);
  ControlRef cancel = field;
  GetWindowCancelButton(window_, &cancel);
  EXPECT_EQ(cancel, nullptr);
}

// The parent's list loses exactly the control that leaves it, wherever it stands.
TEST_F(ControlState, LeavingTheParentKeepsTheOtherChildrenInOrder) {
  ControlRef parent = Pane(content_, {0, 0, 100, 100});
  std::vector<ControlRef> children;
  // The top coordinate serves as each child's name, so tops() shows which children are left and in
  // what order.
  for (SInt16 i = 0; i < 6; ++i) children.push_back(Pane(parent, {i, 0, 1, 1}));
  auto tops = [&] {
    std::vector<SInt16> found;
    for (const ControlInfo& child : InspectControl(parent).children)
      found.push_back(child.frame.top);
    return found;
  };
  ASSERT_EQ(tops(), (std::vector<SInt16>{0, 1, 2, 3, 4, 5}));
  // The departures cover a middle child, then the first, then the last, by removal as well as by
  // disposal.
  EXPECT_EQ(HIViewRemoveFromSuperview(children[2]), noErr);
  EXPECT_EQ(tops(), (std::vector<SInt16>{0, 1, 3, 4, 5}));
  DisposeControl(children[0]);
  EXPECT_EQ(tops(), (std::vector<SInt16>{1, 3, 4, 5}));
  DisposeControl(children[5]);
  EXPECT_EQ(tops(), (std::vector<SInt16>{1, 3, 4}));
  // Moving a child to the end of its own parent's list.
  EXPECT_EQ(HIViewAddSubview(parent, children[1]), noErr);
  EXPECT_EQ(tops(), (std::vector<SInt16>{3, 4, 1}));
  // Four controls go with the parent: itself and children 3, 4 and 1. Child 2 left the tree
  // earlier, so it outlives the parent and is disposed separately at the end.
  const ItemCount before = LiveControlCount();
  DisposeControl(parent);
  EXPECT_EQ(LiveControlCount(), before - 4);
  DisposeControl(children[2]);
}

}  // namespace
}  // namespace velto::platform::testing
