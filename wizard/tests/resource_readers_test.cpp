// The framework's resource readers and their set-up helper, on a resource folder made for each
// test: layouts, dictionaries (text and binary) and PNG images found per locale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "generic/jep_logger.h"
#include "generic/testing/jep_logger_testing.h"
#include "korvan/dictionary.h"
#include "korvan_private/unicode_util.h"
#include "layout/dialog/tolv_dialog.h"
#include "layout/text/uutilities.h"
#include "platform/cf_bundle.h"
#include "platform/testing/bundle_testing.h"
#include "platform/testing/child_process.h"
#include "wizard/resources/bitmap_reader.h"
#include "wizard/resources/exvw_res_reader.h"
#include "wizard/resources/resource_manager.h"
#include "wizard/resources/resource_manager_helper.h"
#include "wizard/resources/zdct_res_reader.h"
#include "wizard/tolv_helper.h"

namespace velto {
namespace {

namespace fs = std::filesystem;
using jep::JEP_ResourceManagerHelper;
using tolv::CTolvDialog;

// A PNG of the given size, all one colour, without compression worth the name.
std::string MakePNG(unsigned width, unsigned height);

// Each test gets its own resource folder and starts without a manager. The helper, the manager,
// the dictionary, the name table, the bundles and the logger all keep state beyond one test, so
// both SetUp and TearDown clear what they can.
class ResourceReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velto-readers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root / "VQResources";
    fs::create_directories(folder);
    CTolvDialog::ClearDictionary();
    // The helper goes first, while the manager it set up still exists. The release after it
    // catches a manager that a test fetched without the helper.
    JEP_ResourceManagerHelper::TermResourceManager();
    U_ResourceManager::ReleaseInstance();
    // The dictionary reader copies this table when the helper is initialised, so it has to be in
    // place before a test calls InitAt.
    JEP_ResourceManagerHelper::SetDictionaryNameTable({{"main", "strings"}, {"other", "extra"}});
  }

  void TearDown() override {
    JEP_ResourceManagerHelper::TermResourceManager();
    U_ResourceManager::ReleaseInstance();
    JEP_ResourceManagerHelper::SetDictionaryNameTable({});
    platform::testing::ResetBundles();
    jep::testing::ResetLogger();
    // Null procs bring back the normal conversions, in case a test ended before undoing its own
    // replacement.
    korvan_private::UnicodeUtil::SetConversionProcs(nullptr, nullptr, nullptr, nullptr);
    CTolvDialog::ClearDictionary();
    fs::remove_all(root);
  }

  // Takes a path relative to the resource folder and replaces a file already there. Binary mode
  // matters for the images and serialized dictionaries, whose bytes must not be altered.
  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path path = folder / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The helper is given the parent directory, not the resource folder, because it appends
  // VQResources itself. The folder comes second since initialising chooses one of its own.
  void InitAt(const std::string& locale) {
    JEP_ResourceManagerHelper::InitResourceManager(locale);
    JEP_ResourceManagerHelper::SetVQResourceFolder(root.string());
  }

  // Answers the merged dictionary text for the key, or the part after the equals sign when no
  // entry exists. Tests pass an x there to make a miss visible.
  static std::string Lookup(const char* literal) { return CTolvDialog::ZStringLookup(literal); }

  fs::path root;
  fs::path folder;
};

// Each row takes width + 1 bytes, and a stored block has a 16-bit length, so height * (width + 1)
// must not exceed 65535. A 9 by 9 image needs only 90.
std::string MakePNG(unsigned width, unsigned height) {
  // Written by hand: signature, IHDR, one stored (uncompressed) deflate block of grey rows, IEND.
  auto be32 = [](std::string& out, uint32_t v) {
    // PNG stores its integers with the most significant byte first, so the shifts run 24, 16, 8,
    // 0.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
  };
  // Computes the CRC-32 that PNG uses, one bit at a time. The bytes are read as unsigned, since a
  // negative char would spoil the upper bits of the running value.
  auto crc = [](const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  // A chunk is length, type, data and checksum. The length counts the data alone, while the
  // checksum covers type and data but not the length.
  auto chunk = [&](std::string& out, const std::string& type, const std::string& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    out += type + data;
    be32(out, crc(type + data));
  };
  std::string raw;
  // Each row starts with a filter byte of 0, meaning unfiltered, followed by one grey byte for
  // each pixel. A 3 by 2 image gives 2 * 4 = 8 bytes.
  for (unsigned y = 0; y < height; ++y) raw += '\0' + std::string(width, '\x80');
  // The Adler-32 sum that closes a zlib stream, taken over the uncompressed rows. The first half
  // starts at 1, not 0.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::string zlib = "\x78\x01";
  // Marks the block as both the last one and stored without compression.
  zlib += '\x01';
  // A stored block gives its length and then the complement of it, low byte first. For 8 bytes of
  // rows this writes 08 00 F7 FF.
  const auto len = static_cast<uint16_t>(raw.size());
  zlib += static_cast<char>(len & 0xFF);
  zlib += static_cast<char>(len >> 8);
  zlib += static_cast<char>(~len & 0xFF);
  zlib += static_cast<char>((~len >> 8) & 0xFF);
  zlib += raw;
  // Unlike the block length, the Adler-32 value goes out with its high byte first.
  be32(zlib, (b << 16) | a);
  std::string header;
  be32(header, width);
  be32(header, height);
  // The explicit count of 5 is needed because a string built from the bare literal would end at
  // the first zero byte.
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit greyscale
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib);
  chunk(png, "IEND", "");
  return png;
}

