// The desktop's key events in the platform's terms, checked without a display: the values are
// GDK's key values and state bits, written out as the X protocol defines them.
#include "display/gtk/key_translation.h"

#include <gtest/gtest.h>

namespace {

using velto::platform::display::TranslatedKey;
using velto::platform::display::TranslateKey;
using velto::platform::display::TranslateModifiers;

// GDK state bits.
constexpr std::uint32_t kShift = 1u << 0;
constexpr std::uint32_t kLock = 1u << 1;
constexpr std::uint32_t kControl = 1u << 2;
constexpr std::uint32_t kAlt = 1u << 3;
constexpr std::uint32_t kSuper = 1u << 26;

struct KeyCase {
  const char* name;
  std::uint32_t keyval;
  std::uint32_t state;
  UInt16 keyCode;
  UniChar charCode;
  EventModifiers modifiers;
  bool command;
};

class KeyTranslation : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesTheKeyTheKeyRouteExpects) {
  const KeyCase& c = GetParam();
  TranslatedKey key;
  ASSERT_TRUE(TranslateKey(c.keyval, c.state, &key));
  EXPECT_EQ(key.keyCode, c.keyCode);
  EXPECT_EQ(key.charCode, c.charCode);
  EXPECT_EQ(key.modifiers, c.modifiers);
  EXPECT_EQ(key.command, c.command);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslation,
    testing::Values(
        KeyCase{"Return", 0xff0d, 0, 36, 13, 0, true},
        KeyCase{"KeypadEnter", 0xff8d, 0, 76, 3, 0, true},
        KeyCase{"Tab", 0xff09, 0, 48, 9, 0, true},
        // Shift-Tab comes as ISO_Left_Tab; it stays Tab with Shift even if GDK dropped the bit.
        KeyCase{"ShiftTab", 0xfe20, kShift, 48, 9, shiftKey, true},
        KeyCase{"ShiftTabWithoutBit", 0xfe20, 0, 48, 9, shiftKey, true},
        KeyCase{"Escape", 0xff1b, 0, 53, 27, 0, true},
        KeyCase{"BackSpace", 0xff08, 0, 51, 8, 0, true},
        KeyCase{"ForwardDelete", 0xffff, 0, 117, 127, 0, true},
        KeyCase{"Left", 0xff51, 0, 123, 28, 0, true},
        KeyCase{"ShiftRight", 0xff53, kShift, 124, 29, shiftKey, true},
        KeyCase{"Up", 0xff52, 0, 126, 30, 0, true}, KeyCase{"Down", 0xff54, 0, 125, 31, 0, true},
        KeyCase{"Home", 0xff50, 0, 115, 1, 0, true}, KeyCase{"End", 0xff57, 0, 119, 4, 0, true},
        KeyCase{"Space", 0x0020, 0, 49, ' ', 0, false},
        KeyCase{"LetterA", 0x0061, 0, 0, 'a', 0, false},
        KeyCase{"CapitalV", 0x0056, kShift, 9, 'V', shiftKey, false},
        KeyCase{"Digit5", 0x0035, 0, 23, '5', 0, false},
        KeyCase{"Percent", 0x0025, kShift, 23, '%', shiftKey, false},
        KeyCase{"Backquote", 0x0060, 0, 50, '`', 0, false},
        KeyCase{"Period", 0x002e, 0, 47, '.', 0, false},
        // Control is the desktop's command key: Ctrl-C copies, in lower case as the edit
        // commands read it, even with Caps Lock on.
        KeyCase{"ControlC", 0x0063, kControl, 8, 'c', cmdKey, true},
        KeyCase{"ControlCapsLockC", 0x0043, kControl | kLock, 8, 'c', cmdKey | alphaLock, true},
        KeyCase{"ControlShiftZ", 0x005a, kControl | kShift, 6, 'Z', cmdKey | shiftKey, true},
        KeyCase{"ControlPeriod", 0x002e, kControl, 47, '.', cmdKey, true},
        // Letters of other scripts carry their character and no key code of their own.
        KeyCase{"EAcute", 0x00e9, 0, 0, u'\u00e9', 0, false},
        KeyCase{"CyrillicZhe", 0x06d6, 0, 0, u'\u0436', 0, false},
        KeyCase{"UnicodeKeyval", 0x01000416, kShift, 0, u'\u0416', shiftKey, false},
        KeyCase{"AltO", 0x006f, kAlt, 31, 'o', optionKey, false}),
    [](const testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST(KeyTranslationTest, KeysWithoutMeaningAreRefused) {
  TranslatedKey key;
  EXPECT_FALSE(TranslateKey(0xffe1, kShift, &key));  // Shift_L alone
  EXPECT_FALSE(TranslateKey(0xffe3, 0, &key));       // Control_L alone
  EXPECT_FALSE(TranslateKey(0xffbe, 0, &key));       // F1
  EXPECT_FALSE(TranslateKey(0xfe51, 0, &key));       // dead acute
  EXPECT_FALSE(TranslateKey(0xffffff, 0, &key));     // no symbol
  EXPECT_FALSE(TranslateKey(0x0061, 0, nullptr));
}

TEST(KeyTranslationTest, ModifierBitsMapOneToOne) {
  EXPECT_EQ(TranslateModifiers(0), 0);
  EXPECT_EQ(TranslateModifiers(kShift), shiftKey);
  EXPECT_EQ(TranslateModifiers(kLock), alphaLock);
  EXPECT_EQ(TranslateModifiers(kControl), cmdKey);
  EXPECT_EQ(TranslateModifiers(kAlt), optionKey);
  EXPECT_EQ(TranslateModifiers(kSuper), controlKey);
  EXPECT_EQ(TranslateModifiers(kShift | kControl | kAlt), shiftKey | cmdKey | optionKey);
  // Pointer button bits are no modifiers.
  EXPECT_EQ(TranslateModifiers(1u << 8), 0);
}

}  // namespace
