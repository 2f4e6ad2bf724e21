#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoproxy_support/auto_proxy_mac.h"
#include "autoproxy_support/auto_proxy_template.h"
#include "autoproxy_support/call_javascript_utility.h"
#include "support/auto_proxy_fixture.h"

namespace velto::jep {
namespace {

struct HelperCase {
  const char* expression;
  const char* expected;
};

class PacHelpers : public testing::AutoProxyTest {
 protected:
  // Runs the framework template around a script whose FindProxyForURL evaluates every
  // expression and joins the results.
  std::vector<std::string> Evaluate(const std::vector<HelperCase>& cases,
                                    const std::string& url = "http://www.example.com/",
                                    const std::string& host = "www.example.com") {
    std::string script = "function FindProxyForURL(url, host) { var r = [];\n";
    for (const HelperCase& c : cases)
      script += "r.push(String(" + std::string(c.expression) + "));\n";
    script += "return r.join('\\n'); }";
    std::optional<std::string> templateText = ReadAutoProxyTemplate();
    EXPECT_TRUE(templateText);
    std::optional<std::string> text =
        FillAutoProxyTemplate(templateText.value_or(""), script, url, host);
    EXPECT_TRUE(text);
    velto::platform::ScriptSandboxLimits limits;
    limits.cpuSeconds = 5;
    limits.wallSeconds = 10;
    CallJavaScriptUtility utility(limits);
    std::optional<std::string> answer = utility.doJavaScript(text.value_or(""));
    EXPECT_TRUE(answer);
    std::vector<std::string> results;
    std::string rest = answer.value_or("");
    for (std::size_t start = 0;;) {
      std::size_t end = rest.find('\n', start);
      results.push_back(rest.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return results;
  }

  void Check(const std::vector<HelperCase>& cases) {
    std::vector<std::string> results = Evaluate(cases);
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(results[i], cases[i].expected) << cases[i].expression;
    }
  }
};

TEST_F(PacHelpers, HostNameFunctions) {
  Check({
      {"isPlainHostName('www')", "true"},
      {"isPlainHostName('www.example.com')", "false"},
      {"dnsDomainIs('www.example.com', '.example.com')", "true"},
      {"dnsDomainIs('www', '.example.com')", "false"},
      {"dnsDomainIs('www.other.com', '.example.com')", "false"},
      {"dnsDomainIs('example.com', 'example.com')", "true"},
      {"localHostOrDomainIs('www.example.com', 'www.example.com')", "true"},
      {"localHostOrDomainIs('www', 'www.example.com')", "true"},
      {"localHostOrDomainIs('www.other.com', 'www.example.com')", "false"},
      {"localHostOrDomainIs('home.example.com', 'www.example.com')", "false"},
      {"localHostOrDomainIs('ww', 'www.example.com')", "false"},
      {"dnsDomainLevels('www')", "0"},
      {"dnsDomainLevels('www.example.com')", "2"},
  });
}

TEST_F(PacHelpers, ShellExpressionMatching) {
  Check({
      {"shExpMatch('http://home.example.com/people/ari/index.html', '*/ari/*')", "true"},
      {"shExpMatch('http://home.example.com/local/index.html', '*/ari/*')", "false"},
      {"shExpMatch('www.example.com', '*.example.com')", "true"},
      {"shExpMatch('wwwXexample.com', 'www.example.com')", "false"},
      {"shExpMatch('abc', 'a?c')", "true"},
      {"shExpMatch('abbc', 'a?c')", "false"},
      {"shExpMatch('a+b(c)', 'a+b(c)')", "true"},
      {"shExpMatch('x/y^z$', '*^z$')", "true"},
      {"shExpMatch('prefix-abc', 'abc')", "false"},
  });
}

TEST_F(PacHelpers, AddressFunctionsUseTheHostLookup) {
  hosts["intranet.example.com"] = "10.20.30.40";
  Check({
      {"dnsResolve('intranet.example.com')", "10.20.30.40"},
      {"dnsResolve('unknown.example.com')", "null"},
      {"isResolvable('intranet.example.com')", "true"},
      {"isResolvable('unknown.example.com')", "false"},
      {"myIpAddress()", "192.0.2.10"},
      {"isInNet('intranet.example.com', '10.0.0.0', '255.0.0.0')", "true"},
      {"isInNet('unknown.example.com', '10.0.0.0', '255.0.0.0')", "false"},
      {"isInNet('198.95.249.79', '198.95.249.79', '255.255.255.255')", "true"},
      {"isInNet('198.95.249.78', '198.95.249.79', '255.255.255.255')", "false"},
      {"isInNet('198.95.1.1', '198.95.0.0', '255.255.0.0')", "true"},
      {"isInNet('200.1.2.3', '200.0.0.0', '255.0.0.0')", "true"},
      {"isInNet('250.1.2.3', '128.0.0.0', '128.0.0.0')", "true"},
      {"isInNet('10.1.2.3', '128.0.0.0', '128.0.0.0')", "false"},
      {"isInNet('1.2.3.4', '0.0.0.0', '0.0.0.0')", "true"},
      {"isInNet('1.2.3.4', '1.2.3.256', '255.255.255.255')", "false"},
      {"isInNet('1.2.3.4', '1.2.3.4', 'junk')", "false"},
      {"convert_addr('255.255.255.255')", "4294967295"},
  });
}

TEST_F(PacHelpers, TimeFunctionsAcceptTheirForms) {
  Check({
      {"weekdayRange('SUN', 'SAT')", "true"},
      {"weekdayRange('SUN', 'SAT', 'GMT')", "true"},
      {"weekdayRange('XYZ')", "false"},
      {"dateRange(1, 31)", "true"},
      {"dateRange('JAN', 'DEC')", "true"},
      {"dateRange(1970, 9999)", "true"},
      {"dateRange(1970, 1971)", "false"},
      {"dateRange(1, 'JAN', 1970, 31, 'DEC', 9999)", "true"},
      {"dateRange('NOPE')", "false"},
      {"timeRange(0, 23)", "true"},
      {"timeRange(0, 0, 23, 59, 'GMT')", "true"},
      {"timeRange(0, 0, 0, 23, 59, 59)", "true"},
      {"timeRange('x')", "false"},
  });
}

TEST_F(PacHelpers, TargetURLAndHostArriveVerbatim) {
  std::string url = "http://evil.example/\"+(function(){return 'PROXY injected:1'})()+\"\\\n";
  std::vector<std::string> results =
      Evaluate({{"url.length", ""}, {"host", ""}}, url, "evil.example");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], std::to_string(url.size()));
  EXPECT_EQ(results[1], "evil.example");
}

}  // namespace
}  // namespace velto::jep
