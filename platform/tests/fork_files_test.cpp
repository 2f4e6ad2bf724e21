/*
 * Runs the file reference and fork calls on a real ten-byte file in a temporary directory. Ref
 * turns a path into an FSRef, Open turns that into a fork number, and sizes and reads use the
 * number until FSCloseFork ends it. A read hook lets a test shrink the file or shorten a read at
 * the moment it happens. TearDown resets the file layer, hook included, and removes the directory
 * last, because rmdir takes only an empty one.
 */
#include "platform/files.h"
#include "platform/testing/files_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ForkFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's in place, so dir_ must be a writable array
    // and names the directory only after this call.
    ASSERT_NE(mkdtemp(dir_), nullptr);
    file_ = std::string(dir_) + "/data.bin";
    std::ofstream(file_, std::ios::binary) << "0123456789";
  }
  void TearDown() override {
    velto::platform::testing::ResetFiles();
    // Most tests make no link. The removal then simply fails, and its result is ignored.
    std::remove((std::string(dir_) + "/link").c_str());
    std::remove(file_.c_str());
    rmdir(dir_);
  }
  FSRef Ref(const std::string& path) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    return ref;
  }
  // Opens the data fork for reading under the name the library itself gives for it. The caller has
  // to close the returned number.
  FSIORefNum Open(const FSRef& ref) {
    HFSUniStr255 name;
    EXPECT_EQ(FSGetDataForkName(&name), noErr);
    FSIORefNum fork = 0;
    EXPECT_EQ(FSOpenFork(&ref, name.length, name.unicode, fsRdPerm, &fork), noErr);
    return fork;
  }
  char dir_[32] = "/tmp/velto-forks-XXXXXX";
  std::string file_;
};

TEST_F(ForkFilesTest, RefIsTheCanonicalPath) {
  std::string link = std::string(dir_) + "/link";
  ASSERT_EQ(symlink(file_.c_str(), link.c_str()), 0);
  // The path goes through both a "." step and a symbolic link, and neither may remain in the
  // reference.
  FSRef ref = Ref(std::string(dir_) + "/./link");
  char path[4096];
  ASSERT_EQ(FSRefMakePath(&ref, reinterpret_cast<UInt8*>(path), sizeof(path)), noErr);
  // The expected path is resolved too, since the temporary directory may itself be a link.
  // realpath allocates the result, which is why it is freed below.
  char* canonical = realpath(file_.c_str(), nullptr);
  EXPECT_STREQ(path, canonical);
  // Three bytes cannot hold the path and its terminator, so the call must report that and not cut
  // the path short.
  EXPECT_EQ(FSRefMakePath(&ref, reinterpret_cast<UInt8*>(path), 3), errFSNameTooLong);
  std::free(canonical);

  Boolean isDirectory = true;
  FSRef dirRef{};
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(dir_), &dirRef, &isDirectory), noErr);
  EXPECT_TRUE(isDirectory);
}

TEST_F(ForkFilesTest, MissingItemsAndBadArguments) {
  FSRef ref{};
  const std::string missing = std::string(dir_) + "/missing";
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(missing.c_str()), &ref, nullptr), fnfErr);
  EXPECT_EQ(FSPathMakeRef(nullptr, &ref, nullptr), paramErr);
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(""), &ref, nullptr), paramErr);
  FSRef zero{};
  // Starts at a value other than 0 to show that a failed open clears the output, leaving no number
  // that could be mistaken for an open fork.
  FSIORefNum fork = 5;
  EXPECT_EQ(FSOpenFork(&zero, 0, nullptr, fsRdPerm, &fork), paramErr);
  EXPECT_EQ(fork, 0);
}

TEST_F(ForkFilesTest, OpenSizeReadClose) {
  FSRef ref = Ref(file_);
  FSIORefNum fork = Open(ref);
  SInt64 size = 0;
  EXPECT_EQ(FSGetForkSize(fork, &size), noErr);
  EXPECT_EQ(size, 10);

  char buffer[16] = {};
  ByteCount actual = 0;
  // Reads offsets 2 to 5 and leaves the mark at 6. The next read starts there, returns "678" and
  // moves the mark to 9.
  EXPECT_EQ(FSReadFork(fork, fsFromStart, 2, 4, buffer, &actual), noErr);
  EXPECT_EQ(std::string(buffer, actual), "2345");
  EXPECT_EQ(FSReadFork(fork, fsAtMark, 0, 3, buffer, &actual), noErr);
  EXPECT_EQ(std::string(buffer, actual), "678");
  // Eight bytes are asked for and one is left. The end-of-file result does not mean nothing was
  // read: the byte is delivered and actual is 1.
  EXPECT_EQ(FSReadFork(fork, fsAtMark, 0, 8, buffer, &actual), eofErr);
  EXPECT_EQ(std::string(buffer, actual), "9");
  // Counts from the end of the file: 10 - 2 = 8, so the last two bytes are read. An offset that
  // falls before the start is a position error instead.
  EXPECT_EQ(FSReadFork(fork, fsFromLEOF, -2, 2, buffer, &actual), noErr);
  EXPECT_EQ(std::string(buffer, actual), "89");
  EXPECT_EQ(FSReadFork(fork, fsFromStart, -1, 2, buffer, &actual), posErr);

  EXPECT_EQ(velto::platform::testing::OpenForkCount(), 1u);
  EXPECT_EQ(FSCloseFork(fork), noErr);
  // A closed number is refused by every call tried here, closing it again included.
  EXPECT_EQ(FSCloseFork(fork), rfNumErr);
  EXPECT_EQ(FSReadFork(fork, fsFromStart, 0, 1, buffer, &actual), rfNumErr);
  EXPECT_EQ(FSGetForkSize(fork, &size), rfNumErr);
  EXPECT_EQ(velto::platform::testing::OpenForkCount(), 0u);
}

