/*
 * Checks a log that is started, written to and ended through free functions, and a wall clock that
 * turns tick counts into seconds. The logger tests share a fixture: it makes a fresh directory,
 * points the logger at a path inside it, and afterwards resets logger and clock before deleting
 * the directory. The logger's state is global, so without that reset one test would reach into the
 * next. Results are read back from the file on disk after JEP_Logger_End. The clock test needs no
 * file and sets the tick count by hand.
 */
#include "generic/jep_logger.h"
#include "generic/testing/jep_logger_testing.h"

#include "platform/testing/clock_testing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class JepLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters of dir_ in place, so path_ can be built only after this
    // call has succeeded.
    ASSERT_NE(mkdtemp(dir_), nullptr);
    path_ = std::string(dir_) + "/jep.log";
    velto::jep::testing::SetLogPath(path_.c_str());
  }
  void TearDown() override {
    // A test that stops at a failed assertion may not have reached JEP_Logger_End, so the logger
    // is reset before its directory goes.
    velto::jep::testing::ResetLogger();
    velto::platform::testing::ResetClock();
    std::string command = std::string("rm -rf ") + dir_;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // Gives "" for a missing file as well as for an empty one; a test that must tell them apart asks
  // Exists.
  std::string Contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes it, so
  // the bytes are in the file before the logger looks at its size.
  void Write(const std::string& path, std::size_t size) const {
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  }
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  bool Exists(const std::string& path) const {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
  }
  char dir_[32] = "/tmp/velto-log-XXXXXX";
  std::string path_;
};

