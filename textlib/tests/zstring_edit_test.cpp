/*
 * Runs the in-place edits of ZString on short texts and compares the results, then covers number
 * parsing and copying in and out of raw buffers. Simple edits go through a table helper that
 * builds a new string for each row. Replace gets closer attention: a hat followed by a digit
 * character marks a place for text, and runs of hats are checked against a separate walk written
 * out in the test. The last test repeats a few edits through the public class.
 */
#include "korvan/zstring.h"
#include "korvan_private/unicode_util.h"
#include "textlib_test_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

using korvan_private::ZString;
using namespace textlib_test;

struct EditCase {
  std::u16string input;
  std::u16string expected;
};

// Takes the edit as a callable, so methods with arguments or a result fit the same table. Each row
// starts from a new string, and the input is printed in narrowed form on failure.
template <class Edit>
void ExpectEdits(const std::vector<EditCase>& cases, Edit edit) {
  for (const EditCase& c : cases) {
    ZString s = Z(c.input);
    edit(s);
    EXPECT_EQ(Text(s), c.expected) << std::string(c.input.begin(), c.input.end());
  }
}

TEST(ZStringEdit, TrimBlanksRemovesOnlyBlanks) {
  // Only the space character is a blank here: the tab in front stays, while the space behind it
  // goes.
  ExpectEdits({{u"  a b  ", u"a b"}, {u"   ", u""}, {u"\ta ", u"\ta"}, {u"", u""}},
              [](ZString& s) { s.TrimBlanks(); });
}

TEST(ZStringEdit, TrimEllipsis) {
  // One ellipsis is removed, either three dots or U+2026. Two dots are no ellipsis, and of four
  // dots the first remains.
  ExpectEdits({{u"Save...", u"Save"},
               {u"Save\u2026", u"Save"},
               {u"..", u".."},
               {u"...", u""},
               {u"Save....", u"Save."}},
              [](ZString& s) { s.TrimEllipsis(); });
}

TEST(ZStringEdit, RemoveExtensionCutsAtTheLastDotAnywhere) {
  // Path separators mean nothing to this method, so it must be given a bare file name: the dot in
  // the folder part takes "/c" away with it.
  ZString path = Z(u"a.b/c");
  EXPECT_TRUE(path.RemoveExtension());
  EXPECT_EQ(Text(path), u"a");
  ZString plain = Z(u"abc");
  EXPECT_FALSE(plain.RemoveExtension());
  EXPECT_EQ(Text(plain), u"abc");
}

TEST(ZStringEdit, FilenameAndNewLineCharacters) {
  ExpectEdits({{u"a:b:c", u"a-b-c"}}, [](ZString& s) { s.RemoveBadFilenameCharacters(); });
  // Each LF becomes a CR one for one. CR LF therefore turns into two CRs and the length stays the
  // same.
  ExpectEdits({{u"a\nb\r\n", u"a\rb\r\r"}}, [](ZString& s) { s.ChangeNewLineCharacter(); });
}

TEST(ZStringEdit, RemoveAccelerators) {
  // A doubled "&" yields one literal "&", so "&&&x" is a literal "&" followed by a marked x. "&"
  // before a blank is kept, at the end it is dropped. A mark in parentheses goes with its
  // parentheses, and U+0008 cuts off the rest together with the blank before it.
  ExpectEdits({{u"&Open", u"Open"},
               {u"Save && Quit", u"Save & Quit"},
               {u"Print(&P)...", u"Print..."},
               {u"Copy \u0008C", u"Copy"},
               {u"A & B", u"A & B"},
               {u"End&", u"End"},
               {u"&&&x", u"&x"},
               {u"(&F)", u""},
               {u"No marks", u"No marks"}},
              [](ZString& s) { s.RemoveAccelerators(); });
}

TEST(ZStringEdit, Replace) {
  // Only a hat directly before the digit belongs to the mark, so "^^1" keeps its first hat. A hat
  // at the end stays.
  const ZString x = Z(u"x");
  ExpectEdits({{u"^1 and ^1 ^2", u"x and x ^2"},
               {u"^1^", u"x^"},
               {u"^^1", u"^x"},
               {u"a^b^1", u"a^bx"},
               {u"none", u"none"}},
              [&](ZString& s) { s.Replace(1, x); });
  ZString colon = Z(u"^:^9");
  // The number is added to "0" to get the character after the hat, so 10 looks for ":" and does
  // not touch "^9".
  colon.Replace(10, x);
  EXPECT_EQ(Text(colon), u"x^9");
  ZString empty = Z(u"[^0]");
  empty.Replace(0, ZString());
  EXPECT_EQ(Text(empty), u"[]");
}

// Runs of hats where the digit character is itself a hat used to be measured with a formula
// that disagreed with the walk that writes.
TEST(ZStringEdit, ReplaceOfHatRunsWritesWithinItsMeasure) {
  // 0x5E less 0x30 is 46, the number whose digit character is the hat itself. A mark is then "^^",
  // and hats pair up from the left.
  const unsigned char hatDigit = '^' - 0x30;
  for (const std::u16string input : {u"^^^", u"^^^^^^^", u"^^a^^^^", u"^"}) {
    ZString s = Z(input);
    const ZString text = Z(u"LONG REPLACEMENT TEXT");
    s.Replace(hatDigit, text);
    ZString expected;
    std::u16string walked;
    bool pending = false;
    // One hat is held back until the next character decides. A second hat completes a mark;
    // anything else releases the held hat first. "^^^^^^^" thus gives the replacement three times
    // and one hat.
    for (char16_t c : input) {
      if (pending) {
        pending = false;
        if (c == u'^') {
          walked += u"LONG REPLACEMENT TEXT";
          continue;
        }
        walked += u'^';
      }
      if (c == u'^')
        pending = true;
      else
        walked += c;
    }
    // A hat still held at the end had no partner and is written as it is.
    if (pending) walked += u'^';
    EXPECT_EQ(Text(s), walked);
  }
}