TEST_F(ResourceReadersTest, TheHelperRegistersTheThreeReadersWithTheirDescriptions) {
  InitAt("de_DE");
  U_ResourceManager* manager = U_ResourceManager::GetInstance();
  EXPECT_EQ(manager->GetResourceDescription("Resource_Type_Exvw"), "Tolv Express View Resource");
  EXPECT_EQ(manager->GetResourceDescription("Resource_Type_Zdct"), "Zstring Dictionary Resource");
  EXPECT_EQ(manager->GetResourceDescription("Resource_Type_Bitmap"), "Bitmap Resource");
  EXPECT_EQ(manager->mDefaultLocale, "de_DE");
  EXPECT_TRUE(JEP_ResourceManagerHelper::IsInited());
}

TEST_F(ResourceReadersTest, LayoutsComeFromTheLocaleFolderThenTheResourceFolder) {
  Write("de_DE/both.exv", "german");
  Write("both.exv", "plain");
  Write("top.exv", "top only");
  Write("empty.exv", "");
  InitAt("de_DE");
  EXPECT_EQ(JEP_ResourceManagerHelper::GetTolvDef("both"), "german");
  EXPECT_EQ(JEP_ResourceManagerHelper::GetTolvDef("top"), "top only");
  // The helper turns a missing layout into an empty text, whereas the reader itself answers null,
  // as the last line of this test shows.
  EXPECT_EQ(JEP_ResourceManagerHelper::GetTolvDef("missing"), "");

  ExvwResReader reader;
  // There is no fr_FR folder, so the search falls back to the file in the resource folder itself.
  // This reader is not registered, yet it uses the folder set on the shared manager.
  EXPECT_STREQ(static_cast<char*>(reader.GetResource("both", "fr_FR", kResourceUsageLayout)),
               "plain");
  // A file of no bytes is an empty text, not a failure.
  void* empty = reader.GetResource("empty", "de_DE", kResourceUsageLayout);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(static_cast<char*>(empty), "");
  // Each read replaces the last text.
  void* first = reader.GetResource("both", "de_DE", kResourceUsageLayout);
  // The reader owns one text and replaces it here, so the pointer from the previous read may no
  // longer be used.
  void* second = reader.GetResource("top", "de_DE", kResourceUsageLayout);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(static_cast<char*>(second), "top only");
  (void)first;
  EXPECT_EQ(reader.GetResource("missing", "de_DE", kResourceUsageLayout), nullptr);
}

TEST_F(ResourceReadersTest, NamesAndLocalesThatAreNoPlainFileNameFindNothing) {
  Write("de_DE/ok.exv", "inside");
  // Both this file and sub/deep.exv exist and can be read, so a null result comes from the refused
  // name and not from a missing file.
  std::ofstream(root / "secret.exv") << "outside";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "deep.exv") << "deeper";
  InitAt("de_DE");
  ExvwResReader reader;
  // The length of 4 keeps the zero byte and the x. Read as a C string, the name would shrink to
  // "ok", which does exist.
  const std::string nul("ok\0x", 4);
  for (const std::string& name :
       {std::string("../secret"), std::string(".."), std::string("."), std::string(""),
        std::string("sub/deep"), nul, std::string("ok\n")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(reader.GetResource(name, "de_DE", kResourceUsageLayout), nullptr);
  }
  // ok.exv lies only in de_DE, so after a refused locale the fallback to the resource folder
  // itself finds nothing either.
  for (const char* locale : {"..", ".", "de_DE/..", "", "de\x01"}) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(reader.GetResource("ok", locale, kResourceUsageLayout), nullptr);
  }
  EXPECT_STREQ(static_cast<char*>(reader.GetResource("ok", "de_DE", kResourceUsageLayout)),
               "inside");
}

