#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "autoproxy_support/auto_proxy_limits.h"
#include "autoproxy_support/auto_proxy_mac.h"
#include "autoproxy_support/cf_text.h"
#include "autoproxy_support/system_proxy.h"
#include "platform/proxy_settings.h"
#include "platform/system_log.h"
#include "platform/testing/loopback_http_server.h"
#include "support/auto_proxy_fixture.h"

namespace velto::jep {
namespace {

using velto::platform::testing::LoopbackHttpServer;
using velto::platform::testing::LoopbackResponse;
using velto::platform::testing::SystemLogMessages;
using Clock = std::chrono::steady_clock;

constexpr char kConnectionFailed[] = "Auto Proxy Connection failed..";

class AutoProxyDownload : public testing::AutoProxyTest {
 protected:
  void Serve(const std::string& path, const std::string& script, int status = 200) {
    server.Route(path, LoopbackResponse{status, status == 200 ? "OK" : "Error", {}, script});
  }

  // GetAutoProxyInfo's answer as text, "<null>" for none.
  std::string Ask(const std::string& scriptURL,
                  const std::string& targetURL = "http://www.example.com/index.html") {
    CFStringRef script = CreateStringFromUTF8(scriptURL);
    CFStringRef target = CreateStringFromUTF8(targetURL);
    CFStringRef answer = GetAutoProxyInfo(script, target);
    std::string text = answer != nullptr ? CopyUTF8(answer).value_or("<bad>") : "<null>";
    for (CFStringRef s : {script, target, answer}) {
      if (s != nullptr) CFRelease(s);
    }
    return text;
  }

  LoopbackHttpServer server;
};

TEST_F(AutoProxyDownload, ScriptsAnswerThroughTheTemplate) {
  struct Case {
    const char* name;
    const char* script;
    const char* answer;
  };
  const Case cases[] = {
      {"direct", "function FindProxyForURL(url, host) { return 'DIRECT'; }", "DIRECT"},
      {"own address",
       "function FindProxyForURL(url, host) { return 'PROXY ' + myIpAddress() + ':3128'; }",
       "PROXY 192.0.2.10:3128"},
      {"percent signs",
       "function FindProxyForURL(url, host) { return 'PROXY p' + (17 % 5) + ':80%'; }",
       "PROXY p2:80%"},
      {"url and host", "function FindProxyForURL(url, host) { return url + ' ' + host; }",
       "http://www.example.com/index.html www.example.com"},
      {"alert shows nothing",
       "function FindProxyForURL(url, host) { alert('hello'); return 'DIRECT'; }", "DIRECT"},
      {"no such function", "var nothing = 1;", "<null>"},
      {"syntax error", "function FindProxyForURL(url, host) { return ", "<null>"},
      {"trailing comment", "function FindProxyForURL() { return 'DIRECT'; } // end", "DIRECT"},
      {"byte order mark and CRLF",
       "\xEF\xBB\xBF// pac\r\nfunction FindProxyForURL() {\r\n  return 'DIRECT';\r\n}\r\n",
       "DIRECT"},
      {"not UTF-8", "function FindProxyForURL() { return '\xff'; }", "<null>"},
  };
  for (const Case& c : cases) {
    Serve("/proxy.pac", c.script);
    EXPECT_EQ(Ask(server.URL("/proxy.pac")), c.answer) << c.name;
  }
  EXPECT_TRUE(SystemLogMessages().empty());
}

TEST_F(AutoProxyDownload, TheScriptNeverSeesCredentialsOrFragments) {
  Serve("/proxy.pac", "function FindProxyForURL(url, host) { return url + ' ' + host; }");
  const std::pair<const char*, const char*> cases[] = {
      {"http://user:secret@www.example.com:8080/a/b?q=1#part",
       "http://www.example.com:8080/a/b?q=1 www.example.com"},
      {"http://first@second:secret@www.example.com/x", "http://www.example.com/x www.example.com"},
      {"http://www.example.com/#only-a-fragment", "http://www.example.com/ www.example.com"},
      {"http://www.example.com?q=a@b", "http://www.example.com?q=a@b www.example.com"},
      // Of an https URL the script learns the host and port only.
      {"https://user:secret@bank.example/account?token=abc#x",
       "https://bank.example/ bank.example"},
      {"HTTPS://bank.example:8443", "HTTPS://bank.example:8443/ bank.example"},
      {"https://bank.example?session=1", "https://bank.example/ bank.example"},
  };
  for (const auto& [target, seen] : cases)
    EXPECT_EQ(Ask(server.URL("/proxy.pac"), target), seen) << target;
}

TEST_F(AutoProxyDownload, ErrorPageIsEvaluatedLikeAScript) {
  Serve("/500.pac", "function FindProxyForURL() { return 'PROXY from-error-page:1'; }", 500);
  EXPECT_EQ(Ask(server.URL("/500.pac")), "PROXY from-error-page:1");
  // The server's own HTML page for a missing file is no script: no answer, no message.
  EXPECT_EQ(Ask(server.URL("/missing.pac")), "<null>");
  EXPECT_TRUE(SystemLogMessages().empty());
}

TEST_F(AutoProxyDownload, RedirectIsFollowed) {
  Serve("/real.pac", "function FindProxyForURL() { return 'PROXY moved:8080'; }");
  server.Redirect("/old.pac", server.URL("/real.pac"));
  EXPECT_EQ(Ask(server.URL("/old.pac")), "PROXY moved:8080");
  EXPECT_EQ(server.RequestCount("/real.pac"), 1);
}

TEST_F(AutoProxyDownload, FailedDownloadsAreReportedToTheSystemLog) {
  server.Redirect("/to-file.pac", "file:///etc/hostname");
  server.Route("/huge.pac", LoopbackResponse{200, "OK", {}, std::string((1u << 20) + 1, ' ')});
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(velto::platform::testing::UnusedLoopbackPort()) +
          "/proxy.pac",
      server.URL("/to-file.pac"),
      server.URL("/huge.pac"),
  };
  for (const std::string& url : urls) {
    velto::platform::testing::ClearSystemLog();
    EXPECT_EQ(Ask(url), "<null>") << url;
    EXPECT_EQ(SystemLogMessages(), std::vector<std::string>{kConnectionFailed}) << url;
  }
}

TEST_F(AutoProxyDownload, ServerThatNeverAnswersEndsAtTheDeadline) {
  LoopbackResponse silent;
  silent.neverAnswer = true;
  server.Route("/silent.pac", silent);
  AutoProxyLimits limits = GetAutoProxyLimits();
  limits.waitSeconds = 0.5;
  SetAutoProxyLimits(limits);
  auto start = Clock::now();
  EXPECT_EQ(Ask(server.URL("/silent.pac")), "<null>");
  auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(400));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  EXPECT_EQ(SystemLogMessages(), std::vector<std::string>{kConnectionFailed});
}

