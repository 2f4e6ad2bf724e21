#include "autoproxy_support/auto_proxy_template.h"

#include <gtest/gtest.h>

#include <string>

#include "autoproxy_support/auto_proxy_mac.h"
#include "autoproxy_support/cf_text.h"

namespace velto::jep {
namespace {

TEST(AutoProxyTemplate, QuotesEverythingThatCouldEndTheLiteral) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://example.com/", "\"http://example.com/\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {"a\nb\rc\td", "\"a\\u000ab\\u000dc\\u0009d\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
      {"\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\""},
      {"caf\xc3\xa9", "\"caf\\u00e9\""},
      {"\xf0\x9f\x98\x80", "\"\\ud83d\\ude00\""},
      {"bad\xff\xc3", "\"bad\\ufffd\\ufffd\""},
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"</script>", "\"</script>\""},
  };
  for (const auto& [text, literal] : cases) EXPECT_EQ(QuoteScriptString(text), literal) << text;
}

TEST(AutoProxyTemplate, FillsInOnePass) {
  std::optional<std::string> filled =
      FillAutoProxyTemplate("pre REPLACEME_FINDPROXYFORURL mid f(%@, %@) 100%% end",
                            "x = 7 % 3; s = '%@ REPLACEME_FINDPROXYFORURL';",
                            "http://h/REPLACEME_FINDPROXYFORURL%@", "h");
  ASSERT_TRUE(filled);
  EXPECT_EQ(*filled,
            "pre x = 7 % 3; s = '%@ REPLACEME_FINDPROXYFORURL'; mid "
            "f(\"http://h/REPLACEME_FINDPROXYFORURL%@\", \"h\") 100% end");
}

TEST(AutoProxyTemplate, RefusesTemplatesWithTheWrongConversions) {
  for (const char* bad :
       {"f(%@)", "f(%@, %@, %@)", "f(%@, %d)", "f(%@, %@) %", "caf\xc3\xa9 %@ %@"}) {
    EXPECT_FALSE(FillAutoProxyTemplate(bad, "", "u", "h")) << bad;
  }
}

TEST(AutoProxyTemplate, FrameworkTemplateIsUsable) {
  std::optional<std::string> text = ReadAutoProxyTemplate();
  ASSERT_TRUE(text) << "PACSupport.txt missing from the framework's VQResources";
  EXPECT_NE(text->find(kAutoProxyScriptPlaceholder), std::string::npos);
  EXPECT_TRUE(FillAutoProxyTemplate(*text, "", "http://a/", "a"));
}

TEST(AutoProxyTemplate, HostOfURL) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://www.example.com/path", "www.example.com"},
      {"https://user:pw@secure.example.com:8443/x?y", "secure.example.com"},
      {"http://[2001:db8::1]:8080/", "2001:db8::1"},
      {"http://10.1.2.3", "10.1.2.3"},
  };
  for (const auto& [url, host] : cases) {
    CFStringRef text = CFStringCreateWithCString(nullptr, url, kCFStringEncodingUTF8);
    EXPECT_EQ(HostOfURL(text).value_or("<none>"), host) << url;
    CFRelease(text);
  }
  for (const char* url : {"not a url", "mailto:someone@example.com", "file:///tmp/x"}) {
    CFStringRef text = CFStringCreateWithCString(nullptr, url, kCFStringEncodingUTF8);
    EXPECT_FALSE(HostOfURL(text)) << url;
    CFRelease(text);
  }
  EXPECT_FALSE(HostOfURL(nullptr));
}

TEST(AutoProxyText, TargetURLsAreReadAsMacRoman) {
  CFStringRef text = CreateStringFromMacRoman("http://caf\x8e.example/\xa5");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(CopyUTF8(text), "http://caf\xc3\xa9.example/\xe2\x80\xa2");
  CFRelease(text);
  EXPECT_EQ(CreateStringFromMacRoman(nullptr), nullptr);
}

}  // namespace
}  // namespace velto::jep
