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

TEST(XmlSaveFailure, FailedWriteLeavesOldFileWhole) {
  char szTemplate[] = "/tmp/xml_save_failure.XXXXXX";
  ASSERT_NE(mkdtemp(szTemplate), nullptr);
  const std::string dir = szTemplate;
  const std::string path = dir + "/doc.xml";
  std::ofstream(path, std::ios::binary) << "<old/>";

  CMarkupSTL xml;
  std::string strDoc = "<r>";
  strDoc += std::string(100000, 'x');
  strDoc += "</r>";
  ASSERT_TRUE(xml.SetDoc(strDoc.c_str()));

  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool bSaved = xml.Save(path.c_str());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_FALSE(bSaved);
  EXPECT_EQ(xml.GetStatusText(), std::strerror(EFBIG));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<old/>");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

// A file written in place (here, one with a second name) has lost its old bytes once the first
// write lands: the failure must reach the caller.
TEST(XmlSaveFailure, FailedWriteInPlaceIsReported) {
  char szTemplate[] = "/tmp/xml_save_failure.XXXXXX";
  ASSERT_NE(mkdtemp(szTemplate), nullptr);
  const std::string dir = szTemplate;
  const std::string path = dir + "/doc.xml";
  std::ofstream(path, std::ios::binary) << "<old/>";
  ASSERT_EQ(link(path.c_str(), (dir + "/second-name.xml").c_str()), 0);

  CMarkupSTL xml;
  ASSERT_TRUE(xml.SetDoc(("<r>" + std::string(100000, 'x') + "</r>").c_str()));
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool bSaved = xml.Save(path.c_str());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_FALSE(bSaved);
  EXPECT_EQ(xml.GetStatusText(), std::strerror(EFBIG));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  std::filesystem::remove_all(dir);
}
