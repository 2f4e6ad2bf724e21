#include "autoproxy_support/auto_proxy_answer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace velto::jep {
namespace {

struct AnswerCase {
  const char* answer;
  AutoProxyAnswer outcome;
  const char* host;
  long port;
};

TEST(AutoProxyAnswer, FirstEntryDecides) {
  const AnswerCase cases[] = {
      {"DIRECT", AutoProxyAnswer::kNoProxy, "", 0},
      {"PROXY proxy.example.com:3128", AutoProxyAnswer::kProxy, "proxy.example.com", 3128},
      {"PROXY proxy.example.com:3128; DIRECT", AutoProxyAnswer::kProxy, "proxy.example.com", 3128},
      {"PROXY a:80; PROXY b:81", AutoProxyAnswer::kProxy, "a", 80},
      {"DIRECT; PROXY a:80", AutoProxyAnswer::kNoProxy, "", 0},
      {"  \tPROXY   a.example:8080  \r\n", AutoProxyAnswer::kProxy, "a.example", 8080},
      {"proxy a.example:8080", AutoProxyAnswer::kProxy, "a.example", 8080},
      {"PROXY [2001:db8::1]:3128", AutoProxyAnswer::kProxy, "[2001:db8::1]", 3128},
      {"PROXY 10.0.0.1:65535", AutoProxyAnswer::kProxy, "10.0.0.1", 65535},
      {"SOCKS socks.example:1080", AutoProxyAnswer::kNoProxy, "", 0},
      {"HTTPS secure.example:443", AutoProxyAnswer::kNoProxy, "", 0},
      {"PROXYX a:80", AutoProxyAnswer::kNoProxy, "", 0},
      {"PROXY", AutoProxyAnswer::kNoProxy, "", 0},
      {"PROXY a.example", AutoProxyAnswer::kNoProxy, "", 0},
      {"", AutoProxyAnswer::kNoProxy, "", 0},
      {";PROXY a:80", AutoProxyAnswer::kNoProxy, "", 0},
      {"PROXY a:0", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY a:65536", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY a:-1", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY a:+80", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY a:80x", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY a:", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY a:99999999999999999999", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY :80", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY a:b:80", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY a b:80", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY [::1:80", AutoProxyAnswer::kInvalid, "", 0},
      {"PROXY caf\xc3\xa9.example:80", AutoProxyAnswer::kInvalid, "", 0},
  };
  for (const AnswerCase& c : cases) {
    char host[256];
    std::memset(host, '#', sizeof(host));
    host[255] = '\0';
    long port = -7;
    AutoProxyAnswer outcome =
        ParseAutoProxyAnswer(c.answer, std::strlen(c.answer), host, sizeof(host), &port);
    EXPECT_EQ(outcome, c.outcome) << "'" << c.answer << "'";
    if (c.outcome == AutoProxyAnswer::kProxy) {
      EXPECT_STREQ(host, c.host) << c.answer;
      EXPECT_EQ(port, c.port) << c.answer;
    } else {
      EXPECT_EQ(port, -7) << "port written for '" << c.answer << "'";
      EXPECT_EQ(host[0], '#') << "host written for '" << c.answer << "'";
    }
  }
}

TEST(AutoProxyAnswer, HostMustFitTheCallersBufferAndTheWorkBuffer) {
  std::string answer = "PROXY abcdefgh:80";
  char host[9];
  long port = 0;
  EXPECT_EQ(ParseAutoProxyAnswer(answer.data(), answer.size(), host, sizeof(host), &port),
            AutoProxyAnswer::kProxy);
  EXPECT_STREQ(host, "abcdefgh");
  EXPECT_EQ(ParseAutoProxyAnswer(answer.data(), answer.size(), host, 8, &port),
            AutoProxyAnswer::kInvalid);

  std::string longName = "PROXY " + std::string(256, 'h') + ":80";
  char big[1024];
  EXPECT_EQ(ParseAutoProxyAnswer(longName.data(), longName.size(), big, sizeof(big), &port),
            AutoProxyAnswer::kInvalid);
  std::string longest = "PROXY " + std::string(255, 'h') + ":80";
  EXPECT_EQ(ParseAutoProxyAnswer(longest.data(), longest.size(), big, sizeof(big), &port),
            AutoProxyAnswer::kProxy);
  EXPECT_EQ(std::strlen(big), 255u);
}

TEST(AutoProxyAnswer, NullArgumentsAndEmbeddedZerosAreRefused) {
  char host[64];
  long port = 0;
  const char answer[] = "PROXY a:80";
  EXPECT_EQ(ParseAutoProxyAnswer(answer, sizeof(answer) - 1, nullptr, sizeof(host), &port),
            AutoProxyAnswer::kInvalid);
  EXPECT_EQ(ParseAutoProxyAnswer(answer, sizeof(answer) - 1, host, sizeof(host), nullptr),
            AutoProxyAnswer::kInvalid);
  EXPECT_EQ(ParseAutoProxyAnswer(answer, sizeof(answer) - 1, host, 0, &port),
            AutoProxyAnswer::kInvalid);
  EXPECT_EQ(ParseAutoProxyAnswer(nullptr, 0, host, sizeof(host), &port), AutoProxyAnswer::kNoProxy);
  const char zero[] = "PROXY a\0b:80";
  EXPECT_EQ(ParseAutoProxyAnswer(zero, sizeof(zero) - 1, host, sizeof(host), &port),
            AutoProxyAnswer::kInvalid);
}

}  // namespace
}  // namespace velto::jep