TEST_F(ForkFilesTest, TheReadHookShrinksTheFileOrCutsTheReadShort) {
  FSRef ref = Ref(file_);
  FSIORefNum fork = Open(ref);
  char buffer[16] = {};
  ByteCount actual = 0;
  std::string seen;
  // A file that shrinks after its size was taken: the read meets its end.
  velto::platform::testing::SetForkReadHook([&](const char* path, ByteCount requested) {
    // Runs after the fork was opened but before the bytes are read, so the file drops from 10
    // bytes to 4 under an open fork. Returning the requested count leaves the read length alone.
    seen = path;
    truncate(path, 4);
    return requested;
  });
  EXPECT_EQ(FSReadFork(fork, fsFromStart, 0, 10, buffer, &actual), eofErr);
  EXPECT_EQ(std::string(buffer, actual), "0123");
  char* canonical = realpath(file_.c_str(), nullptr);
  EXPECT_EQ(seen, canonical);
  std::free(canonical);
  // A read that delivers less than asked and says nothing of it.
  velto::platform::testing::SetForkReadHook([](const char*, ByteCount) { return ByteCount{3}; });
  // The file now holds "0123". From offset 1 the hook lets three bytes through, and the result is
  // noErr although ten were asked for, so only actual tells the caller of the shortfall.
  EXPECT_EQ(FSReadFork(fork, fsFromStart, 1, 10, buffer, &actual), noErr);
  EXPECT_EQ(std::string(buffer, actual), "123");
  velto::platform::testing::SetForkReadHook(nullptr);
  // Without the hook the same read delivers the same three bytes but now reports the end of the
  // file.
  EXPECT_EQ(FSReadFork(fork, fsFromStart, 1, 10, buffer, &actual), eofErr);
  EXPECT_EQ(actual, 3u);
  EXPECT_EQ(FSCloseFork(fork), noErr);
}

TEST_F(ForkFilesTest, OnlyTheDataForkOfAFileOpensForReading) {
  FSRef ref = Ref(file_);
  FSIORefNum fork = 0;
  const UniChar rsrc[] = {'R', 'S', 'R', 'C'};
  EXPECT_EQ(FSOpenFork(&ref, 4, rsrc, fsRdPerm, &fork), errFSForkNotFound);
  // The data fork's name is empty, so length 0 with a null name selects it. The refusals here and
  // for the directory below therefore come from the permission and the kind of item, not from the
  // name.
  EXPECT_EQ(FSOpenFork(&ref, 0, nullptr, fsWrPerm, &fork), wrPermErr);
  FSRef dirRef = Ref(dir_);
  EXPECT_EQ(FSOpenFork(&dirRef, 0, nullptr, fsRdPerm, &fork), notAFileErr);
  // Refused opens must not leave an entry behind in the table of open forks.
  EXPECT_EQ(velto::platform::testing::OpenForkCount(), 0u);
}

TEST_F(ForkFilesTest, RefFromAndToURLs) {
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(
      nullptr, reinterpret_cast<const UInt8*>(file_.c_str()), static_cast<CFIndex>(file_.size()),
      false);
  FSRef ref{};
  ASSERT_TRUE(CFURLGetFSRef(url, &ref));
  // The reference made from the URL holds the resolved path, so it is compared with one made from
  // the same path and not with file_ itself.
  FSRef expected = Ref(file_);
  EXPECT_STREQ(ref.path, expected.path);
  CFURLRef back = CFURLCreateFromFSRef(nullptr, &ref);
  char path[4096];
  ASSERT_TRUE(
      CFURLGetFileSystemRepresentation(back, true, reinterpret_cast<UInt8*>(path), sizeof(path)));
  EXPECT_STREQ(path, expected.path);
  CFRelease(back);
  CFRelease(url);

  // The URL is well formed but names no existing item, which is enough for the conversion to fail.
  CFURLRef missing = CFURLCreateWithString(nullptr, CFSTR("file:///no/such/item"), nullptr);
  EXPECT_FALSE(CFURLGetFSRef(missing, &ref));
  CFRelease(missing);
}

}  // namespace
