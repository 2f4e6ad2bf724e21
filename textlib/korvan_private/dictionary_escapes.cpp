// The escape conversions of dictionary values: backslash and hat escapes, then "#{"
// character references by entity name or code point.
#include "korvan/dictionary.h"
#include "korvan_private/buffer.h"
#include "korvan_private/dictionary_entry.h"

#include <array>
#include <cwchar>
#include <limits>
#include <new>

namespace korvan {
// Consulted by ConvertEscapeSequences while no hat table is chosen yet. Once sHatEscapeTable is
// set, changing this flag has no effect.
bool EnableQuarnHatEscapes = false;
}  // namespace korvan

namespace korvan_private {
namespace {

constexpr unsigned short kBackslash = u'\\';
constexpr unsigned short kHat = u'^';
constexpr unsigned short kEscapeSequencePrefix = u'#';
constexpr unsigned short kEscapeSequenceOpen = u'{';
constexpr unsigned short kEscapeSequencePostfix = u'}';
constexpr unsigned short kCarriageReturn = 0x000D;

// A UTF-16 copy of a wide literal (the low 16 bits of each character and the terminator),
// kept for the life of the process.
const unsigned short* MakeChar16(const wchar_t* text) {
  // wcslen leaves out the terminator, so the buffer has one unit more and the loop runs through i
  // == length to copy it.
  const std::size_t length = std::wcslen(text);
  auto* units = new unsigned short[length + 1];
  for (std::size_t i = 0; i <= length; ++i) units[i] = static_cast<unsigned short>(text[i]);
  return units;
}

// A row as typed in the list below; CharEntityTable turns it into a CharEntityReferencePair with a
// counted UTF-16 name. Code 0, used by endl, does not end the table: ConvertReferences writes a
// carriage return for it.
struct EntityName {
  const wchar_t* name;
  unsigned short code;
};

// The line-end and control names, the Latin-1 set from nbsp to yuml and the special set
// from quot to euro.
constexpr EntityName kEntityNames[] = {
    {L"endl", 0},        {L"tab", 0x0009},    {L"cr", 0x000D},     {L"lf", 0x000A},
    {L"nbsp", 0x00A0},   {L"iexcl", 0x00A1},  {L"cent", 0x00A2},   {L"pound", 0x00A3},
    {L"curren", 0x00A4}, {L"yen", 0x00A5},    {L"brvbar", 0x00A6}, {L"sect", 0x00A7},
    {L"uml", 0x00A8},    {L"copy", 0x00A9},   {L"ordf", 0x00AA},   {L"laquo", 0x00AB},
    {L"not", 0x00AC},    {L"shy", 0x00AD},    {L"reg", 0x00AE},    {L"macr", 0x00AF},
    {L"deg", 0x00B0},    {L"plusmn", 0x00B1}, {L"sup2", 0x00B2},   {L"sup3", 0x00B3},
    {L"acute", 0x00B4},  {L"micro", 0x00B5},  {L"para", 0x00B6},   {L"middot", 0x00B7},
    {L"cedil", 0x00B8},  {L"sup1", 0x00B9},   {L"ordm", 0x00BA},   {L"raquo", 0x00BB},
    {L"frac14", 0x00BC}, {L"frac12", 0x00BD}, {L"frac34", 0x00BE}, {L"iquest", 0x00BF},
    {L"Agrave", 0x00C0}, {L"Aacute", 0x00C1}, {L"Acirc", 0x00C2},  {L"Atilde", 0x00C3},
    {L"Auml", 0x00C4},   {L"Aring", 0x00C5},  {L"AElig", 0x00C6},  {L"Ccedil", 0x00C7},
    {L"Egrave", 0x00C8}, {L"Eacute", 0x00C9}, {L"Ecirc", 0x00CA},  {L"Euml", 0x00CB},
    {L"Igrave", 0x00CC}, {L"Iacute", 0x00CD}, {L"Icirc", 0x00CE},  {L"Iuml", 0x00CF},
    {L"ETH", 0x00D0},    {L"Ntilde", 0x00D1}, {L"Ograve", 0x00D2}, {L"Oacute", 0x00D3},
    {L"Ocirc", 0x00D4},  {L"Otilde", 0x00D5}, {L"Ouml", 0x00D6},   {L"times", 0x00D7},
    {L"Oslash", 0x00D8}, {L"Ugrave", 0x00D9}, {L"Uacute", 0x00DA}, {L"Ucirc", 0x00DB},
    {L"Uuml", 0x00DC},   {L"Yacute", 0x00DD}, {L"THORN", 0x00DE},  {L"szlig", 0x00DF},
    {L"agrave", 0x00E0}, {L"aacute", 0x00E1}, {L"acirc", 0x00E2},  {L"atilde", 0x00E3},
    {L"auml", 0x00E4},   {L"aring", 0x00E5},  {L"aelig", 0x00E6},  {L"ccedil", 0x00E7},
    {L"egrave", 0x00E8}, {L"eacute", 0x00E9}, {L"ecirc", 0x00EA},  {L"euml", 0x00EB},
    {L"igrave", 0x00EC}, {L"iacute", 0x00ED}, {L"icirc", 0x00EE},  {L"iuml", 0x00EF},
    {L"eth", 0x00F0},    {L"ntilde", 0x00F1}, {L"ograve", 0x00F2}, {L"oacute", 0x00F3},
    {L"ocirc", 0x00F4},  {L"otilde", 0x00F5}, {L"ouml", 0x00F6},   {L"divide", 0x00F7},
    {L"oslash", 0x00F8}, {L"ugrave", 0x00F9}, {L"uacute", 0x00FA}, {L"ucirc", 0x00FB},
    {L"uuml", 0x00FC},   {L"yacute", 0x00FD}, {L"thorn", 0x00FE},  {L"yuml", 0x00FF},
    {L"quot", 0x0022},   {L"amp", 0x0026},    {L"lt", 0x003C},     {L"gt", 0x003E},
    {L"OElig", 0x0152},  {L"oelig", 0x0153},  {L"Scaron", 0x0160}, {L"scaron", 0x0161},
    {L"Yuml", 0x0178},   {L"circ", 0x02C6},   {L"tilde", 0x02DC},  {L"ensp", 0x2002},
    {L"emsp", 0x2003},   {L"thinsp", 0x2009}, {L"zwnj", 0x200C},   {L"zwj", 0x200D},
    {L"lrm", 0x200E},    {L"rlm", 0x200F},    {L"ndash", 0x2013},  {L"mdash", 0x2014},
    {L"lsquo", 0x2018},  {L"rsquo", 0x2019},  {L"sbquo", 0x201A},  {L"ldquo", 0x201C},
    {L"rdquo", 0x201D},  {L"bdquo", 0x201E},  {L"dagger", 0x2020}, {L"Dagger", 0x2021},
    {L"permil", 0x2030}, {L"lsaquo", 0x2039}, {L"rsaquo", 0x203A}, {L"euro", 0x20AC},
};
// Adding or removing a name breaks the build until this number is changed with it.
static_assert(std::size(kEntityNames) == 132);

using EntityTable = std::array<CharEntityReferencePair, std::size(kEntityNames) + 1>;

// Built on first use, so that conversions during other units' static initialisation find
// it ready too.
const EntityTable& CharEntityTable() {
  static const EntityTable table = [] {
    EntityTable rows{};
    for (std::size_t i = 0; i < std::size(kEntityNames); ++i) {
      rows[i] = {static_cast<std::uint32_t>(std::wcslen(kEntityNames[i].name)),
                 MakeChar16(kEntityNames[i].name), kEntityNames[i].code};
    }
    // The zero length of this last row is what stops the scan in FindCharEntityReferencePair.
    rows.back() = {0, nullptr, 0};
    return rows;
  }();
  return table;
}

// The terminating zero is not part of the match; the lengths in charEntityReferenceCharByCodePoint
// leave it out and must be kept in step with these arrays.
constexpr unsigned short kPrefixUPlus[] = {u'U', u'+', 0};
constexpr unsigned short kPrefixU[] = {u'u', 0};
constexpr unsigned short kPrefixNone[] = {0};

bool StartsWith(const unsigned short* text, unsigned long length, const unsigned short* prefix,
                std::uint32_t prefixLength) {
  // The text carries its own length and need not end in zero, so this test has to come before the
  // units are compared.
  if (prefixLength > length) return false;
  for (std::uint32_t i = 0; i < prefixLength; ++i) {
    if (text[i] != prefix[i]) return false;
  }
  return true;
}

bool NeedsEscapeConversion(const unsigned short* units, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) {
    const unsigned short unit = units[i];
    // A '#' counts as well, because a reference can stand in text that has no backslash or hat. A
    // hit means only that the passes must run; they may still leave the text as it was.
    if (unit == kBackslash || unit == kHat || unit == kEscapeSequencePrefix) return true;
  }
  return false;
}

// The "#{" references of units [0, count) into `out`, which has room for count units.
unsigned long ConvertReferences(const unsigned short* units, unsigned long count,
                                unsigned short* out) {
  unsigned long written = 0;
  unsigned long i = 0;
  while (i < count) {
    const unsigned short unit = units[i];
    // The shortest reference, such as "#{9}", takes four units. Testing the remaining count first
    // also keeps units[i + 1] inside the text.
    if (unit != kEscapeSequencePrefix || count - i < 4 || units[i + 1] != kEscapeSequenceOpen) {
      out[written++] = unit;
      ++i;
      continue;
    }
    const unsigned short* body = units + i + 2;
    const unsigned long bodyLength = count - i - 2;
    // Names are tried before code points. For "#{lt}" the body is "lt}", the row has length 2 and
    // body[2] is the closing brace, so 0x003C is written and i moves on by 5.
    if (const CharEntityReferencePair* row =
            DictionaryEntry::FindCharEntityReferencePair(body, bodyLength)) {
      if (row->length < bodyLength && body[row->length] == kEscapeSequencePostfix) {
        out[written++] = row->code != 0 ? row->code : kCarriageReturn;
        i += 2 + row->length + 1;
      } else {
        // A name without its brace right behind it is no reference, and the code point form is not
        // tried for it. Only the '#' is copied here; the rest follows as ordinary units.
        out[written++] = unit;
        ++i;
      }
      continue;
    }
    unsigned long codePoint = 0;
    unsigned long used = 0;
    // For "#{U+20AC}" the prefix and digits use 6 units, body[6] is the brace, 0x20AC is written
    // and i moves on by 9. With a fifth digit, body[used] would be that digit and the text would
    // stay as it is.
    if (DictionaryEntry::FindCharEntityReferencePairCharByCodePoint(body, bodyLength, &codePoint,
                                                                    &used) != nullptr &&
        used < bodyLength && body[used] == kEscapeSequencePostfix) {
      out[written++] = static_cast<unsigned short>(codePoint);
      i += 2 + used + 1;
      continue;
    }
    // Moving on by one unit lets a reference that starts inside the failed one still be found:
    // "#{#{lt}" becomes "#{<".
    out[written++] = unit;
    ++i;
  }
  return written;
}

UnicodeRun RunOf(const unsigned short* units, unsigned long count) {
  return count > 0 ? UnicodeRun(units, count) : UnicodeRun();
}

}  // namespace