TEST_F(JepLoggerTest, RecordsCarryTimeAndProcessPrefix) {
  JEP_Logger_Start();
  EXPECT_EQ(JEP_Logger_Log("%s: %s: (func: %s, line: %d)\n", "JEP", "__req_", "GetResource", 42),
            0);
  EXPECT_EQ(JEP_Logger_Log("%s: %s: GetSysProxyInfo: proxy found = %s:%ld\n", "JEP", "_info_",
                           "proxy.example.org", 8080L),
            0);
  EXPECT_EQ(JEP_Logger_End(), 0);
  std::string pid = std::to_string(getpid());
  std::regex expected("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\[" + pid +
                      "\\] JEP: __req_: \\(func: GetResource, line: 42\\)\n"
                      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\[" +
                      pid +
                      "\\] JEP: _info_: GetSysProxyInfo: proxy found = proxy.example.org:8080\n");
  // regex_match has to cover the whole text, so a third record or a stray byte before or after the
  // two would fail.
  EXPECT_TRUE(std::regex_match(Contents(path_), expected)) << Contents(path_);
}

TEST_F(JepLoggerTest, ClosedLogWritesNothing) {
  EXPECT_EQ(JEP_Logger_Log("%s\n", "before start"), 0);
  // Neither setting the path nor logging while closed creates the file.
  EXPECT_FALSE(Exists(path_));
  JEP_Logger_Start();
  EXPECT_EQ(JEP_Logger_End(), 0);
  EXPECT_EQ(JEP_Logger_End(), 0);  // already closed
  EXPECT_EQ(JEP_Logger_Log("%s\n", "after end"), 0);
  EXPECT_EQ(Contents(path_), "");
}

TEST_F(JepLoggerTest, SizeLimitAppliesAtOpening) {
  struct Case {
    int before;  // bytes already in the file; -1 for no file
    bool emptied;
  };
  // The limit itself is still allowed: 15000 bytes are kept and appended to, 15001 are dropped.
  for (const Case c : {Case{-1, false}, Case{0, false}, Case{15000, false}, Case{15001, true}}) {
    SCOPED_TRACE(c.before);
    std::remove(path_.c_str());
    if (c.before >= 0) Write(path_, static_cast<std::size_t>(c.before));
    JEP_Logger_Start();
    JEP_Logger_Log("line\n");
    JEP_Logger_End();
    std::string text = Contents(path_);
    std::size_t kept = c.emptied || c.before < 0 ? 0 : static_cast<std::size_t>(c.before);
    // A record starts with the digit of a year, so the first character that is not 'x' stands
    // where the old content ends: at 15000 for the third case, at 0 for the fourth.
    EXPECT_EQ(text.find_first_not_of('x'), kept);
    EXPECT_EQ(text.substr(text.size() - 7), "] line\n");
  }
}

TEST_F(JepLoggerTest, SecondStartWhileOpenDoesNothing) {
  Write(path_, 10);
  JEP_Logger_Start();
  // A separate stream grows the file to 20010 bytes behind the open logger. Had the second start
  // emptied it, just one short record would remain, far below 20000 bytes.
  std::ofstream(path_, std::ios::app) << std::string(20000, 'y');
  JEP_Logger_Start();  // the size rule is not applied again
  JEP_Logger_Log("more\n");
  JEP_Logger_End();
  EXPECT_GT(Contents(path_).size(), 20000u);
}

TEST_F(JepLoggerTest, NewLogIsPrivateToItsOwner) {
  JEP_Logger_Start();
  JEP_Logger_End();
  struct stat info {};
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(JepLoggerTest, RefusesLinksAndFilesThatAreNotOurOwn) {
  const std::string victim = std::string(dir_) + "/victim";
  // One byte above the limit, so a logger that opened this file through a link would empty it and
  // the loss would show.
  Write(victim, 15001);
  struct Case {
    const char* name;
    void (*prepare)(const std::string& path, const std::string& victim);
  };
  const Case cases[] = {
      {"symbolic link", [](const std::string& p,
                           const std::string& v) { ASSERT_EQ(symlink(v.c_str(), p.c_str()), 0); }},
      {"dangling symbolic link",
       [](const std::string& p, const std::string& v) {
         ASSERT_EQ(symlink((v + ".absent").c_str(), p.c_str()), 0);
       }},
      {"directory",
       [](const std::string& p, const std::string&) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
      {"named pipe",
       [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      // A hard link to a big file of ours would be emptied at opening, then written into.
      {"hard link", [](const std::string& p,
                       const std::string& v) { ASSERT_EQ(link(v.c_str(), p.c_str()), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An ASSERT inside the lambda returns from the lambda alone; the loop goes on with the failure
    // recorded.
    c.prepare(path_, victim);
    JEP_Logger_Start();
    EXPECT_EQ(JEP_Logger_Log("secret\n"), 0);
    EXPECT_EQ(JEP_Logger_End(), 0);  // it never opened
    EXPECT_EQ(Contents(victim), std::string(15001, 'x'));
    EXPECT_FALSE(Exists(victim + ".absent"));
    // The results are ignored because path_ only has to be free for the next case, whichever of
    // the two calls removes it.
    std::remove(path_.c_str());
    rmdir(path_.c_str());
  }
}

TEST_F(JepLoggerTest, RefusesAFileOwnedBySomeoneElse) {
  // Changing a file's owner normally takes root, so other users skip the test.
  if (geteuid() != 0) GTEST_SKIP() << "needs to give a file away";
  Write(path_, 3);
  ASSERT_EQ(chown(path_.c_str(), 65534, 65534), 0);
  JEP_Logger_Start();
  EXPECT_EQ(JEP_Logger_End(), 0);
  EXPECT_EQ(Contents(path_), "xxx");
}

TEST_F(JepLoggerTest, LogThatCannotBeOpenedStaysClosed) {
  velto::jep::testing::SetLogPath((std::string(dir_) + "/no/such/folder/jep.log").c_str());
  JEP_Logger_Start();
  EXPECT_EQ(JEP_Logger_Log("x\n"), 0);
  EXPECT_EQ(JEP_Logger_End(), 0);
}

TEST(JepWallClock, SecondsSinceReset) {
  using namespace velto::platform::testing;
  struct Case {
    const char* name;
    UInt32 resetAt;
    UInt32 readAt;
    float seconds;
  };
  const Case cases[] = {
      {"90 ticks", 1000, 1090, 1.5f},
      {"no time", 7, 7, 0.0f},
      {"across the 32-bit wrap", 0xFFFFFFF0u, 0x10u, 32.0f / 60.0f},
      {"clock behind the origin", 100, 40, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTickCount(c.resetAt);
    JEP_WallClock_Reset();
    SetTickCount(c.readAt);
    // The expected values mean 60 ticks a second and a difference taken modulo 2^32, then read as
    // signed: 0x10 - 0xFFFFFFF0 wraps to 32 ticks, and 40 - 100 gives -60 ticks, or -1 second.
    EXPECT_FLOAT_EQ(JEP_WallClock_Time(), c.seconds);
  }
  velto::jep::testing::ResetLogger();  // origin back to 0: time since the clock's start
  SetTickCount(120);
  EXPECT_FLOAT_EQ(JEP_WallClock_Time(), 2.0f);
  ResetClock();
}

}  // namespace
