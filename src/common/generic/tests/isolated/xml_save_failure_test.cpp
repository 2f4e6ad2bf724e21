// A save whose writes fail leaves the old file whole. The failure comes from a file size limit,
// which is process-wide, hence a process of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "generic/markup_stl.h"

namespace {

// An old document beside which a large new one is saved while the process may write no file
// beyond 4096 bytes, so that the write fails part-way, as on a full disk.
class XmlSaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mkdtemp(dir_), nullptr);
    path_ = std::string(dir_) + "/doc.xml";
    std::ofstream(path_, std::ios::binary) << "<old/>";
    ASSERT_TRUE(xml_.SetDoc(("<r>" + std::string(100000, 'x') + "</r>").c_str()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  bool SaveUnderFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = 4096;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool ok = xml_.Save(path_.c_str());
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    return ok;
  }

  long FilesInDir() const { return std::distance(std::filesystem::directory_iterator(dir_), {}); }

  char dir_[32] = "/tmp/xml_save_failure.XXXXXX";
  std::string path_;
  CMarkupSTL xml_;
};

TEST_F(XmlSaveFailure, FailedWriteLeavesOldFileWhole) {
  EXPECT_FALSE(SaveUnderFileSizeLimit());
  EXPECT_EQ(xml_.GetStatusText(), std::strerror(EFBIG));
  std::ifstream in(path_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<old/>");
  EXPECT_EQ(FilesInDir(), 1);
}

// A file written in place (here, one with a second name) has lost its old bytes once the first
// write lands: the failure must reach the caller.
TEST_F(XmlSaveFailure, FailedWriteInPlaceIsReported) {
  ASSERT_EQ(link(path_.c_str(), (std::string(dir_) + "/second-name.xml").c_str()), 0);
  EXPECT_FALSE(SaveUnderFileSizeLimit());
  EXPECT_EQ(xml_.GetStatusText(), std::strerror(EFBIG));
  EXPECT_EQ(FilesInDir(), 2);
}

}  // namespace