// The backslash itself needs no row, since ConvertEscapeSequences reduces a doubled escape
// character to one. The zero key ends the table for LookupEscape.
const EscapePair DictionaryEntry::sBackslashEscapeTable[] = {
    {u'"', 0x0022}, {u'n', 0x000A}, {u'r', 0x000D}, {u't', 0x0009}, {u'b', 0x0008}, {0, 0},
};

// The row for 'e' must stay first, because VeskHatEscapeTable leaves it out by starting at the
// second row. With that table "^e" stays "^e"; with QuarnHatEscapeTable it becomes 0x00E9.
const EscapePair DictionaryEntry::HatEscapeTable[] = {
    {u'e', 0x00E9}, {u'Q', 0x0022}, {u'[', 0x201C}, {u']', 0x201D}, {u'{', 0x2018}, {u'}', 0x2019},
    {u'C', 0x00A9}, {u'R', 0x00AE}, {u'T', 0x2122}, {u'D', 0x00B0}, {u'B', 0x2022}, {u'#', 0x2318},
    {u'!', 0x00AC}, {u'I', 0x2206}, {u'S', 0x2211}, {u'n', 0x000A}, {u'r', 0x000D}, {0, 0},
};

const EscapePair* const DictionaryEntry::QuarnHatEscapeTable = &HatEscapeTable[0];
const EscapePair* const DictionaryEntry::VeskHatEscapeTable = &HatEscapeTable[1];
const EscapePair* DictionaryEntry::sHatEscapeTable = nullptr;
const CharEntityReferencePair* DictionaryEntry::charEntityReference = CharEntityTable().data();

