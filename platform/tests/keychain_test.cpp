/*
 * Exercises the keychain search and read calls against an in-memory store holding one HTTPS proxy
 * password. The fixture installs that store before each test and removes it afterwards. A search
 * narrows by server, port and protocol, then yields an item, from which the account, port and
 * password are copied out. The search, the item and the copied data are each released separately.
 */
#include "platform/keychain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using velto::platform::InternetPassword;
using velto::platform::testing::MemoryKeychain;

class Keychain : public ::testing::Test {
 protected:
  void SetUp() override {
    InternetPassword item;
    item.server = "proxy.example.com";
    item.port = 8443;
    item.protocol = kSecProtocolTypeHTTPSProxy;
    item.account = "alice";
    // The explicit length keeps the embedded zero: 2 + 1 + 9 = 12 bytes. Without it the password
    // would end at "pw".
    item.password = std::string("pw\0with zero", 12);
    store.Add(item);
    velto::platform::testing::SetKeychainStore(&store);
  }
  // The installed pointer refers to a member of this fixture, so it is cleared before the fixture
  // is destroyed.
  void TearDown() override { velto::platform::testing::SetKeychainStore(nullptr); }

  // The attribute list points at this function's parameters and locals, so it is valid only during
  // the create call. A search that kept these pointers would read dead memory in
  // SecKeychainSearchCopyNext.
  OSStatus Search(const char* server, UInt32 port, SecKeychainSearchRef* search) {
    SecProtocolType protocol = kSecProtocolTypeHTTPSProxy;
    SecKeychainAttribute attributes[] = {
        {kSecServerItemAttr, static_cast<UInt32>(std::strlen(server)), const_cast<char*>(server)},
        {kSecPortItemAttr, sizeof(port), &port},
        {kSecProtocolItemAttr, sizeof(protocol), &protocol},
    };
    SecKeychainAttributeList list = {3, attributes};
    return SecKeychainSearchCreateFromAttributes(nullptr, kSecInternetPasswordItemClass, &list,
                                                 search);
  }

  MemoryKeychain store;
};

TEST_F(Keychain, SearchYieldsItemsWithAccountAndPassword) {
  SecKeychainSearchRef search = nullptr;
  ASSERT_EQ(Search("proxy.example.com", 8443, &search), noErr);
  SecKeychainItemRef item = nullptr;
  ASSERT_EQ(SecKeychainSearchCopyNext(search, &item), noErr);
  // Tags and formats are parallel arrays, and the results come back in the same order: account at
  // index 0, port at index 1.
  UInt32 tags[] = {kSecAccountItemAttr, kSecPortItemAttr};
  UInt32 formats[] = {CSSM_DB_ATTRIBUTE_FORMAT_STRING, CSSM_DB_ATTRIBUTE_FORMAT_UINT32};
  SecKeychainAttributeInfo info = {2, tags, formats};
  SecKeychainAttributeList* attributes = nullptr;
  UInt32 length = 0;
  void* data = nullptr;
  ASSERT_EQ(SecKeychainItemCopyAttributesAndData(item, &info, nullptr, &attributes, &length, &data),
            noErr);
  ASSERT_EQ(attributes->count, 2u);
  EXPECT_EQ(std::string(static_cast<char*>(attributes->attr[0].data), attributes->attr[0].length),
            "alice");
  UInt32 port = 0;
  std::memcpy(&port, attributes->attr[1].data, sizeof(port));
  EXPECT_EQ(port, 8443u);
  EXPECT_EQ(std::string(static_cast<char*>(data), length), std::string("pw\0with zero", 12));
  EXPECT_EQ(SecKeychainItemFreeAttributesAndData(attributes, data), noErr);
  CFRelease(item);
  // The store has one item, so the second step ends the search and sets the stale, already
  // released reference to null.
  EXPECT_EQ(SecKeychainSearchCopyNext(search, &item), errSecItemNotFound);
  EXPECT_EQ(item, nullptr);
  CFRelease(search);
}

TEST_F(Keychain, BadRequestsAndUnreachableStores) {
  SecKeychainSearchRef search = nullptr;
  // Creating a search that matches nothing succeeds; the first step reports the absence.
  ASSERT_EQ(Search("proxy.example.com", 3128, &search), noErr);
  SecKeychainItemRef item = nullptr;
  EXPECT_EQ(SecKeychainSearchCopyNext(search, &item), errSecItemNotFound);
  CFRelease(search);

  // A port attribute of 2 bytes is refused, since a port is passed as a 4-byte UInt32.
  SecKeychainAttribute shortPort = {kSecPortItemAttr, 2, nullptr};
  SecKeychainAttributeList list = {1, &shortPort};
  EXPECT_EQ(
      SecKeychainSearchCreateFromAttributes(nullptr, kSecInternetPasswordItemClass, &list, &search),
      paramErr);
  EXPECT_EQ(SecKeychainSearchCreateFromAttributes(nullptr, FourCC("genp"), nullptr, &search),
            paramErr);
  EXPECT_EQ(SecKeychainSearchCopyNext(nullptr, &item), paramErr);
  EXPECT_EQ(
      SecKeychainItemCopyAttributesAndData(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      paramErr);

  // An unavailable store already fails when the search is created, and the output is null.
  store.SetAvailable(false);
  EXPECT_EQ(Search("proxy.example.com", 8443, &search), errSecNotAvailable);
  EXPECT_EQ(search, nullptr);
}

}  // namespace