TEST_F(AutoProxyDownload, HostSurvivesScriptsThatNeverEndOrExhaustMemory) {
  AutoProxyLimits limits = GetAutoProxyLimits();
  limits.waitSeconds = 3;
  limits.scriptCpuSeconds = 1;
  limits.scriptMemoryBytes = 16u << 20;
  SetAutoProxyLimits(limits);
  const char* scripts[] = {
      "function FindProxyForURL() { for (;;) {} }",
      ("function FindProxyForURL() { var a = []; for (;;) a.push(new Array(65536).join('x') + "
       "a.length); }"),
      "while (true) {}",
  };
  for (const char* script : scripts) {
    Serve("/bad.pac", script);
    auto start = Clock::now();
    EXPECT_EQ(Ask(server.URL("/bad.pac")), "<null>") << script;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8)) << script;
  }
  Serve("/good.pac", "function FindProxyForURL() { return 'DIRECT'; }");
  EXPECT_EQ(Ask(server.URL("/good.pac")), "DIRECT");
}

TEST_F(AutoProxyDownload, InvalidAddressesReturnAtOnce) {
  auto start = Clock::now();
  EXPECT_EQ(Ask("not a url"), "<null>");
  EXPECT_EQ(Ask(""), "<null>");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(server.RequestCount("/proxy.pac"), 0);

  Serve("/proxy.pac", "function FindProxyForURL() { return 'DIRECT'; }");
  EXPECT_EQ(Ask(server.URL("/proxy.pac"), "no target"), "<null>");
  EXPECT_EQ(GetAutoProxyInfo(nullptr, nullptr), nullptr);
}

