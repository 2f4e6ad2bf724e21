/*
 * Checks host lookup with its normal resolver first, then with a fake resolver and a fixed own
 * address put in place and taken out again.
 */
#include "platform/host_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

bool IsNumericAddress(const std::string& text) {
  // Sixteen bytes hold an IPv6 address, the longer of the two forms.
  unsigned char buffer[16];
  return inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

TEST(HostLookup, OwnAddressIsAnInterfaceAddress) {
  std::string address = velto::platform::CurrentHostAddress();
  EXPECT_TRUE(IsNumericAddress(address)) << address;
  // Some Linux hosts files map the machine's own name to this loopback address.
  EXPECT_NE(address, "127.0.1.1");
}

TEST(HostLookup, NumericAndLocalNamesResolveWithoutTheNetwork) {
  EXPECT_EQ(velto::platform::HostAddressForName("10.1.2.3"), "10.1.2.3");
  EXPECT_EQ(velto::platform::HostAddressForName("localhost").value_or("").rfind("127.", 0) == 0 ||
                velto::platform::HostAddressForName("localhost") == "::1",
            true);
  EXPECT_FALSE(velto::platform::HostAddressForName(""));
  // The explicit length keeps the embedded NUL, which would otherwise end the string at "a".
  EXPECT_FALSE(velto::platform::HostAddressForName(std::string("a\0b", 3)));
}

TEST(HostLookup, TestsReplaceTheResolver) {
  velto::platform::testing::SetHostResolver(
      [](const std::string& name) -> std::optional<std::string> {
        if (name == "fake.example") return std::string("192.0.2.1");
        return std::nullopt;
      });
  velto::platform::testing::SetCurrentHostAddress("192.0.2.99");
  EXPECT_EQ(velto::platform::HostAddressForName("fake.example"), "192.0.2.1");
  EXPECT_FALSE(velto::platform::HostAddressForName("other.example"));
  EXPECT_EQ(velto::platform::CurrentHostAddress(), "192.0.2.99");
  velto::platform::testing::ResetHostLookup();
  EXPECT_EQ(velto::platform::HostAddressForName("10.9.8.7"), "10.9.8.7");
}

}  // namespace
