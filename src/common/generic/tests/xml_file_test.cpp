// Loading and saving XML documents: byte and UTF-16 files, status texts and file failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "generic/markup_stl.h"

namespace {

class XmlFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char szTemplate[] = "/tmp/xml_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    m_dir = szTemplate;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Path(const char* szName) const { return m_dir + "/" + szName; }
  static void Write(const std::string& path, const std::string& bytes) {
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
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
    return bytes;
  }
  std::string m_dir;
};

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
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(xml.Save(path.c_str()));
  EXPECT_EQ(xml.GetStatusText(), "9 bytes");
  EXPECT_EQ(Read(path), "<r>\xC3\xA9</r>");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  CMarkupSTL empty;
  ASSERT_TRUE(empty.Save(path.c_str()));
  EXPECT_EQ(empty.GetStatusText(), "");
  EXPECT_EQ(Read(path), "");
  // No temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

}  // namespace