TEST_F(ResourceReadersTest, DictionariesAreMergedFromTheLocaleFolderOrFromEnglish) {
  Write("en_US/strings.zdct", "$$$/t/hello=Hello\n$$$/t/bye=Goodbye\n");
  Write("de_DE/strings.zdct", "$$$/t/hello=Hallo\n");
  InitAt("fr_FR");
  // The table translates the dictionary name "main" into the file name strings, so requests use
  // the first and the files on disk the second.
  ZdctResReader reader(ZdctNameTable{{"main", "strings"}});
  // French has no dictionary: the English one is merged.
  EXPECT_NE(reader.GetResource("main", "fr_FR", kResourceUsageDictionary), nullptr);
  EXPECT_EQ(Lookup("$$$/t/hello=x"), "Hello");
  // Merging adds to the shared dictionary and overwrites equal keys: Hello becomes Hallo, while
  // the goodbye entry from the English file survives.
  EXPECT_NE(reader.GetResource("main", "de_DE", kResourceUsageDictionary), nullptr);
  EXPECT_EQ(Lookup("$$$/t/hello=x"), "Hallo");
  EXPECT_EQ(Lookup("$$$/t/bye=x"), "Goodbye");  // merged entries stay
  // A name the table lacks is not looked for at all.
  EXPECT_EQ(reader.GetResource("strings", "de_DE", kResourceUsageDictionary), nullptr);
  // A locale that is no folder name never reaches outside the resource folder: the English
  // dictionary stands in for it.
  std::ofstream(root / "strings.zdct") << "$$$/t/hello=Outside\n";
  EXPECT_NE(reader.GetResource("main", "..", kResourceUsageDictionary), nullptr);
  // The last value was Hallo, so seeing Hello again proves that the English file was really merged
  // a second time.
  EXPECT_EQ(Lookup("$$$/t/hello=x"), "Hello");
}

TEST_F(ResourceReadersTest, BinaryDictionariesAreMergedToo) {
  korvan::Dictionary source;
  // The escape #{uuml} is resolved when the source text is read, so the serialized form already
  // holds the letter, checked below as the UTF-8 bytes C3 BC.
  const std::string text = "$$$/t/word=Gr#{uuml}n\n";
  source.Read(text.data(), static_cast<int>(text.size()), true);
  std::ostringstream binary;
  const korvan::EncodingInfo utf8{korvan::kUTF8EncodingID};
  // The result is the number of bytes written, so anything above 0 means there is a binary
  // dictionary to store under the usual file name.
  ASSERT_GT(source.Serialize(binary, true, &utf8), 0);
  Write("de_DE/strings.zdct", binary.str());
  InitAt("de_DE");
  // Goes through the helper and the fixture's name table, where "main" stands for strings, and
  // through the reader registered at initialisation.
  JEP_ResourceManagerHelper::LoadZstringDct("main");
  EXPECT_EQ(Lookup("$$$/t/word=x"), "Gr\xC3\xBCn");
}

TEST_F(ResourceReadersTest, ADictionaryThatCannotBeReadIsLoggedAndFindsNothing) {
  const fs::path log = root / "jep.log";
  // The path has to be set before the logger starts, and the logger ended before the file is read
  // back.
  jep::testing::SetLogPath(log.c_str());
  JEP_Logger_Start();
  // An item that exists but is no file: it is found, then cannot be read.
  fs::create_directories(folder / "en_US" / "strings.zdct");
  InitAt("en_US");
  ZdctResReader reader(ZdctNameTable{{"main", "strings"}});
  EXPECT_EQ(reader.GetResource("main", "en_US", kResourceUsageDictionary), nullptr);
  JEP_Logger_End();
  std::ifstream in(log);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the stable part of the record is compared. The line number that follows would change with
  // every edit of the reader.
  EXPECT_NE(logged.find("] JEP: __req_: (func: GetResource, line: "), std::string::npos) << logged;
  EXPECT_EQ(logged.back(), '\n');
}

