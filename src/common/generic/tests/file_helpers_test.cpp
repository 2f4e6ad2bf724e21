/*
 * Exercises the copy, resource path and whole-file read helpers on real files inside a temporary
 * directory made for each test. A test builds its inputs below that directory, calls one helper,
 * then checks the return value together with the files left on disk or the output arguments. The
 * directory name is the shared state: it has to be created before a path is built from it, and
 * teardown removes the whole tree after checking that no fork stayed open.
 */
#include "generic/file_helpers.h"

#include "platform/testing/bundle_testing.h"
#include "platform/testing/child_process.h"
#include "platform/testing/files_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(mkdtemp(dir_), nullptr); }
  void TearDown() override {
    velto::platform::testing::ResetBundles();
    EXPECT_EQ(velto::platform::testing::OpenForkCount(), 0u);  // every fork was closed
    std::string command = std::string("rm -rf ") + dir_;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return std::string(dir_) + "/" + name; }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the helper under test opens it. An existing file is replaced.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    // A file that cannot be opened reads as empty text, the same as an empty file.
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // mkdtemp overwrites the six X characters in place, so this has to be a writable array.
  char dir_[32] = "/tmp/velto-files-XXXXXX";
};

TEST_F(FileHelpersTest, FileCopyCopiesOverTheTarget) {
  std::string text;
  // A period of 251 does not line up with power-of-two blocks: offset 4096 holds 80, not 0, so a
  // repeated or shifted block changes the text.
  for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char>(i % 251));
  Write("source", text);
  Write("target", std::string(9000, 'o'));  // longer than the source: must be emptied first
  EXPECT_TRUE(FileCopy(Path("source").c_str(), Path("target").c_str()));
  EXPECT_EQ(Read("target"), text);
  EXPECT_TRUE(FileCopy(Path("source").c_str(), Path("new").c_str()));
  EXPECT_EQ(Read("new"), text);
  Write("empty", "");
  EXPECT_TRUE(FileCopy(Path("empty").c_str(), Path("target").c_str()));
  EXPECT_EQ(Read("target"), "");
}

TEST_F(FileHelpersTest, FileCopyRefusals) {
  Write("source", "keep me");
  ASSERT_EQ(link(Path("source").c_str(), Path("hard").c_str()), 0);
  ASSERT_EQ(symlink(Path("source").c_str(), Path("soft").c_str()), 0);
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::string source;
    std::string target;
  };
  // Four cases reach one file by two names, which comparing path strings would not always reveal;
  // emptying the target would then destroy the source. /dev/full opens normally and fails only
  // when data is written out.
  const Case cases[] = {
      {"missing source", Path("missing"), Path("out1")},
      {"same path", Path("source"), Path("source")},
      {"hard link to the source", Path("source"), Path("hard")},
      {"symbolic link to the source", Path("soft"), Path("source")},
      {"same file through a dot", Path("source"), std::string(dir_) + "/./source"},
      {"target folder missing", Path("source"), Path("none/out")},
      {"source is a folder", Path("folder"), Path("out2")},
      {"write fails", Path("source"), "/dev/full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(FileCopy(c.source.c_str(), c.target.c_str()));
    EXPECT_EQ(Read("source"), "keep me");
  }
  struct stat info {};
  EXPECT_NE(stat(Path("out1").c_str(), &info), 0);  // a missing source touches no target
  // A folder can be opened for reading on Linux and fails at the first read, so it must be refused
  // before the target is created.
  EXPECT_NE(stat(Path("out2").c_str(), &info), 0);
  EXPECT_FALSE(FileCopy(nullptr, Path("out3").c_str()));
}

TEST_F(FileHelpersTest, ResourceFilePathInTheResourceFolder) {
  velto::platform::testing::RegisterBundle(kVeltoFrameworkBundleIdentifier, dir_);
  CFStringRef id =
      CFStringCreateWithCString(nullptr, kVeltoFrameworkBundleIdentifier, kCFStringEncodingUTF8);
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(id);
  CFRelease(id);
  // A marker value: the failing calls below must leave the output string alone, which one check at
  // the end covers for all of them.
  std::string path = "unchanged";
  EXPECT_TRUE(GetResourceFilePath(bundle, CFSTR("Setup Pane.exv"), path));
  EXPECT_EQ(path, std::string(dir_) + "/VQResources/Setup Pane.exv");

  path = "unchanged";
  EXPECT_FALSE(GetResourceFilePath(nullptr, CFSTR("x"), path));
  EXPECT_FALSE(GetResourceFilePath(bundle, nullptr, path));
  std::string longName(2100, 'n');
  CFStringRef tooLong = CFStringCreateWithCString(nullptr, longName.c_str(), kCFStringEncodingUTF8);
  EXPECT_FALSE(GetResourceFilePath(bundle, tooLong, path));  // more than the 2048-byte buffer
  CFRelease(tooLong);
  // A high surrogate without its partner has no UTF-8 form, so the name cannot be converted.
  const UniChar lone[] = {0xD800};
  CFStringRef unpaired = CFStringCreateWithCharacters(nullptr, lone, 1);
  EXPECT_FALSE(GetResourceFilePath(bundle, unpaired, path));
  CFRelease(unpaired);
  EXPECT_EQ(path, "unchanged");
}

TEST_F(FileHelpersTest, CallocAndReadAddsATerminator) {
  struct Case {
    const char* name;
    std::string contents;
  };
  // The explicit length 3 keeps the bytes after the NUL, which a plain C string would lose.
  const Case cases[] = {
      {"empty", ""},
      {"text", "<view/>"},
      {"binary with NUL", std::string("a\0b", 3)},
      {"larger than a block", std::string(70000, 'z')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("file", c.contents);
    FSRef ref{};
    const std::string path = Path("file");
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    std::size_t size = 12345;
    auto* data = static_cast<char*>(calloc_and_read(ref, &size));
    // Even an empty file gives a non-null buffer, since the terminator needs one byte.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, c.contents.size());
    EXPECT_EQ(std::string(data, size), c.contents);
    EXPECT_EQ(data[size], '\0');
    std::free(data);
    std::free(calloc_and_read(ref, nullptr));  // the size is optional
  }
}

TEST_F(FileHelpersTest, CallocAndReadFailures) {
  FSRef folder{};
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(dir_), &folder, nullptr), noErr);
  std::size_t size = 99;
  EXPECT_EQ(calloc_and_read(folder, &size), nullptr);
  // Failure also resets the size, here from 99 to 0.
  EXPECT_EQ(size, 0u);
  FSRef nothing{};
  EXPECT_EQ(calloc_and_read(nothing, &size), nullptr);
}

TEST_F(FileHelpersTest, CallocAndReadRefusesAPipeOrADeviceWithoutWaiting) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  // /dev/zero never reaches an end, so reading it until end of file would not finish.
  for (const std::string& path : {Path("pipe"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    FSRef ref{};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    // No one ever writes the pipe: a reader that waits for a writer hangs here.
    const std::string found = velto::platform::testing::InChildProcess(
        [&] {
          std::size_t size = 99;
          void* data = calloc_and_read(ref, &size);
          std::free(data);
          // The child reports through text: empty means a null buffer and a size reset to 0.
          return std::string(data != nullptr ? "read" : "") + (size != 0 ? " sized" : "");
        },
        {.secondsAllowed = 5});
    EXPECT_EQ(found, "");
  }
}

}  // namespace
