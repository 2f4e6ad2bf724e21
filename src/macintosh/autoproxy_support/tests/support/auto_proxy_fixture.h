// Shared set-up of the proxy discovery tests: a fake resolver (no name leaves the machine), an
// in-memory keychain, replaceable proxy settings, a private log file, short limits.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cf_dictionary.h"
#include "platform/cf_string.h"
#include "platform/keychain.h"

namespace velto::jep::testing {

// A settings value of any CF type, for building dictionaries with wrong-typed entries.
struct SettingValue {
  enum Kind { kNumber, kString, kDouble } kind;
  long number = 0;
  std::string text;
  double real = 0;
  static SettingValue Number(long n) { return {kNumber, n, {}, 0}; }
  static SettingValue Text(std::string s) { return {kString, 0, std::move(s), 0}; }
  static SettingValue Real(double d) { return {kDouble, 0, {}, d}; }
};

using Settings = std::map<CFStringRef, SettingValue>;

// A new dictionary holding the settings.
CFDictionaryRef MakeSettings(const Settings& settings);

class AutoProxyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The system's settings from now on (a new dictionary per call).
  void UseSettings(const Settings& settings);
  // The settings source answers null.
  void UseNoSettings();
  // Auto-configuration enabled with this script address.
  void UseScriptAt(const std::string& url);

  // The log records written so far, each without its time and process prefix.
  std::vector<std::string> LogRecords() const;
  void ClearLog();

  velto::platform::testing::MemoryKeychain keychain;
  std::map<std::string, std::string> hosts;  // what the fake resolver knows

 private:
  std::string logPath_;
};

}  // namespace velto::jep::testing