TEST_F(ResourceReadersTest, LoadingADictionaryTheNameTableLacksIsLogged) {
  const fs::path log = root / "jep.log";
  jep::testing::SetLogPath(log.c_str());
  JEP_Logger_Start();
  Write("en_US/strings.zdct", "$$$/t/hello=Hello\n");
  Write("en_US/late.zdct", "$$$/t/late=Late\n");
  InitAt("en_US");
  JEP_ResourceManagerHelper::LoadZstringDct("main");
  // "main" maps to strings, but "strings" is not a key itself, so this request fails although the
  // file exists.
  JEP_ResourceManagerHelper::LoadZstringDct("strings");  // a file name, not a dictionary name
  // Named only after the reader took its copy of the table.
  JEP_ResourceManagerHelper::SetDictionaryNameTable({{"late", "late"}});
  // The file is there and the table now names it, but the registered reader still works from its
  // earlier copy, so nothing is merged and a line is logged.
  JEP_ResourceManagerHelper::LoadZstringDct("late");
  JEP_Logger_End();
  EXPECT_EQ(Lookup("$$$/t/hello=x"), "Hello");
  EXPECT_EQ(Lookup("$$$/t/late=x"), "x");
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // One line for each of the two failed loads. The successful load of "main" must not log
  // anything.
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string name = i == 0 ? "strings" : "late";
    EXPECT_NE(lines[i].find("] JEP: LoadZstringDct: the name table has no dictionary \"" + name +
                            "\" (SetDictionaryNameTable names it before InitResourceManager)"),
              std::string::npos)
        << lines[i];
  }
}

TEST_F(ResourceReadersTest, APipeInPlaceOfAResourceIsRefusedWithoutWaiting) {
  fs::create_directories(folder / "en_US");
  // One pipe for each kind of resource: a layout, a dictionary and an image, since each reader
  // opens its files for itself.
  for (const char* name : {"en_US/pane.exv", "en_US/strings.zdct", "logo.png"}) {
    ASSERT_EQ(mkfifo((folder / name).c_str(), 0600), 0) << name;
  }
  InitAt("en_US");
  // Opening a pipe that no one writes blocks for ever unless it is opened without waiting.
  const std::string found = platform::testing::InChildProcess(
      [] {
        // Findings are gathered as text and returned, so the parent can report which reader
        // accepted a pipe. An empty text means that all three refused.
        std::string wrong;
        if (!JEP_ResourceManagerHelper::GetTolvDef("pane").empty()) wrong += "layout read; ";
        ZdctResReader reader(ZdctNameTable{{"main", "strings"}});
        if (reader.GetResource("main", "en_US", kResourceUsageDictionary) != nullptr)
          wrong += "dictionary merged; ";
        if (JEP_ResourceManagerHelper::GetBitMap("logo", kResourceUsageLayout) != nullptr)
          wrong += "image read; ";
        return wrong;
      },
      {.secondsAllowed = 5});
  EXPECT_EQ(found, "");
}

TEST_F(ResourceReadersTest, ADamagedDictionaryFailsAndIsLoggedWithItsFileAndOffset) {
  korvan::Dictionary source;
  std::string text;
  // Twelve entries with long texts leave enough data for a cut in the middle to fall after some
  // complete entries and before others.
  for (char c = 'a'; c < 'a' + 12; ++c)
    text +=
        std::string("$$$/t/") + c + "=ein deutscher Text, l\xC3\xA4nger als der Index " + c + "\n";
  source.Read(text.data(), static_cast<int>(text.size()), true);
  std::ostringstream binary;
  const korvan::EncodingInfo utf8{korvan::kUTF8EncodingID};
  ASSERT_GT(source.Serialize(binary, true, &utf8), 0);
  // Keeps the first half of the bytes, so the merge starts normally and then runs out of data.
  Write("de_DE/strings.zdct", binary.str().substr(0, binary.str().size() / 2));
  const fs::path log = root / "jep.log";
  jep::testing::SetLogPath(log.c_str());
  JEP_Logger_Start();
  InitAt("de_DE");
  ZdctResReader reader(ZdctNameTable{{"main", "strings"}});
  EXPECT_EQ(reader.GetResource("main", "de_DE", kResourceUsageDictionary), nullptr);
  JEP_Logger_End();
  int translated = 0;
  for (char c = 'a'; c < 'a' + 12; ++c) {
    // The default text is "English", so any other answer means that the entry was merged before
    // the damage was met.
    const std::string literal = std::string("$$$/t/") + c + "=English";
    if (Lookup(literal.c_str()) != "English") ++translated;
  }
  EXPECT_GT(translated, 0);  // the entries before the bad field stay merged
  EXPECT_LT(translated, 12);
  std::ifstream in(log);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The expected record names the resolved path, since the temporary directory may be a symbolic
  // link, and the offset that the merge left in UUtilities.
  const std::string record = "] JEP: __req_: GetResource: damaged dictionary " +
                             fs::canonical(folder / "de_DE/strings.zdct").string() + " at offset " +
                             std::to_string(tolv::UUtilities::DictionaryDamageOffset()) + "\n";
  EXPECT_NE(logged.find(record), std::string::npos) << logged;
}