// Order matters: the empty prefix matches any text and must come last. Placed first, it would meet
// the 'U' of "U+20AC", find no digit and end the search with null.
const CharEntityReferencePrefix DictionaryEntry::charEntityReferenceCharByCodePoint[] = {
    {2, kPrefixUPlus},
    {1, kPrefixU},
    {0, kPrefixNone},
};

// The value of each hexadecimal digit character, 255 for every other byte.
const std::array<unsigned char, 256> hexDigitTab = [] {
  std::array<unsigned char, 256> table{};
  // Zero is the value of a real digit, so other bytes need a mark outside 0 to 15.
  for (unsigned char& value : table) value = 255;
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<unsigned char>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<unsigned char>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 10);
  return table;
}();

unsigned short DictionaryEntry::LookupEscape(const EscapePair* table, unsigned short unit) {
  // Key 0 ends the table, so a zero unit in the text cannot match a row and gives 0, the result
  // for "no replacement".
  for (; table->key != 0; ++table) {
    if (table->key == unit) return table->replacement;
  }
  return 0;
}

const CharEntityReferencePair* DictionaryEntry::FindCharEntityReferencePair(
    const unsigned short* text, unsigned long length) {
  // The first row whose name begins the text wins, without a look at what follows. A new name that
  // extends an existing one, say "lte" after "lt", would never be reached.
  for (const CharEntityReferencePair* row = CharEntityTable().data(); row->length != 0; ++row) {
    if (StartsWith(text, length, row->name, row->length)) return row;
  }
  return nullptr;
}

