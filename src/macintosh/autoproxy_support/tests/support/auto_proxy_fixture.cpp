#include "support/auto_proxy_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "autoproxy_support/auto_proxy_limits.h"
#include "generic/jep_logger.h"
#include "generic/testing/jep_logger_testing.h"
#include "platform/cf_number.h"
#include "platform/cf_string.h"
#include "platform/host_lookup.h"
#include "platform/proxy_settings.h"
#include "platform/system_log.h"

namespace velto::jep::testing {

CFDictionaryRef MakeSettings(const Settings& settings) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const auto& [key, value] : settings) {
    CFTypeRef object = nullptr;
    switch (value.kind) {
      case SettingValue::kNumber:
        object = CFNumberCreate(nullptr, kCFNumberLongType, &value.number);
        break;
      case SettingValue::kDouble:
        object = CFNumberCreate(nullptr, kCFNumberDoubleType, &value.real);
        break;
      case SettingValue::kString:
        object = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(value.text.data()),
                                         static_cast<CFIndex>(value.text.size()),
                                         kCFStringEncodingUTF8, false);
        break;
    }
    CFDictionarySetValue(dictionary, key, object);
    CFRelease(object);
  }
  return dictionary;
}

void AutoProxyTest::SetUp() {
  velto::platform::testing::SetHostResolver(
      [this](const std::string& name) -> std::optional<std::string> {
        auto found = hosts.find(name);
        if (found == hosts.end()) return std::nullopt;
        return found->second;
      });
  velto::platform::testing::SetCurrentHostAddress("192.0.2.10");
  velto::platform::testing::SetKeychainStore(&keychain);
  velto::platform::testing::ClearSystemLog();
  UseSettings({});
  AutoProxyLimits limits;
  limits.waitSeconds = 10;
  limits.scriptCpuSeconds = 2;
  limits.scriptMemoryBytes = 32u << 20;
  SetAutoProxyLimits(limits);

  char path[] = "/tmp/velto-autoproxy-log-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  logPath_ = path;
  velto::jep::testing::SetLogPath(logPath_.c_str());
  JEP_Logger_Start();
}

void AutoProxyTest::TearDown() {
  velto::jep::testing::ResetLogger();
  std::remove(logPath_.c_str());
  ResetAutoProxyLimits();
  velto::platform::testing::SetProxySettingsSource(nullptr);
  velto::platform::testing::SetKeychainStore(nullptr);
  velto::platform::testing::ResetHostLookup();
  velto::platform::testing::ClearSystemLog();
}

void AutoProxyTest::UseSettings(const Settings& settings) {
  velto::platform::testing::SetProxySettingsSource([settings] { return MakeSettings(settings); });
}

void AutoProxyTest::UseNoSettings() {
  velto::platform::testing::SetProxySettingsSource([] { return CFDictionaryRef(nullptr); });
}

void AutoProxyTest::UseScriptAt(const std::string& url) {
  UseSettings({{kSCPropNetProxiesProxyAutoConfigEnable, SettingValue::Number(1)},
               {kSCPropNetProxiesProxyAutoConfigURLString, SettingValue::Text(url)}});
}

std::vector<std::string> AutoProxyTest::LogRecords() const {
  std::ifstream file(logPath_);
  std::vector<std::string> records;
  std::string line;
  while (std::getline(file, line)) {
    // "<date> <time> [<pid>] <text>"
    std::size_t close = line.find("] ");
    records.push_back(close == std::string::npos ? line : line.substr(close + 2));
  }
  return records;
}

void AutoProxyTest::ClearLog() {
  velto::jep::testing::ResetLogger();
  std::ofstream(logPath_, std::ios::trunc).close();
  velto::jep::testing::SetLogPath(logPath_.c_str());
  JEP_Logger_Start();
}

}  // namespace velto::jep::testing