TEST_F(ResourceReadersTest, AMergeThatFailsOutsideTheDictionaryPassesAndLeavesNothingBehind) {
  // Every 8-bit conversion fails with a text-library error, which the merge reports as a
  // std::logic_error; the reader's buffer and URL must still be released (the sanitizer build
  // checks that nothing leaks).
  korvan_private::UnicodeUtil::SetConversionProcs(
      nullptr,
      [](const unsigned char*, unsigned long, unsigned short*, unsigned long,
         unsigned long* written, const korvan::EncodingInfo*) -> korvan_private::ConversionStatus {
        *written = 0;
        return ASErrException::kConversionFailed;
      },
      nullptr, nullptr);
  Write("en_US/strings.zdct", "$$$/t/a=b\n");
  InitAt("en_US");
  ZdctResReader reader(ZdctNameTable{{"main", "strings"}});
  // A damaged dictionary gives null and a log record, but this error is not about the file's
  // content, so it passes through to the caller.
  EXPECT_THROW(reader.GetResource("main", "en_US", kResourceUsageDictionary), std::logic_error);
  korvan_private::UnicodeUtil::SetConversionProcs(nullptr, nullptr, nullptr, nullptr);
  // The same reader is used again after the exception, which shows that the failed merge did not
  // leave it unusable.
  EXPECT_NE(reader.GetResource("main", "en_US", kResourceUsageDictionary), nullptr);
  EXPECT_EQ(Lookup("$$$/t/a=x"), "b");
}

TEST_F(ResourceReadersTest, ImagesAreReadOnceUntilReleased) {
  Write("ja_JP/logo.png", MakePNG(3, 2));
  Write("logo2.png", MakePNG(5, 1));
  Write("broken.png", "not a picture");
  InitAt("ja_JP");
  CGImageRef first = JEP_ResourceManagerHelper::GetBitMap("logo", kResourceUsageLayout);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CGImageGetWidth(first), 3u);
  EXPECT_EQ(CGImageGetHeight(first), 2u);
  // The file changes on disk: the cache still answers the image it read.
  Write("ja_JP/logo.png", MakePNG(7, 7));
  // The same pointer comes back, not just an equal image, so the file was not read again.
  EXPECT_EQ(JEP_ResourceManagerHelper::GetBitMap("logo", kResourceUsageLayout), first);
  // Releasing drops the cached image, so the pointer in first must not be used from here on.
  U_ResourceManager::GetInstance()->ReleaseResource("Resource_Type_Bitmap", "logo");
  CGImageRef again = JEP_ResourceManagerHelper::GetBitMap("logo", kResourceUsageLayout);
  ASSERT_NE(again, nullptr);
  // 7 is the width of the rewritten file, so the release made the next request read from disk.
  EXPECT_EQ(CGImageGetWidth(again), 7u);
  // The resource folder itself is the fallback; a bad file or none gives null.
  CGImageRef plain = JEP_ResourceManagerHelper::GetBitMap("logo2", kResourceUsageLayout);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(CGImageGetWidth(plain), 5u);
  // The file is found but does not decode, which gives the same null as a file that does not
  // exist.
  EXPECT_EQ(JEP_ResourceManagerHelper::GetBitMap("broken", kResourceUsageLayout), nullptr);
  EXPECT_EQ(JEP_ResourceManagerHelper::GetBitMap("none", kResourceUsageLayout), nullptr);
  // Releasing a name that is not cached does nothing.
  U_ResourceManager::GetInstance()->ReleaseResource("Resource_Type_Bitmap", "none");
}