TEST(ZStringEdit, WillReplaceAndCountHats) {
  EXPECT_TRUE(Z(u"a ^3").WillReplace(3));
  EXPECT_FALSE(Z(u"a ^3").WillReplace(4));
  // Takes the digit character, where WillReplace takes the number. In "^^1" the second hat makes
  // the third match.
  EXPECT_EQ(Z(u"^1^1^^1").CountHatOccurrences(u'1'), 3);
  EXPECT_EQ(ZString::DigitCharacter(0), u'0');
}

TEST(ZStringEdit, ToInteger) {
  struct Case {
    std::u16string text;
    long value;
    bool ok;
  };
  // A character that is no digit clears the result but doesn't stop the parse, so "1a2" still
  // yields 12. Digits of other scripts count, yet U+2212 is not taken as a sign. A lone "-"
  // succeeds with 0, an empty text fails. Large numbers wrap at 32 bits: 4294967297 is 2^32 + 1
  // and gives 1.
  const Case cases[] = {
      {u"-12", -12, true},
      {u"1a2", 12, false},
      {u"\u0661\u0662", 12, true},
      {u"", 0, false},
      {u"+7", 7, true},
      {u"-", 0, true},
      {u"\u221212", 12, false},
      {u"\uff15\u00b2", 52, true},
      {u"2147483648", INT_MIN, true},
      {u"4294967297", 1, true},
  };
  for (const Case& c : cases) {
    // Starts at 99 so that the rows that fail with 0 prove the output is written on failure too.
    long value = 99;
    EXPECT_EQ(Z(c.text).ToInteger(value), c.ok) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(ZStringEdit, NumbersAndWhiteSpace) {
  EXPECT_EQ(Text(ZString(0L)), u"0");
  EXPECT_EQ(Text(ZString(-305L)), u"-305");
  EXPECT_EQ(Text(ZString(2147483647L)), u"2147483647");
  // An empty string has nothing that isn't white space, so it counts as all white space.
  EXPECT_TRUE(ZString().IsAllWhiteSpace());
  EXPECT_TRUE(Z(u" \t\u3000").IsAllWhiteSpace());
  EXPECT_FALSE(Z(u" x").IsAllWhiteSpace());
}

TEST(ZStringEdit, UnicodeCopyOut) {
  const ZString s = Z(u"abcd");
  unsigned short buffer[8];
  // Filling with 0xFF makes sure that the zero found at index 2 was written by the call. Capacity
  // counts units, terminator included: 3 gives two characters and the zero.
  std::memset(buffer, 0xFF, sizeof buffer);
  s.BackDoorGetUnicode(buffer, 3, false);
  EXPECT_EQ(buffer[0], u'a');
  EXPECT_EQ(buffer[1], u'b');
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(ErrorOf([&] { s.BackDoorGetUnicode(buffer, 3, true); }), kBUFF);
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(s.BackDoorGetUnicodeSize(), 5u);
  // A capacity of 0 writes nothing at all.
  buffer[0] = 0x1234;
  s.BackDoorGetUnicode(buffer, 0, false);
  EXPECT_EQ(buffer[0], 0x1234);
  EXPECT_EQ(ErrorOf([&] { s.BackDoorGetUnicode(buffer, 0, true); }), kBUFF);
  s.BackDoorGetUnicode(buffer, 8, true);
  EXPECT_EQ(korvan_private::UnicodeUtil::StringLength(buffer), 4u);
}

TEST(ZStringEdit, PascalAndCStringSources) {
  // The length byte says 2 but four characters follow. The Make form trusts the length it is given
  // and skips that byte; the Assign form reads it.
  const unsigned char pascal[] = {2, 'a', 'b', 'c', 'd'};
  ZString made;
  made.BackDoorMakeFromPascalString(pascal, 4, nullptr);
  EXPECT_EQ(Text(made), u"abcd");
  ZString assigned;
  assigned.BackDoorAssignPascalString(pascal, nullptr);
  EXPECT_EQ(Text(assigned), u"ab");
  ZString c;
  c.BackDoorAssignCString("caf\x8e", nullptr);
  EXPECT_EQ(Text(c), u"caf\u00e9");
  // Without a length the text ends at the first zero unit, so "x" is left out.
  const unsigned short units[] = {'h', 'i', 0, 'x'};
  c.BackDoorAssignUnicode(units);
  EXPECT_EQ(Text(c), u"hi");
}

TEST(ZStringEdit, PublicEditsForward) {
  korvan::ZString s;
  s.AssignCString("&File...", nullptr);
  s.RemoveAccelerators();
  // The order of these two edits doesn't matter for this text, but each works on what the one
  // before it left.
  s.TrimEllipsis();
  char out[16];
  s.GetCString(out, sizeof out, true, nullptr);
  EXPECT_STREQ(out, "File");
  korvan::ZString number(42L);
  long value = 0;
  EXPECT_TRUE(number.ToInteger(value));
  EXPECT_EQ(value, 42);
  korvan::ZString withMark;
  withMark.AssignCString("n=^0", nullptr);
  EXPECT_TRUE(withMark.WillReplace(0));
  withMark.Replace(0, number);
  withMark.GetCString(out, sizeof out, true, nullptr);
  EXPECT_STREQ(out, "n=42");
}

}  // namespace
