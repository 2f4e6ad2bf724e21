// Reads a proxy password that tools/with-session-keyring stored in a real Secret Service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "autoproxy_support/system_proxy.h"

namespace velto::jep {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class SecretServiceKeychain : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Environment("DBUS_SESSION_BUS_ADDRESS").empty()) {
      GTEST_SKIP() << "no D-Bus session bus: the Secret Service cannot be reached "
                      "(run the tests through tools/with-session-keyring)";
    }
    server = Environment("VELTO_KEYCHAIN_TEST_SERVER");
    if (server.empty()) {
      GTEST_SKIP() << "no test password stored in the session's keyring "
                      "(run the tests through tools/with-session-keyring)";
    }
    port = std::strtol(Environment("VELTO_KEYCHAIN_TEST_PORT").c_str(), nullptr, 10);
  }

  std::string server;
  long port = 0;
};

TEST_F(SecretServiceKeychain, FindsTheStoredProxyPassword) {
  char user[kProxyTextBufferSize];
  char password[kProxyTextBufferSize];
  ASSERT_TRUE(GetProxyAuthFromKeyChain(server.c_str(), port, user, password));
  EXPECT_EQ(std::string(user), Environment("VELTO_KEYCHAIN_TEST_USER"));
  EXPECT_EQ(std::string(password), Environment("VELTO_KEYCHAIN_TEST_PASSWORD"));
}

TEST_F(SecretServiceKeychain, OtherPortsAndServersHaveNone) {
  char user[kProxyTextBufferSize];
  char password[kProxyTextBufferSize];
  EXPECT_FALSE(GetProxyAuthFromKeyChain(server.c_str(), port + 1, user, password));
  EXPECT_FALSE(GetProxyAuthFromKeyChain(("other." + server).c_str(), port, user, password));
  EXPECT_STREQ(password, "");
}

}  // namespace
}  // namespace velto::jep
