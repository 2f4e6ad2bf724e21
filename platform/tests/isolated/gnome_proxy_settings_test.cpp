// The GNOME desktop's proxy settings, written through an in-memory settings backend. Its own
// process: the backend is chosen once, when settings are first used.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/proxy_settings.h"

namespace velto::platform {
namespace {

// Holds one settings object for the proxy schema and one for its https child. The tests write
// through these and read back through the platform's own functions. Both stay null when SetUp
// skips, and TearDown still runs then, so it checks each one.
class GnomeProxySettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the first g_settings_new; it also keeps the writes below out of the
    // account's stored desktop settings.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // An inherited proxy variable could add HTTPS entries to the dictionary, which the second test
    // first expects without them.
    unsetenv("https_proxy");
    unsetenv("HTTPS_PROXY");
    // g_settings_new ends the process when its schema is not installed, so the schema is looked up
    // first. The default source itself can be null.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source != nullptr ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE)
                          : nullptr;
    if (schema == nullptr) GTEST_SKIP() << "the GNOME proxy schema is not installed";
    g_settings_schema_unref(schema);
    proxy = g_settings_new("org.gnome.system.proxy");
    https = g_settings_new("org.gnome.system.proxy.https");
  }
  void TearDown() override {
    if (https != nullptr) g_object_unref(https);
    if (proxy != nullptr) g_object_unref(proxy);
  }

  GSettings* proxy = nullptr;
  GSettings* https = nullptr;
};

TEST_F(GnomeProxySettings, ModesMapToTheSystemKeys) {
  g_settings_set_string(proxy, "mode", "manual");
  g_settings_set_string(https, "host", "gnome-proxy.example");
  g_settings_set_int(https, "port", 3130);
  UserProxySettings manual;
  ASSERT_TRUE(ReadGnomeProxySettings(manual));
  EXPECT_TRUE(manual.httpsEnable);
  EXPECT_EQ(manual.httpsHost, "gnome-proxy.example");
  EXPECT_EQ(manual.httpsPort, 3130);
  EXPECT_FALSE(manual.autoConfigEnable);

  // A stored port of 0 reads back as no port, while the read itself still succeeds.
  g_settings_set_int(https, "port", 0);
  UserProxySettings noPort;
  ASSERT_TRUE(ReadGnomeProxySettings(noPort));
  EXPECT_FALSE(noPort.httpsPort);

  // The https host written above is still stored, so this also shows that the mode decides what is
  // reported.
  g_settings_set_string(proxy, "mode", "auto");
  g_settings_set_string(proxy, "autoconfig-url", "http://127.0.0.1:9/proxy.pac");
  UserProxySettings automatic;
  ASSERT_TRUE(ReadGnomeProxySettings(automatic));
  EXPECT_TRUE(automatic.autoConfigEnable);
  EXPECT_EQ(automatic.autoConfigURL, "http://127.0.0.1:9/proxy.pac");
  EXPECT_FALSE(automatic.httpsEnable);

  g_settings_set_string(proxy, "mode", "none");
  UserProxySettings none;
  // Mode "none" is still a successful read: it returns true with both kinds of proxy off.
  ASSERT_TRUE(ReadGnomeProxySettings(none));
  EXPECT_FALSE(none.autoConfigEnable || none.httpsEnable);
}

TEST_F(GnomeProxySettings, DictionaryCarriesTheDesktopSettings) {
  g_settings_set_string(proxy, "mode", "auto");
  g_settings_set_string(proxy, "autoconfig-url", "http://127.0.0.1:9/wpad.dat");
  CFDictionaryRef settings = SCDynamicStoreCopyProxies(nullptr);
  ASSERT_NE(settings, nullptr);
  int enabled = 0;
  auto number = static_cast<CFNumberRef>(
      CFDictionaryGetValue(settings, kSCPropNetProxiesProxyAutoConfigEnable));
  ASSERT_NE(number, nullptr);
  CFNumberGetValue(number, kCFNumberIntType, &enabled);
  EXPECT_EQ(enabled, 1);
  // Like the number above, this is borrowed from the dictionary: it is not released here and must
  // not be used after the dictionary is.
  auto url = static_cast<CFStringRef>(
      CFDictionaryGetValue(settings, kSCPropNetProxiesProxyAutoConfigURLString));
  ASSERT_NE(url, nullptr);
  char text[64];
  ASSERT_TRUE(CFStringGetCString(url, text, sizeof(text), kCFStringEncodingUTF8));
  EXPECT_STREQ(text, "http://127.0.0.1:9/wpad.dat");
  EXPECT_FALSE(CFDictionaryContainsKey(settings, kSCPropNetProxiesHTTPSEnable));
  CFRelease(settings);

  // A proxy the environment names wins for the HTTPS entries.
  setenv("https_proxy", "http://env.example:8888", 1);
  // The environment is read again on this call, and the automatic configuration entries stay
  // beside the HTTPS ones.
  settings = SCDynamicStoreCopyProxies(nullptr);
  EXPECT_TRUE(CFDictionaryContainsKey(settings, kSCPropNetProxiesHTTPSProxy));
  EXPECT_TRUE(CFDictionaryContainsKey(settings, kSCPropNetProxiesProxyAutoConfigEnable));
  CFRelease(settings);
  unsetenv("https_proxy");
}

}  // namespace
}  // namespace velto::platform