const CharEntityReferencePrefix* DictionaryEntry::FindCharEntityReferencePairCharByCodePoint(
    const unsigned short* text, unsigned long length, unsigned long* codePoint,
    unsigned long* used) {
  for (const CharEntityReferencePrefix& row : charEntityReferenceCharByCodePoint) {
    // The prefix must leave at least one unit for a digit.
    if (row.length >= length || !StartsWith(text, length, row.prefix, row.length)) continue;
    unsigned long value = 0;
    unsigned long digits = 0;
    // Four digits at most keep the value within 0xFFFF, so the narrowing to one unit in
    // ConvertReferences loses nothing.
    while (digits < 4 && row.length + digits < length) {
      const unsigned short unit = text[row.length + digits];
      // A unit of 256 or more would index past the table, so it counts as no digit.
      const unsigned char digit = unit < 256 ? hexDigitTab[unit] : 255;
      if (digit == 255) break;
      value = value * 16 + digit;
      ++digits;
    }
    // No later row could succeed here: 'U' and 'u' are not hexadecimal digits, so the empty prefix
    // would find none either.
    if (digits == 0) return nullptr;
    if (codePoint != nullptr) *codePoint = value;
    if (used != nullptr) *used = row.length + digits;
    return &row;
  }
  return nullptr;
}

UnicodeRun DictionaryEntry::ConvertEscapeSequences(const unsigned short* units,
                                                   unsigned long count) {
  // The hat table is chosen on the first call, even one with an empty value, and then kept.
  if (sHatEscapeTable == nullptr) {
    sHatEscapeTable = korvan::EnableQuarnHatEscapes ? QuarnHatEscapeTable : VeskHatEscapeTable;
  }
  if (units == nullptr || count == 0) return UnicodeRun();
  if (!NeedsEscapeConversion(units, count)) return UnicodeRun(units, count);
  // The buffer is sized with a 32-bit count; a larger one would be cut by the cast while the loop
  // still ran over the full length.
  if (count > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  // Neither pass ever lengthens the text.
  Buffer<unsigned short> escaped(static_cast<std::uint32_t>(count));
  unsigned short* out = escaped.Data();
  unsigned long written = 0;
  // Holds the backslash or hat that awaits its second unit, or 0 when none does. In "a^nb" the hat
  // is held back, 'n' is looked up, and the output is 'a', 0x000A, 'b'.
  unsigned short escape = 0;
  for (unsigned long i = 0; i < count; ++i) {
    const unsigned short unit = units[i];
    if (escape == 0) {
      if (unit == kHat || unit == kBackslash) {
        escape = unit;
      } else {
        out[written++] = unit;
      }
      continue;
    }
    const EscapePair* table = escape == kHat ? sHatEscapeTable : sBackslashEscapeTable;
    const unsigned short replacement = LookupEscape(table, unit);
    if (replacement != 0) {
      out[written++] = replacement;
    } else {
      out[written++] = escape;
      // An unknown pair such as "\q" is kept whole, and a doubled escape character shrinks to one.
      // The second unit is used up either way, so the hat in "\^n" does not begin an escape of its
      // own.
      if (unit != escape) out[written++] = unit;
    }
    escape = 0;
  }
  // Text that ends in a lone backslash or hat keeps it.
  if (escape != 0) out[written++] = escape;
  // References come second, so they see the result of the first pass: "^#{lt}" has already turned
  // its '#' into 0x2318 and is no longer a reference.
  return ConvertEscapeSequencesISO(out, written);
}

UnicodeRun DictionaryEntry::ConvertEscapeSequencesISO(const unsigned short* units,
                                                      unsigned long count) {
  if (units == nullptr || count == 0) return UnicodeRun();
  bool hasPrefix = false;
  for (unsigned long i = 0; i < count && !hasPrefix; ++i) {
    hasPrefix = units[i] == kEscapeSequencePrefix;
  }
  if (!hasPrefix) return UnicodeRun(units, count);
  if (count > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  Buffer<unsigned short> converted(static_cast<std::uint32_t>(count));
  return RunOf(converted.Data(), ConvertReferences(units, count, converted.Data()));
}

// Runs the reference pass alone; backslashes and hats in the run stay as they are.
UnicodeRun DictionaryEntry::ConvertEscapeSequencesISO(const UnicodeRun& run) {
  return ConvertEscapeSequencesISO(run.GetData(), run.GetLength());
}

}  // namespace korvan_private
