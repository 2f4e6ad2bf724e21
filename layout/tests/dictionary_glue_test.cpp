/*
 * Exercises the process-wide dictionary that UUtilities fills and searches, along with its CRC
 * routine. Entries reach that dictionary as lists of lines, memory buffers in text or binary form,
 * or files, and the tests observe the result through lookups, key counts and the recorded damage
 * offset. Failures are provoked by malformed bytes, impossible sizes, a replaced conversion
 * routine and a hook on file reads. Dictionary, routine and hook are global state, so the fixture
 * resets them around each test and gives each one its own directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <sstream>
#include <stdexcept>
#include <string>

#include "generic/jep_logger.h"
#include "generic/testing/jep_logger_testing.h"
#include "korvan/as_err_exception.h"
#include "korvan/dictionary.h"
#include "korvan_private/unicode_util.h"
#include "layout/text/uutilities.h"
#include "platform/files.h"
#include "platform/testing/files_testing.h"

namespace velto::tolv {
namespace {

namespace fs = std::filesystem;

const korvan::EncodingInfo kUTF8{korvan::kUTF8EncodingID};

korvan_private::ConversionStatus FailingToUnicode(const unsigned char*, unsigned long,
                                                  unsigned short*, unsigned long,
                                                  unsigned long* written,
                                                  const korvan::EncodingInfo*) {
  *written = 0;
  return ASErrException::kConversionFailed;
}

class DictionaryGlueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UUtilities::AllocateDictionary();
    // mkdtemp overwrites the X characters with the name it picks, so the pattern has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/velto-dictionary-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The hook and the conversion routines outlive the test object, so a test that leaves one set
    // would make later tests fail in places that have nothing to do with them.
    platform::testing::SetForkReadHook(nullptr);
    korvan_private::UnicodeUtil::SetConversionProcs(nullptr, nullptr, nullptr, nullptr);
    UUtilities::AllocateDictionary();
    // Checked after every test, so the tests that make opening, reading or converting fail also
    // show that no fork stays open on those paths.
    EXPECT_EQ(platform::testing::OpenForkCount(), 0u);
    fs::remove_all(dir);
  }

  // Every 8-bit text conversion fails from now on, with a text-library exception.
  static void BreakByteConversions() {
    korvan_private::UnicodeUtil::SetConversionProcs(nullptr, FailingToUnicode, nullptr, nullptr);
  }

  // Dereferences the global dictionary, so one must exist; unlike a lookup, it does not create one
  // after ClearDictionary.
  static bool Has(const char* literal) { return gDictionary->HasKey(literal, &kUTF8); }

  FSRef WriteFile(const std::string& name, const std::string& bytes) {
    fs::path path = dir / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before RefTo needs it to exist with its full contents.
    std::ofstream(path, std::ios::binary) << bytes;
    return RefTo(path);
  }
  static FSRef RefTo(const fs::path& path) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    return ref;
  }

  // Set only once mkdtemp has succeeded, and removed with its contents in TearDown, so tests can
  // reuse a name such as whole.zdct without meeting each other's files.
  fs::path dir;
};

TEST_F(DictionaryGlueTest, NullAndEmptyLiteralsResolveToNothingWithoutADictionary) {
  UUtilities::ClearDictionary();
  EXPECT_EQ(gDictionary.get(), nullptr);
  EXPECT_EQ(UUtilities::ZStringLookup(nullptr), "");
  EXPECT_EQ(UUtilities::ZStringLookup(""), "");
  EXPECT_EQ(UUtilities::ZStringLookupAndReplace(nullptr, {"x"}), "");
  EXPECT_EQ(UUtilities::ZStringLookupAndReplaceByIndex("", 0, "x"), "");
  // The null and empty literals must return before the step that creates a missing dictionary; a
  // dictionary found here would mean one of the four calls went too far.
  EXPECT_EQ(gDictionary.get(), nullptr);
  // Any other literal makes a new, empty dictionary.
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/a=Default"), "Default");
  EXPECT_NE(gDictionary.get(), nullptr);
}

TEST_F(DictionaryGlueTest, LookupsFallBackToTheMainDictionaryThenTheDefaultText) {
  korvan::Dictionary main;
  const std::string mainData = "$$$/shared=from main\n$$$/only_main=main only\n";
  main.Read(mainData.data(), static_cast<int>(mainData.size()), true);
  main.SetAsMain();
  UUtilities::PopulateDictionary(std::list<std::string>{"$$$/shared=from global"});

  // The key is in both dictionaries and also has a default, so the result shows the full order:
  // global entry, then main entry, then the text after the equals sign.
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/shared=default"), "from global");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/only_main=default"), "main only");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/nowhere=default \xC3\xA9"), "default \xC3\xA9");
  // Without an equals sign there is no default to fall back on, and the result is empty rather
  // than the key itself.
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/nowhere"), "");

  // The main dictionary has to be reached both when the global one is missing and when it exists
  // but is empty, hence the two rounds.
  UUtilities::ClearDictionary();
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/shared=default"), "from main");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/only_main=default"), "main only");
  UUtilities::AllocateDictionary();
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/shared=default"), "from main");
}

TEST_F(DictionaryGlueTest, AcceleratorsGoBeforeParametersAreReplaced) {
  UUtilities::PopulateDictionary(std::list<std::string>{
      "$$$/menu=&Open ^0 of ^1 (^2)",
      "$$$/plain=^0 and ^0",
  });
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/menu="), "Open ^0 of ^1 (^2)");
  // The stored ampersand before Open is removed first and the values go in afterwards, so the
  // ampersand in the value "&a" survives. With two values given, ^2 has no replacement and stays
  // as it is.
  EXPECT_EQ(UUtilities::ZStringLookupAndReplace("$$$/menu=", {"&a", "b"}), "Open &a of b (^2)");
  // The second value is applied to the text the first one produced.
  EXPECT_EQ(UUtilities::ZStringLookupAndReplace("$$$/menu=", {"^1", "x"}), "Open x of x (^2)");
  EXPECT_EQ(UUtilities::ZStringLookupAndReplace("$$$/menu=", {}), "Open ^0 of ^1 (^2)");
  EXPECT_EQ(UUtilities::ZStringLookupAndReplaceByIndex("$$$/plain=", 0, "\xC3\xA9"),
            "\xC3\xA9 and \xC3\xA9");
  // Index 256 hits the same mark as index 0, since 256 modulo 256 is 0.
  EXPECT_EQ(UUtilities::ZStringLookupAndReplaceByIndex("$$$/plain=", 256, "z"), "z and z");
  EXPECT_EQ(UUtilities::ZStringLookupAndReplaceByIndex("$$$/plain=", 1, "z"), "^0 and ^0");
  // Default text takes the same path as a stored entry: "Save &as ^0" loses its ampersand, and
  // only then does "&x" replace the mark.
  EXPECT_EQ(UUtilities::ZStringLookupAndReplaceByIndex("$$$/absent=Save &as ^0", 0, "&x"),
            "Save as &x");
}

TEST_F(DictionaryGlueTest, LinesMergeInOrderAndKeepCarriageReturns) {
  // A later line overrides an earlier one with the same key. In the quoted entry the escaped
  // quotes become plain ones and the text after the closing quote is dropped; in the last entry a
  // backslash followed by n becomes a line feed.
  UUtilities::PopulateDictionary(std::list<std::string>{
      "$$$/k=first",
      "$$$/k=second",
      "$$$/cr=one\rtwo",
      "\"$$$/quoted=say \\\"hi\\\"\" ignored",
      "$$$/lf=a\\nb",
  });
  // The literals end in an equals sign, so their default is empty and any text that comes back
  // must have been read from the dictionary.
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/k="), "second");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/cr="), "one\rtwo");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/quoted="), "say \"hi\"");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/lf="), "a\nb");

  AddStringToDictionary("$$$/k=third");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/k="), "third");
  // With the global dictionary gone, AddStringToDictionary has to create one itself for the entry
  // to be found.
  UUtilities::ClearDictionary();
  AddStringToDictionary("$$$/fresh=yes");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/fresh="), "yes");
}

// C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte. The list overload stops
// there, keeps what it has already merged and swallows the exception, whereas
// AddStringToDictionary lets it out to the caller.
TEST_F(DictionaryGlueTest, ALineOfBadUTF8EndsTheListQuietly) {
  EXPECT_NO_THROW(UUtilities::PopulateDictionary(
      std::list<std::string>{"$$$/before=1", "$$$/bad=\xC3\x28", "$$$/after=2"}));
  EXPECT_TRUE(Has("$$$/before"));
  EXPECT_FALSE(Has("$$$/bad"));
  EXPECT_FALSE(Has("$$$/after"));
  EXPECT_THROW(AddStringToDictionary("$$$/bad=\xFF"), std::exception);
}

TEST_F(DictionaryGlueTest, BuffersMergeTextAndBinaryData) {
  const std::string text = "$$$/a=x\r\n$$$/b=y\n";
  UUtilities::PopulateDictionary(text.data(), text.size());
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/a="), "x");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/b="), "y");

  korvan::Dictionary source;
  const std::string entries = "$$$/bin=binary \xC3\xA9\n";
  korvan::EncodingInfo utf8 = kUTF8;
  source.Read(entries.data(), static_cast<int>(entries.size()), true);
  std::ostringstream binary;
  ASSERT_GT(source.Serialize(binary, true, &utf8), 0);
  const std::string data = binary.str();
  // The same overload takes binary data without being told so, and it merges into the existing
  // entries rather than replacing them, which is why $$$/a must still be there.
  UUtilities::PopulateDictionary(data.data(), data.size());
  EXPECT_TRUE(Has("$$$/bin"));
  EXPECT_TRUE(Has("$$$/a"));
}

TEST_F(DictionaryGlueTest, SizesBeyondWhatTheDictionaryReadsMergeNothing) {
  // Cut to the int the dictionary takes, either size would have read the seven bytes.
  const std::string text = "$$$/a=b";
  // The first size has 7 in its low 32 bits and the second turns negative as a 32-bit int, so the
  // check must happen on the unsigned long before any narrowing. The shift needs an unsigned long
  // of 64 bits.
  for (unsigned long size : {(1ul << 32) + 7, 0x80000000ul}) {
    EXPECT_NO_THROW(UUtilities::PopulateDictionary(text.data(), size)) << size;
    EXPECT_EQ(gDictionary->NumKeys(), 0u) << size;
    EXPECT_TRUE(gDictionary->IsValid()) << size;
  }
}

TEST_F(DictionaryGlueTest, TextLibraryFailuresBecomeLogicErrorsWithTheirTexts) {
  BreakByteConversions();
  const std::string text = "$$$/eight=bit\n";
  try {
    UUtilities::PopulateDictionary(text.data(), text.size());
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Exception thrown at MendrelLib Tolv dictionary population.");
  }
  try {
    // The file overload reports the same underlying failure with a different text from the buffer
    // overload, so callers can tell the two routes apart.
    UUtilities::PopulateDictionary(WriteFile("eight.zdct", text));
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Unknown exception thrown at Tolv ZString dictionary population.");
  }
  // Lines are UTF-16 to the text library and never meet the 8-bit conversion.
  EXPECT_NO_THROW(UUtilities::PopulateDictionary(std::list<std::string>{"$$$/u=v"}));
  EXPECT_TRUE(Has("$$$/u"));
}

// FF occurs nowhere in valid UTF-8. No entry exists for the key, so the default has to be
// converted, and the library's own exception type arrives untranslated, unlike in the buffer and
// file merges.
TEST_F(DictionaryGlueTest, LookupsLetFailuresThrough) {
  EXPECT_THROW(UUtilities::ZStringLookup("$$$/absent=\xFF"), ASErrException);
}

TEST_F(DictionaryGlueTest, FilesMergeTheirWholeDataFork) {
  // The second entry has no line end, so the end of the file must finish it too.
  UUtilities::PopulateDictionary(WriteFile("text.zdct", "$$$/f1=one\n$$$/f2=two"));
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/f1="), "one");
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/f2="), "two");
  // A UTF-16 file with its byte-order mark.
  const std::u16string utf16 = u"\uFEFF$$$/wide=\u00e9t\u00e9\n";
  // The code units are written in the machine's own byte order, which the leading mark lets the
  // reader recognise.
  UUtilities::PopulateDictionary(WriteFile(
      "wide.zdct",
      std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * sizeof(char16_t))));
  EXPECT_EQ(UUtilities::ZStringLookup("$$$/wide="), "\xC3\xA9t\xC3\xA9");
}

// Twelve entries in the binary form, cut in half.
std::string HalfABinaryDictionary() {
  korvan::Dictionary source;
  std::string entries;
  // Makes the keys $$$/ka to $$$/kl. The long values keep the index a small share of the data, so
  // a cut at half the size falls after some entries and before others.
  for (char c = 'a'; c < 'a' + 12; ++c)
    entries += std::string("$$$/k") + c + "=a value long enough to outweigh the index\n";
  source.Read(entries.data(), static_cast<int>(entries.size()), true);
  std::ostringstream binary;
  korvan::EncodingInfo utf8 = kUTF8;
  EXPECT_GT(source.Serialize(binary, true, &utf8), 0);
  const std::string whole = binary.str();
  return whole.substr(0, whole.size() / 2);
}

TEST_F(DictionaryGlueTest, ADamagedFileIsMergedInPartAndLoggedWithItsOffset) {
  const fs::path log = dir / "jep.log";
  jep::testing::SetLogPath(log.c_str());
  JEP_Logger_Start();
  const FSRef file = WriteFile("half.zdct", HalfABinaryDictionary());
  UUtilities::PopulateDictionary(file);
  // The logger is ended before the log is read back, so that the message is in the file by then.
  JEP_Logger_End();
  jep::testing::ResetLogger();
  const long offset = UUtilities::DictionaryDamageOffset();
  EXPECT_GT(offset, 24);
  EXPECT_GT(gDictionary->NumKeys(), 0u);  // what came before the bad field stays
  EXPECT_LT(gDictionary->NumKeys(), 12u);
  std::ifstream in(log);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search starts at the bracket, so whatever the logger writes before it does not matter. The
  // closing newline stops an offset such as 31 from matching a logged 310.
  EXPECT_NE(logged.find("] JEP: __req_: PopulateDictionary: damaged dictionary " +
                        std::string(file.path) + " at offset " + std::to_string(offset) + "\n"),
            std::string::npos)
      << logged;
  // The next whole merge reports no damage.
  UUtilities::PopulateDictionary(WriteFile("whole.zdct", "$$$/w=1\n"));
  EXPECT_EQ(UUtilities::DictionaryDamageOffset(), -1);
}

TEST_F(DictionaryGlueTest, FilesThatCannotBeOpenedOrReadWholeMergeNothing) {
  UUtilities::PopulateDictionary(std::list<std::string>{"$$$/kept=1"});
  FSRef nothing{};
  EXPECT_NO_THROW(UUtilities::PopulateDictionary(nothing));
  EXPECT_NO_THROW(UUtilities::PopulateDictionary(RefTo(dir)));  // a folder has no data fork
  // The reference is made while the file exists and the file is deleted afterwards, so the failure
  // comes from opening it and not from making the reference.
  FSRef gone = WriteFile("gone.zdct", "$$$/gone=1");
  fs::remove(dir / "gone.zdct");
  EXPECT_NO_THROW(UUtilities::PopulateDictionary(gone));
  EXPECT_FALSE(Has("$$$/gone"));
  EXPECT_TRUE(Has("$$$/kept"));
  EXPECT_EQ(gDictionary->NumKeys(), 1u);
  EXPECT_TRUE(gDictionary->IsValid());
}

TEST_F(DictionaryGlueTest, AShortReadIsNotMergedAsIfWhole) {
  const std::string text = "$$$/a=first\n$$$/b=second\n";
  struct Case {
    const char* what;
    platform::testing::ForkReadHook hook;
  };
  // The text is 25 bytes long and its first line takes 12. Truncating to 12, or halving a request
  // for 25, leaves exactly one well-formed entry, so a merge that ignored the short count would
  // show up as one key instead of none.
  const Case cases[] = {
      {"the file shrinks between its size and the read",
       [](const char* path, ByteCount requested) {
         truncate(path, 12);
         return requested;
       }},
      {"the read delivers less than asked without an error",
       [](const char*, ByteCount requested) { return requested / 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an empty dictionary, so the key count below belongs to this case
    // alone.
    UUtilities::AllocateDictionary();
    const FSRef file = WriteFile("short.zdct", text);
    platform::testing::SetForkReadHook(c.hook);
    UUtilities::PopulateDictionary(file);
    platform::testing::SetForkReadHook(nullptr);
    EXPECT_EQ(gDictionary->NumKeys(), 0u);
    EXPECT_TRUE(gDictionary->IsValid());
  }
  // The same file read whole is merged.
  UUtilities::PopulateDictionary(WriteFile("whole.zdct", text));
  EXPECT_EQ(gDictionary->NumKeys(), 2u);
}

TEST_F(DictionaryGlueTest, TheCRCStartsAtAllOnesWithoutAFinalComplement) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  // With no bytes to process, the starting value comes back untouched.
  EXPECT_EQ(UUtilities::CalculateBufferCRC(0, abc), 0xFFFFFFFFu);
  // Complement of 0x352441C2, the usual CRC-32 of "abc".
  EXPECT_EQ(UUtilities::CalculateBufferCRC(3, abc), 0xCADBBE3Du);
  const std::string nine = "123456789";
  // The standard check value of CRC-32 is 0xCBF43926.
  EXPECT_EQ(UUtilities::CalculateBufferCRC(nine.size(),
                                           reinterpret_cast<const unsigned char*>(nine.data())),
            ~0xCBF43926u);
  // Entry 1 tells the bit order: a table for the unreflected form would hold 0x04C11DB7 there.
  EXPECT_EQ(UUtilities::sCRCTable[0], 0u);
  EXPECT_EQ(UUtilities::sCRCTable[1], 0x77073096u);
  EXPECT_EQ(UUtilities::sCRCTable[255], 0x2D02EF8Du);
}

}  // namespace
}  // namespace velto::tolv