TEST_F(AutoProxyDownload, HandleAutoProxyReadsTheFirstEntry) {
  struct Case {
    const char* answer;
    bool found;
    const char* host;
    long port;
    bool failureRecord;
  };
  const Case cases[] = {
      {"PROXY proxy.example.com:3128", true, "proxy.example.com", 3128, false},
      {"PROXY proxy.example.com:3128; DIRECT", true, "proxy.example.com", 3128, false},
      {"PROXY first:1; PROXY second:2", true, "first", 1, false},
      {"DIRECT", false, "", 0, false},
      {"DIRECT; PROXY a:80", false, "", 0, false},
      {"SOCKS s:1080", false, "", 0, false},
      {"PROXY a:70000", false, "", 0, true},
  };
  for (const Case& c : cases) {
    Serve("/proxy.pac", std::string("function FindProxyForURL() { return '") + c.answer + "'; }");
    ClearLog();
    CFStringRef script = CreateStringFromUTF8(server.URL("/proxy.pac"));
    char host[256] = {};
    long port = 0;
    EXPECT_EQ(HandleAutoProxy(script, "http://www.example.com/", host, sizeof(host), &port),
              c.found)
        << c.answer;
    CFRelease(script);
    if (c.found) {
      EXPECT_STREQ(host, c.host) << c.answer;
      EXPECT_EQ(port, c.port) << c.answer;
    }
    std::vector<std::string> records = LogRecords();
    EXPECT_EQ(records.size(), c.failureRecord ? 1u : 0u)
        << c.answer << ": " << (records.empty() ? "" : records[0]);
    if (c.failureRecord && !records.empty()) {
      EXPECT_EQ(records[0].rfind("JEP: __req_: (func: HandleAutoProxy, line: ", 0), 0u)
          << records[0];
    }
  }
}

TEST_F(AutoProxyDownload, HandleAutoProxyLogsMissingAnswersAndNullArguments) {
  char host[256];
  long port = 0;
  CFStringRef script = CreateStringFromUTF8(server.URL("/missing.pac"));
  EXPECT_FALSE(HandleAutoProxy(script, "http://www.example.com/", host, sizeof(host), &port));
  EXPECT_FALSE(HandleAutoProxy(script, nullptr, host, sizeof(host), &port));
  EXPECT_FALSE(HandleAutoProxy(script, "http://www.example.com/", nullptr, sizeof(host), &port));
  EXPECT_FALSE(HandleAutoProxy(script, "http://www.example.com/", host, sizeof(host), nullptr));
  EXPECT_FALSE(HandleAutoProxy(nullptr, "http://www.example.com/", host, sizeof(host), &port));
  CFRelease(script);
  std::vector<std::string> records = LogRecords();
  ASSERT_EQ(records.size(), 5u);
  for (const std::string& record : records) {
    EXPECT_EQ(record.rfind("JEP: __req_: (func: HandleAutoProxy, line: ", 0), 0u) << record;
    EXPECT_EQ(record.back(), ')');
  }
}

TEST_F(AutoProxyDownload, AutoConfigurationTakesPrecedenceWithoutFallback) {
  Serve("/proxy.pac", "function FindProxyForURL() { return 'DIRECT'; }");
  UseSettings({{kSCPropNetProxiesProxyAutoConfigEnable, testing::SettingValue::Number(1)},
               {kSCPropNetProxiesProxyAutoConfigURLString,
                testing::SettingValue::Text(server.URL("/proxy.pac"))},
               {kSCPropNetProxiesHTTPSEnable, testing::SettingValue::Number(1)},
               {kSCPropNetProxiesHTTPSProxy, testing::SettingValue::Text("https.example")},
               {kSCPropNetProxiesHTTPSPort, testing::SettingValue::Number(8443)}});
  char host[256] = "stale";
  long port = 99;
  EXPECT_FALSE(GetSysProxyInfo(host, sizeof(host), &port, "http://www.example.com/"));
  EXPECT_STREQ(host, "");
  EXPECT_EQ(port, 0);

  Serve("/proxy.pac", "function FindProxyForURL() { return 'PROXY pac.example:3128; DIRECT'; }");
  ClearLog();
  EXPECT_TRUE(GetSysProxyInfo(host, sizeof(host), &port, "http://www.example.com/"));
  EXPECT_STREQ(host, "pac.example");
  EXPECT_EQ(port, 3128);
  EXPECT_EQ(LogRecords(), std::vector<std::string>{
                              "JEP: _info_: GetSysProxyInfo: proxy found = pac.example:3128"});
}

TEST_F(AutoProxyDownload, UnreachableScriptMeansNoProxyWithTheRecords) {
  UseScriptAt("http://127.0.0.1:" + std::to_string(velto::platform::testing::UnusedLoopbackPort()) +
              "/proxy.pac");
  char host[256] = "stale";
  long port = 8;
  EXPECT_FALSE(GetSysProxyInfo(host, sizeof(host), &port, "http://www.example.com/"));
  EXPECT_STREQ(host, "");
  EXPECT_EQ(port, 0);
  std::vector<std::string> records = LogRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].rfind("JEP: __req_: (func: HandleAutoProxy, line: ", 0), 0u) << records[0];
  EXPECT_EQ(records[1],
            "JEP: _info_: GetSysProxyInfo: no proxy information detected - assume not using "
            "proxy...");
  EXPECT_EQ(SystemLogMessages(), std::vector<std::string>{kConnectionFailed});
}

}  // namespace
}  // namespace velto::jep
