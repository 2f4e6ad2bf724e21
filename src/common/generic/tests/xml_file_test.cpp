// Loading and saving XML documents: byte and UTF-16 files, status texts and file failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "generic/markup_stl.h"
#include "platform/testing/child_process.h"

namespace {

// Loads and saves real files through CMarkupSTL and checks the status text, the bytes on disk and
// what kind of file is left behind. Every test works in a folder of its own, made in SetUp and
// deleted in TearDown, so counting its entries shows whether a save left something extra. Tests
// that depend on permission bits go through AsPlainUser, since those bits do not hold back root.
// Their check returns an empty string when all is well and otherwise a short text naming the first
// thing that went wrong.
class XmlFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array that ends in six X characters, because mkdtemp puts the chosen name
    // into it.
    char szTemplate[] = "/tmp/xml_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    m_dir = szTemplate;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Path(const char* szName) const { return m_dir + "/" + szName; }
  static void Write(const std::string& path, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next call opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Little-endian UTF-16 bytes after a byte-order mark.
  static std::string Utf16File(std::initializer_list<unsigned short> units) {
    std::string bytes = "\xFF\xFE";
    for (const unsigned short u : units) {
      // The low byte goes first: 0x20AC is written as AC 20.
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
    return bytes;
  }
  // Tells whether a save wrote into the existing file or put a new one in its place, since a new
  // file has another number. Zero stands for a file that cannot be examined.
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  std::string m_dir;
};

constexpr uid_t kNobody = velto::platform::testing::kNobodyUserID;

// Runs check as a plain user in a folder of that user's.
std::string AsPlainUser(const std::string& dir, const std::function<std::string()>& check) {
  // Only root can give a folder away, and only root needs to; otherwise the folder already belongs
  // to the user running the test. Folders inside it are not changed, so a test that makes one must
  // hand it over itself.
  if (geteuid() == 0 && chown(dir.c_str(), kNobody, kNobody) != 0)
    return "cannot give the folder away";
  return velto::platform::testing::InChildProcess(check, {.asPlainUser = true});
}

// The status begins with the size, and a parse error is added behind a comma. Load answers false
// for the second file although reading it worked.
TEST_F(XmlFile, ByteFileStatusAndParseError) {
  CMarkupSTL xml;
  Write(Path("good.xml"), "<a>x</a>");
  ASSERT_TRUE(xml.Load(Path("good.xml").c_str()));
  EXPECT_EQ(xml.GetStatusText(), "8 bytes");
  EXPECT_EQ(xml.GetDocFlags(), 0);
  Write(Path("bad.xml"), "<a></b>");
  EXPECT_FALSE(xml.Load(Path("bad.xml").c_str()));
  EXPECT_EQ(xml.GetStatusText(), "7 bytes, End tag does not correspond to a");
  EXPECT_FALSE(xml.IsWellFormed());
}

// When the file itself cannot be read or written, the status is the system's error text, and the
// document and its elements stay usable.
TEST_F(XmlFile, FileFailuresKeepTheDocument) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<keep/>"));
  EXPECT_FALSE(xml.Load(Path("missing.xml").c_str()));
  EXPECT_EQ(xml.GetStatusText(), std::strerror(ENOENT));
  EXPECT_FALSE(xml.Load(m_dir.c_str()));
  EXPECT_EQ(xml.GetStatusText(), std::strerror(EISDIR));
  EXPECT_FALSE(xml.Load(nullptr));
  EXPECT_FALSE(xml.Save(Path("no/such/dir.xml").c_str()));
  EXPECT_EQ(xml.GetStatusText(), std::strerror(ENOENT));
  EXPECT_EQ(xml.GetDoc(), "<keep/>");
  EXPECT_TRUE(xml.FindElem("keep"));
}

TEST_F(XmlFile, FileBeyondIntOffsetsIsRefused) {
  const std::string path = Path("huge.xml");
  Write(path, "<a>");
  // A sparse file: nothing is written, only its size is beyond what int offsets reach.
  ASSERT_EQ(truncate(path.c_str(), 0x80000000LL), 0);
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<keep/>"));
  EXPECT_FALSE(xml.Load(path.c_str()));
  EXPECT_EQ(xml.GetStatusText(), std::strerror(EFBIG));
  EXPECT_EQ(xml.GetDoc(), "<keep/>");
}

TEST_F(XmlFile, Utf16LoadAndSaveWithByteOrderMark) {
  // "<a>" U+00E9 U+20AC U+1F600 "</a>"
  const std::string bytes =
      Utf16File({'<', 'a', '>', 0xE9, 0x20AC, 0xD83D, 0xDE00, '<', '/', 'a', '>'});
  Write(Path("wide.xml"), bytes);
  CMarkupSTL xml;
  ASSERT_TRUE(xml.Load(Path("wide.xml").c_str()));
  EXPECT_EQ(xml.GetStatusText(), "BOM + 11 wide chars to 16 bytes");
  EXPECT_EQ(xml.GetDocFlags(), CMarkupSTL::MDF_UTF16LEFILE);
  ASSERT_TRUE(xml.FindElem());
  EXPECT_EQ(xml.GetData(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  ASSERT_TRUE(xml.Save(Path("out.xml").c_str()));
  EXPECT_EQ(xml.GetStatusText(), "16 bytes to BOM + 11 wide chars");
  // Compares the whole file, so the mark and the byte order must come back as well as the
  // characters.
  EXPECT_EQ(Read(Path("out.xml")), bytes);
  // Edits keep the encoding of the file.
  ASSERT_TRUE(xml.SetAttrib("k", "\xC3\xA9"));
  ASSERT_TRUE(xml.Save(Path("out.xml").c_str()));
  CMarkupSTL again;
  ASSERT_TRUE(again.Load(Path("out.xml").c_str()));
  ASSERT_TRUE(again.FindElem());
  EXPECT_EQ(again.GetAttrib("k"), "\xC3\xA9");
}

TEST_F(XmlFile, Utf16LoneSurrogatesOddByteAndZeroUnit) {
  std::string bytes =
      Utf16File({'<', 'a', '>', 0xD800, 'x', 0xDC00, 0xDBFF, '<', '/', 'a', '>', 0, 'z'});
  bytes += 'q';  // a trailing odd byte
  Write(Path("wide.xml"), bytes);
  CMarkupSTL xml;
  ASSERT_TRUE(xml.Load(Path("wide.xml").c_str()));
  EXPECT_EQ(xml.GetDoc(), "<a>\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD</a>");
  EXPECT_EQ(xml.GetStatusText(), "BOM + 13 wide chars to 17 bytes");
}

// With nothing behind the mark there is no UTF-16 text to convert, so the two bytes are kept as
// they are. The document holds them even though Load fails, unlike after a file failure, where the
// old document stays.
TEST_F(XmlFile, OnlyByteOrderMarkIsAByteFile) {
  Write(Path("bom.xml"), "\xFF\xFE");
  CMarkupSTL xml;
  EXPECT_FALSE(xml.Load(Path("bom.xml").c_str()));
  EXPECT_EQ(xml.GetDocFlags(), 0);
  EXPECT_EQ(xml.GetDoc().size(), 2u);
  EXPECT_EQ(xml.GetStatusText(), "2 bytes, Element tag not found");
}

TEST_F(XmlFile, SaveBytesEmptyDocumentAndFileMode) {
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<r>\xC3\xA9</r>"));
  const std::string path = Path("out.xml");
  Write(path, "old contents");
  // Sets a mode that can be recognised afterwards, so the check below shows that saving takes over
  // the mode of the file it replaces.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(xml.Save(path.c_str()));
  EXPECT_EQ(xml.GetStatusText(), "9 bytes");
  EXPECT_EQ(Read(path), "<r>\xC3\xA9</r>");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  CMarkupSTL empty;
  // Saving an empty document succeeds and empties the file, with an empty status instead of a byte
  // count.
  ASSERT_TRUE(empty.Save(path.c_str()));
  EXPECT_EQ(empty.GetStatusText(), "");
  EXPECT_EQ(Read(path), "");
  // No temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

TEST_F(XmlFile, SaveRefusesAFileTheUserMayNotWrite) {
  const std::string path = Path("locked.xml");
  const std::string found = AsPlainUser(m_dir, [&]() -> std::string {
    Write(path, "<old/>");
    // The folder itself is writable, so replacing the file by a rename would work despite its
    // read-only mode. Save therefore has to respect the mode of the file and not only that of the
    // folder.
    if (chmod(path.c_str(), 0444) != 0) return "chmod";
    CMarkupSTL xml;
    xml.SetDoc("<new/>");
    if (xml.Save(path.c_str())) return "saved over a read-only file";
    if (xml.GetStatusText() != std::strerror(EACCES)) return "status " + xml.GetStatusText();
    if (Read(path) != "<old/>") return "file changed";
    return "";
  });
  EXPECT_EQ(found, "");
}

TEST_F(XmlFile, SaveWritesAWritableFileInAReadOnlyFolder) {
  const std::string folder = Path("shut");
  const std::string path = folder + "/doc.xml";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  if (geteuid() == 0) {
    // AsPlainUser hands over only the outer folder; without this the plain user could neither
    // create the file nor change the mode of this one.
    ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
  }
  const std::string found = AsPlainUser(m_dir, [&]() -> std::string {
    // The old text is longer than the new one, so a save that did not cut the file would leave a
    // tail behind <new/>.
    Write(path, "<a much longer old document/>");
    // No new file can be created in a folder with mode 0555, so the existing one must be written
    // directly. The unchanged inode below confirms it.
    if (chmod(path.c_str(), 0640) != 0 || chmod(folder.c_str(), 0555) != 0) return "chmod";
    const ino_t before = Inode(path);
    CMarkupSTL xml;
    xml.SetDoc("<new/>");
    if (!xml.Save(path.c_str())) return "not saved: " + xml.GetStatusText();
    if (xml.GetStatusText() != "6 bytes") return "status " + xml.GetStatusText();
    if (Read(path) != "<new/>") return "contents " + Read(path);
    if (Inode(path) != before) return "replaced";
    return "";
  });
  // Makes the folder writable again, otherwise TearDown could not delete the file in it when the
  // test does not run as root.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(found, "");
}

TEST_F(XmlFile, SaveFollowsASymbolicLinkToItsFile) {
  ASSERT_EQ(mkdir(Path("real").c_str(), 0700), 0);
  const std::string target = Path("real/doc.xml");
  Write(target, "<old/>");
  // A relative link to a relative link: each is read against its own folder.
  ASSERT_EQ(symlink("real/doc.xml", Path("hop.xml").c_str()), 0);
  ASSERT_EQ(symlink("hop.xml", Path("link.xml").c_str()), 0);
  // The target of this link does not exist yet, and saving through the link has to create it.
  ASSERT_EQ(symlink("real/absent.xml", Path("dangling.xml").c_str()), 0);
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<new/>"));
  ASSERT_TRUE(xml.Save(Path("link.xml").c_str())) << xml.GetStatusText();
  EXPECT_EQ(Read(target), "<new/>");
  struct stat st {};
  // lstat looks at the link itself and not at its target. A save that renamed a new file over the
  // given path would have turned the link into a regular file.
  ASSERT_EQ(lstat(Path("link.xml").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_TRUE(xml.Save(Path("dangling.xml").c_str())) << xml.GetStatusText();
  EXPECT_EQ(Read(Path("real/absent.xml")), "<new/>");
  ASSERT_EQ(lstat(Path("dangling.xml").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The folder holds doc.xml and the newly made absent.xml, so no temporary file stayed beside the
  // targets either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("real")), {}), 2);
}

TEST_F(XmlFile, SaveRefusesWhatIsNotARegularFile) {
  ASSERT_EQ(mkfifo(Path("pipe.xml").c_str(), 0600), 0);
  // The path is a link here, so the refusal has to depend on what the link leads to.
  ASSERT_EQ(symlink("/dev/null", Path("device.xml").c_str()), 0);
  ASSERT_EQ(mkdir(Path("folder.xml").c_str(), 0700), 0);
  struct Case {
    const char* name;
    const char* status;
  };
  // A folder is reported with the system's own error text, the other two with a text of the class.
  for (const Case c :
       {Case{"pipe.xml", "Not a regular file"}, Case{"device.xml", "Not a regular file"},
        Case{"folder.xml", std::strerror(EISDIR)}}) {
    SCOPED_TRACE(c.name);
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc("<new/>"));
    EXPECT_FALSE(xml.Save(Path(c.name).c_str()));
    EXPECT_EQ(xml.GetStatusText(), c.status);
  }
  struct stat st {};
  // The refused entries must still be what they were: the pipe a pipe and the device path a link.
  ASSERT_EQ(lstat(Path("pipe.xml").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(Path("device.xml").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 3);
}

TEST_F(XmlFile, SaveKeepsOwnerGroupAndMode) {
  const std::string path = Path("owned.xml");
  Write(path, "<old/>");
  const uid_t owner = geteuid() == 0 ? kNobody : geteuid();
  const gid_t group = geteuid() == 0 ? kNobody : getegid();
  ASSERT_EQ(chown(path.c_str(), owner, group), 0);
  // The mode has to be set after the owner, because chown may clear the set-group-ID bit, the
  // leading 2 in 02640.
  ASSERT_EQ(chmod(path.c_str(), 02640), 0);
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<new/>"));
  ASSERT_TRUE(xml.Save(path.c_str())) << xml.GetStatusText();
  EXPECT_EQ(Read(path), "<new/>");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  // The wider mask keeps the set-group-ID bit in the comparison; 0777 would hide its loss.
  EXPECT_EQ(st.st_mode & 07777, 02640u);
}

TEST_F(XmlFile, SaveWritesAHardLinkedFileInPlace) {
  const std::string path = Path("doc.xml");
  Write(path, "<a longer old document/>");
  // Gives the same file a second name. Replacing the file would leave this name with the old
  // document, so Save must write into it and keep the inode.
  ASSERT_EQ(link(path.c_str(), Path("other-name.xml").c_str()), 0);
  const ino_t before = Inode(path);
  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc("<new/>"));
  ASSERT_TRUE(xml.Save(path.c_str())) << xml.GetStatusText();
  EXPECT_EQ(Inode(path), before);
  EXPECT_EQ(Read(Path("other-name.xml")), "<new/>");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 2);
}

TEST_F(XmlFile, LoadRefusesAPipeOrADeviceWithoutWaiting) {
  // Opening a pipe for reading normally waits until someone opens it for writing. The other path,
  // /dev/zero, opens at once but never comes to an end.
  ASSERT_EQ(mkfifo(Path("pipe.xml").c_str(), 0600), 0);
  for (const std::string& path : {Path("pipe.xml"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    // No one ever writes the pipe: a load that waits for a writer hangs here.
    const std::string found = velto::platform::testing::InChildProcess(
        [&]() -> std::string {
          CMarkupSTL xml;
          xml.SetDoc("<keep/>");
          if (xml.Load(path.c_str())) return "loaded";
          if (xml.GetStatusText() != "Not a regular file") return "status " + xml.GetStatusText();
          return xml.GetDoc() == "<keep/>" ? "" : "document lost";
        },
        {.secondsAllowed = 5});
    // A load that hangs is bounded by the five seconds allowed to the child, so it shows as a
    // failure here instead of blocking the whole run.
    EXPECT_EQ(found, "");
  }
}

}  // namespace
