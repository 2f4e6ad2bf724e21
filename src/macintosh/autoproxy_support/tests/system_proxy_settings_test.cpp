#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "autoproxy_support/system_proxy.h"
#include "generic/storage.h"
#include "platform/proxy_settings.h"
#include "support/auto_proxy_fixture.h"

namespace velto::jep {
namespace {

using testing::Settings;
using testing::SettingValue;

constexpr char kNoProxyRecord[] =
    "JEP: _info_: GetSysProxyInfo: no proxy information detected - assume not using proxy...";
constexpr char kFailurePrefix[] = "JEP: __req_: (func: GetSysProxyInfo, line: ";

class SystemProxySettings : public testing::AutoProxyTest {
 protected:
  static Settings Https(std::optional<SettingValue> enable, std::optional<SettingValue> host,
                        std::optional<SettingValue> port) {
    Settings settings;
    if (enable) settings.emplace(kSCPropNetProxiesHTTPSEnable, *enable);
    if (host) settings.emplace(kSCPropNetProxiesHTTPSProxy, *host);
    if (port) settings.emplace(kSCPropNetProxiesHTTPSPort, *port);
    return settings;
  }
};

TEST_F(SystemProxySettings, HttpsProxyIsFoundWhenEveryPieceIsThere) {
  UseSettings(Https(SettingValue::Number(1), SettingValue::Text("secure.example.com"),
                    SettingValue::Number(8443)));
  char host[256];
  long port = 0;
  EXPECT_TRUE(GetSysProxyInfo(host, sizeof(host), &port, "https://www.example.com/"));
  EXPECT_STREQ(host, "secure.example.com");
  EXPECT_EQ(port, 8443);
  EXPECT_EQ(LogRecords(),
            std::vector<std::string>{
                "JEP: _info_: GetSysProxyInfo: proxy found = secure.example.com:8443"});
}

TEST_F(SystemProxySettings, MissingOrWrongTypedPiecesMeanNoProxy) {
  struct Case {
    const char* name;
    Settings settings;
  };
  const Case cases[] = {
      {"nothing set", {}},
      {"disabled",
       Https(SettingValue::Number(0), SettingValue::Text("h"), SettingValue::Number(1))},
      {"enable missing", Https(std::nullopt, SettingValue::Text("h"), SettingValue::Number(8443))},
      {"enable is text",
       Https(SettingValue::Text("1"), SettingValue::Text("h"), SettingValue::Number(8443))},
      {"host missing", Https(SettingValue::Number(1), std::nullopt, SettingValue::Number(8443))},
      {"host is a number",
       Https(SettingValue::Number(1), SettingValue::Number(7), SettingValue::Number(8443))},
      {"host empty",
       Https(SettingValue::Number(1), SettingValue::Text(""), SettingValue::Number(8443))},
      {"host not ASCII", Https(SettingValue::Number(1), SettingValue::Text("caf\xc3\xa9"),
                               SettingValue::Number(8443))},
      {"host with a line break", Https(SettingValue::Number(1), SettingValue::Text("h\nJEP: fake"),
                                       SettingValue::Number(8443))},
      {"host too long", Https(SettingValue::Number(1), SettingValue::Text(std::string(256, 'h')),
                              SettingValue::Number(8443))},
      {"port missing", Https(SettingValue::Number(1), SettingValue::Text("h"), std::nullopt)},
      {"port is text",
       Https(SettingValue::Number(1), SettingValue::Text("h"), SettingValue::Text("8443"))},
      {"port zero",
       Https(SettingValue::Number(1), SettingValue::Text("h"), SettingValue::Number(0))},
      {"port too large",
       Https(SettingValue::Number(1), SettingValue::Text("h"), SettingValue::Number(65536))},
      {"port negative",
       Https(SettingValue::Number(1), SettingValue::Text("h"), SettingValue::Number(-80))},
      {"auto-configuration off, no HTTPS",
       {{kSCPropNetProxiesProxyAutoConfigEnable, SettingValue::Number(0)},
        {kSCPropNetProxiesProxyAutoConfigURLString,
         SettingValue::Text("http://127.0.0.1:9/x.pac")}}},
  };
  for (const Case& c : cases) {
    UseSettings(c.settings);
    ClearLog();
    char host[256] = "stale";
    long port = 77;
    EXPECT_FALSE(GetSysProxyInfo(host, sizeof(host), &port, "https://www.example.com/")) << c.name;
    EXPECT_STREQ(host, "") << c.name;
    EXPECT_EQ(port, 0) << c.name;
    EXPECT_EQ(LogRecords(), std::vector<std::string>{kNoProxyRecord}) << c.name;
  }
}

TEST_F(SystemProxySettings, NumbersAreReadAsInt) {
  UseSettings(
      Https(SettingValue::Real(1.0), SettingValue::Text("h.example"), SettingValue::Real(3128.0)));
  char host[256];
  long port = 0;
  EXPECT_TRUE(GetSysProxyInfo(host, sizeof(host), &port, "https://www.example.com/"));
  EXPECT_EQ(port, 3128);
}

TEST_F(SystemProxySettings, FailuresWriteTheFailureRecordFirst) {
  struct Case {
    const char* name;
    bool nullHost;
    bool nullURL;
    bool nullPort;
    bool noSettings;
    bool autoWithoutURL;
    bool numericURL;
  };
  const Case cases[] = {
      {"null host", true, false, false, false, false, false},
      {"null target", false, true, false, false, false, false},
      {"null port", false, false, true, false, false, false},
      {"no settings", false, false, false, true, false, false},
      {"auto without address", false, false, false, false, true, false},
      {"auto with a numeric address", false, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    if (c.noSettings) {
      UseNoSettings();
    } else if (c.autoWithoutURL) {
      Settings settings = {{kSCPropNetProxiesProxyAutoConfigEnable, SettingValue::Number(1)},
                           {kSCPropNetProxiesHTTPSEnable, SettingValue::Number(1)},
                           {kSCPropNetProxiesHTTPSProxy, SettingValue::Text("h")},
                           {kSCPropNetProxiesHTTPSPort, SettingValue::Number(1)}};
      if (c.numericURL) {
        settings.emplace(kSCPropNetProxiesProxyAutoConfigURLString, SettingValue::Number(80));
      }
      UseSettings(settings);
    } else {
      UseSettings(Https(SettingValue::Number(1), SettingValue::Text("h"), SettingValue::Number(1)));
    }
    ClearLog();
    char host[256] = "stale";
    long port = 5;
    EXPECT_FALSE(GetSysProxyInfo(c.nullHost ? nullptr : host, sizeof(host),
                                 c.nullPort ? nullptr : &port,
                                 c.nullURL ? nullptr : "https://www.example.com/"))
        << c.name;
    if (!c.nullHost) {
      EXPECT_STREQ(host, "") << c.name;
    }
    if (!c.nullPort) {
      EXPECT_EQ(port, 0) << c.name;
    }
    std::vector<std::string> records = LogRecords();
    ASSERT_EQ(records.size(), 2u) << c.name;
    EXPECT_EQ(records[0].rfind(kFailurePrefix, 0), 0u) << records[0];
    EXPECT_EQ(records[0].back(), ')') << records[0];
    EXPECT_EQ(records[1], kNoProxyRecord) << c.name;
  }
}

TEST_F(SystemProxySettings, EnvironmentVariablesNameAnHttpsProxy) {
  struct Case {
    const char* value;
    bool found;
    const char* host;
    std::optional<int> port;
  };
  const Case cases[] = {
      {"http://proxy.example.com:3128/", true, "proxy.example.com", 3128},
      {"http://user:secret@proxy.example.com:8080", true, "proxy.example.com", 8080},
      {"proxy.example.com:3128", true, "proxy.example.com", 3128},
      {"https://proxy.example.com", true, "proxy.example.com", 443},
      {"http://proxy.example.com", true, "proxy.example.com", 80},
      {"proxy.example.com", true, "proxy.example.com", std::nullopt},
      {"http://[2001:db8::2]:3128", true, "2001:db8::2", 3128},
      {"http://proxy.example.com:99999", true, "proxy.example.com", std::nullopt},
      {"http://proxy.example.com:abc", true, "proxy.example.com", std::nullopt},
      {"http://:3128", false, "", std::nullopt},
      {"http://[::1", false, "", std::nullopt},
      {"bad host:1", false, "", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string host;
    std::optional<int> port;
    EXPECT_EQ(velto::platform::ParseProxyVariable(c.value, host, port), c.found) << c.value;
    if (!c.found) continue;
    EXPECT_EQ(host, c.host) << c.value;
    EXPECT_EQ(port, c.port) << c.value;
  }
}

TEST_F(SystemProxySettings, UserSettingsComeFromTheEnvironment) {
  velto::platform::testing::SetProxySettingsSource(nullptr);
  const char* saved = std::getenv("https_proxy");
  std::string savedValue = saved != nullptr ? saved : "";
  setenv("https_proxy", "http://env-proxy.example:3129/", 1);
  char host[256];
  long port = 0;
  EXPECT_TRUE(GetSysProxyInfo(host, sizeof(host), &port, "https://www.example.com/"));
  EXPECT_STREQ(host, "env-proxy.example");
  EXPECT_EQ(port, 3129);
  if (saved != nullptr) {
    setenv("https_proxy", savedValue.c_str(), 1);
  } else {
    unsetenv("https_proxy");
  }
}

// Keychain credentials.

class ProxyCredentials : public testing::AutoProxyTest {
 protected:
  void AddItem(const std::string& server, UInt32 port, SecProtocolType protocol,
               const std::string& account, const std::string& password) {
    velto::platform::InternetPassword item;
    item.server = server;
    item.port = port;
    item.protocol = protocol;
    item.account = account;
    item.password = password;
    keychain.Add(item);
  }
};

TEST_F(ProxyCredentials, FirstMatchingItemAnswers) {
  AddItem("proxy.example.com", 8443, FourCC("htps"), "web", "wrong-protocol");
  AddItem("proxy.example.com", 3128, kSecProtocolTypeHTTPSProxy, "other", "wrong-port");
  AddItem("proxy.example.com", 8443, kSecProtocolTypeHTTPSProxy, "alice", "s3cret");
  AddItem("proxy.example.com", 8443, kSecProtocolTypeHTTPSProxy, "bob", "second");
  char user[256];
  char password[256];
  EXPECT_TRUE(GetProxyAuthFromKeyChain("proxy.example.com", 8443, user, password));
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(password, "s3cret");
}

TEST_F(ProxyCredentials, NoItemOrNoKeychainLeavesBothBuffersEmpty) {
  AddItem("proxy.example.com", 8443, kSecProtocolTypeHTTPSProxy, "alice", "s3cret");
  char user[256];
  char password[256];
  std::memset(user, 'u', sizeof(user));
  std::memset(password, 'p', sizeof(password));
  EXPECT_FALSE(GetProxyAuthFromKeyChain("other.example.com", 8443, user, password));
  EXPECT_EQ(std::string(user, sizeof(user)), std::string(sizeof(user), '\0'));
  EXPECT_EQ(std::string(password, sizeof(password)), std::string(sizeof(password), '\0'));

  keychain.SetAvailable(false);
  EXPECT_FALSE(GetProxyAuthFromKeyChain("proxy.example.com", 8443, user, password));
  EXPECT_STREQ(user, "");
  keychain.SetAvailable(true);
  EXPECT_FALSE(GetProxyAuthFromKeyChain(nullptr, 8443, user, password));
  EXPECT_FALSE(GetProxyAuthFromKeyChain("proxy.example.com", -1, user, password));
  EXPECT_FALSE(GetProxyAuthFromKeyChain("proxy.example.com", 70000, user, password));
  EXPECT_FALSE(GetProxyAuthFromKeyChain("proxy.example.com", 8443, nullptr, password));
  EXPECT_FALSE(GetProxyAuthFromKeyChain("proxy.example.com", 8443, user, nullptr));
}

TEST_F(ProxyCredentials, LongValuesAreCutTo255Bytes) {
  std::string longPassword(256, 'p');
  longPassword[255] = 'X';
  AddItem("proxy.example.com", 8443, kSecProtocolTypeHTTPSProxy, std::string(300, 'a'),
          longPassword);
  char user[256];
  char password[256];
  EXPECT_TRUE(GetProxyAuthFromKeyChain("proxy.example.com", 8443, user, password));
  EXPECT_EQ(std::string(password), std::string(255, 'p'));
  EXPECT_EQ(std::string(user), std::string(255, 'a'));
}

// The store adapter.

class ProxyStore : public ProxyCredentials {
 protected:
  void UseHttpsProxy(const std::string& host, long port) {
    UseSettings({{kSCPropNetProxiesHTTPSEnable, SettingValue::Number(1)},
                 {kSCPropNetProxiesHTTPSProxy, SettingValue::Text(host)},
                 {kSCPropNetProxiesHTTPSPort, SettingValue::Number(port)}});
  }
  static std::string String(T_Storage& store, const char* key) {
    std::string value = "<absent>";
    store.GetStringValue(key, value);
    return value;
  }
  static long Long(T_Storage& store, const char* key) {
    long value = -1;
    store.GetLongValue(key, value);
    return value;
  }
};

TEST_F(ProxyStore, WritesTheExactKeys) {
  UseHttpsProxy("secure.example.com", 8443);
  AddItem("secure.example.com", 8443, kSecProtocolTypeHTTPSProxy, "alice", "s3cret");
  T_Storage store;
  RetrieveSystemProxySetting(&store, "https://www.example.com/");
  EXPECT_EQ(String(store, "JepWFKey_ProxyHost"), "secure.example.com");
  EXPECT_EQ(Long(store, "JepWFKey_ProxyPort"), 8443);
  EXPECT_EQ(String(store, "JepWFKey_ProxyUserName"), "alice");
  EXPECT_EQ(String(store, "JepWFKey_ProxyPassword"), "s3cret");
  for (const std::string& record : LogRecords()) {
    EXPECT_EQ(record.find("s3cret"), std::string::npos) << record;
  }
}

TEST_F(ProxyStore, UserSettingsSwitch) {
  UseHttpsProxy("secure.example.com", 8443);
  struct Case {
    std::optional<long> useUserSetting;
    bool asked;
  };
  for (Case c : {Case{1, false}, Case{0, true}, Case{std::nullopt, true}, Case{2, true}}) {
    T_Storage store;
    if (c.useUserSetting) store.SetLongValue("JepWFKey_UseUserProxySetting", *c.useUserSetting);
    store.SetStringValue("JepWFKey_ProxyHost", "user.example");
    RetrieveSystemProxySetting(&store, "https://www.example.com/");
    EXPECT_EQ(String(store, "JepWFKey_ProxyHost"), c.asked ? "secure.example.com" : "user.example")
        << c.useUserSetting.value_or(-1);
  }
}

TEST_F(ProxyStore, CredentialsNeverStayWithAnotherProxy) {
  T_Storage store;
  store.SetStringValue("JepWFKey_ProxyUserName", "old-user");
  store.SetStringValue("JepWFKey_ProxyPassword", "old-password");
  UseHttpsProxy("new.example.com", 3128);
  RetrieveSystemProxySetting(&store, "https://www.example.com/");
  EXPECT_EQ(String(store, "JepWFKey_ProxyHost"), "new.example.com");
  EXPECT_EQ(Long(store, "JepWFKey_ProxyPort"), 3128);
  EXPECT_EQ(String(store, "JepWFKey_ProxyUserName"), "<absent>");
  EXPECT_EQ(String(store, "JepWFKey_ProxyPassword"), "<absent>");
}

TEST_F(ProxyStore, NoProxyChangesNothing) {
  UseSettings({});
  T_Storage store;
  store.SetStringValue("JepWFKey_ProxyHost", "kept.example");
  store.SetLongValue("JepWFKey_ProxyPort", 1);
  store.SetStringValue("JepWFKey_ProxyUserName", "kept-user");
  RetrieveSystemProxySetting(&store, "https://www.example.com/");
  EXPECT_EQ(String(store, "JepWFKey_ProxyHost"), "kept.example");
  EXPECT_EQ(Long(store, "JepWFKey_ProxyPort"), 1);
  EXPECT_EQ(String(store, "JepWFKey_ProxyUserName"), "kept-user");
  RetrieveSystemProxySetting(nullptr, "https://www.example.com/");
  RetrieveSystemProxySetting(&store, nullptr);
  EXPECT_EQ(String(store, "JepWFKey_ProxyHost"), "kept.example");
}

}  // namespace
}  // namespace velto::jep