TEST_F(ResourceReadersTest, ImagesAlwaysComeFromTheDefaultLocale) {
  Write("ja_JP/logo.png", MakePNG(3, 2));
  Write("de_DE/logo.png", MakePNG(9, 9));
  InitAt("ja_JP");
  BitMapReader reader;
  // Asks for de_DE, where the image is 9 wide, and gets the one from ja_JP, 3 wide: this reader
  // ignores the locale it is passed and uses the manager's default.
  auto image = static_cast<CGImageRef>(reader.GetResource("logo", "de_DE", kResourceUsageLayout));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CGImageGetWidth(image), 3u);
}

TEST_F(ResourceReadersTest, InitActsOnceAndTermOnlyAfterInit) {
  JEP_ResourceManagerHelper::TermResourceManager();  // nothing to do
  EXPECT_FALSE(JEP_ResourceManagerHelper::IsInited());
  InitAt("de_DE");
  // A second initialisation before a termination changes nothing, so the default locale stays the
  // one given first.
  JEP_ResourceManagerHelper::InitResourceManager("ja_JP");
  EXPECT_EQ(U_ResourceManager::GetInstance()->mDefaultLocale, "de_DE");
  JEP_ResourceManagerHelper::TermResourceManager();
  EXPECT_FALSE(JEP_ResourceManagerHelper::IsInited());
  // The manager was released: a new one has no readers.
  EXPECT_EQ(U_ResourceManager::GetInstance()->GetResourceDescription("Resource_Type_Exvw"),
            "Unknown Resource Type");
}

// Stands for a reader that the application made itself. It sets the caller's flag when destroyed,
// so that flag has to outlive the reader.
class ClientReader : public U_ResourceReader {
 public:
  explicit ClientReader(bool& deleted) : fDeleted(deleted) {}
  ~ClientReader() override { fDeleted = true; }
  std::string GetResourceDescription() override { return "client layouts"; }

 private:
  bool& fDeleted;
};

TEST_F(ResourceReadersTest, AClientsReaderForAHelperTypeStaysTheClients) {
  bool deleted = false;
  auto* mine = new ClientReader(deleted);
  // Registered before the helper runs, because the manager keeps the first reader of a type and
  // drops later ones.
  U_ResourceManager::GetInstance()->RegisterResourceReader("Resource_Type_Exvw", mine);
  InitAt("en_US");
  // The client's reader came first and is the one that answers.
  EXPECT_EQ(U_ResourceManager::GetInstance()->GetResourceDescription("Resource_Type_Exvw"),
            "client layouts");
  JEP_ResourceManagerHelper::TermResourceManager();
  // Termination may delete only readers that the helper made. Deleting this one would leave the
  // delete below to free it a second time.
  EXPECT_FALSE(deleted);
  delete mine;
  EXPECT_TRUE(deleted);
}

TEST_F(ResourceReadersTest, TheResourceFolderIsInTheFrameworksBundleElseInTheMainBundle) {
  const fs::path framework = root / "framework";
  const fs::path application = root / "application";
  fs::create_directories(framework / "VQResources" / "en_US");
  fs::create_directories(application / "VQResources");
  // The two files share a name but differ in text and in folder, so the answer shows which bundle
  // was searched.
  std::ofstream(framework / "VQResources" / "en_US" / "w.exv") << "from the framework";
  std::ofstream(application / "VQResources" / "w.exv") << "from the application";
  platform::testing::RegisterBundle(kVeltoFrameworkBundleIdentifier, framework.string());
  platform::testing::SetMainBundleResourcesDirectory(application.string());

  // InitAt is avoided here because it sets a folder explicitly, which would hide the choice
  // between the bundles.
  JEP_ResourceManagerHelper::InitResourceManager("en_US");
  EXPECT_EQ(JEP_ResourceManagerHelper::GetTolvDef("w"), "from the framework");
  // The folder is chosen at initialisation, and a second initialisation is ignored until the
  // helper is terminated, so this has to come before the next attempt.
  JEP_ResourceManagerHelper::TermResourceManager();

  platform::testing::UnregisterBundle(kVeltoFrameworkBundleIdentifier);
  JEP_ResourceManagerHelper::InitResourceManager("en_US");
  EXPECT_EQ(JEP_ResourceManagerHelper::GetTolvDef("w"), "from the application");
  // A client folder replaces it.
  JEP_ResourceManagerHelper::SetVQResourceFolder(framework.string());
  // The new folder applies without initialising again. As in InitAt, the path given is the
  // directory that contains VQResources.
  EXPECT_EQ(JEP_ResourceManagerHelper::GetTolvDef("w"), "from the framework");
}

}  // namespace
}  // namespace velto
