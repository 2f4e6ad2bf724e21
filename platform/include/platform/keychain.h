// Keychain internet passwords: a search by attributes (server, port, protocol) that yields
// items, and from an item its account and password. The passwords live in the Secret Service
// (items with the attributes "server", "port" (decimal), "protocol" (the four characters of
// the protocol code, such as "htsx") and "user" (the account)); tests use a store in memory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cf_base.h"

namespace velto::platform {
class KeychainSearchObject;
class KeychainItemObject;
}  // namespace velto::platform
using SecKeychainSearchRef = velto::platform::KeychainSearchObject*;
using SecKeychainItemRef = velto::platform::KeychainItemObject*;
using SecItemClass = FourCharCode;
using SecKeychainAttrType = FourCharCode;
using SecProtocolType = FourCharCode;

enum : SecItemClass { kSecInternetPasswordItemClass = FourCC("inet") };
enum : SecKeychainAttrType {
  kSecServerItemAttr = FourCC("srvr"),
  kSecPortItemAttr = FourCC("port"),
  kSecProtocolItemAttr = FourCC("ptcl"),
  kSecAccountItemAttr = FourCC("acct"),
};
enum : SecProtocolType { kSecProtocolTypeHTTPSProxy = FourCC("htsx") };
enum : OSStatus {
  errSecItemNotFound = -25300,
  errSecNoSuchAttr = -25303,
  errSecNotAvailable = -25291,
};
enum : UInt32 { CSSM_DB_ATTRIBUTE_FORMAT_STRING = 0, CSSM_DB_ATTRIBUTE_FORMAT_UINT32 = 2 };

struct SecKeychainAttribute {
  SecKeychainAttrType tag;
  UInt32 length;
  void* data;
};

struct SecKeychainAttributeList {
  UInt32 count;
  SecKeychainAttribute* attr;
};

struct SecKeychainAttributeInfo {
  UInt32 count;
  UInt32* tag;
  UInt32* format;
};

// Searches the default keychains (keychainOrArray null). Server and account attributes are
// bytes; port and protocol are 32-bit values. errSecNotAvailable when no keychain can be
// reached. The search and the items it yields are released with CFRelease.
OSStatus SecKeychainSearchCreateFromAttributes(CFTypeRef keychainOrArray, SecItemClass itemClass,
                                               const SecKeychainAttributeList* attrList,
                                               SecKeychainSearchRef* searchRef);
// The next item, or errSecItemNotFound after the last.
OSStatus SecKeychainSearchCopyNext(SecKeychainSearchRef searchRef, SecKeychainItemRef* itemRef);
// The attributes named by `info` (new list) and the password (new buffer); both are freed with
// SecKeychainItemFreeAttributesAndData, which also wipes the password.
OSStatus SecKeychainItemCopyAttributesAndData(SecKeychainItemRef itemRef,
                                              SecKeychainAttributeInfo* info,
                                              SecItemClass* itemClass,
                                              SecKeychainAttributeList** attrList, UInt32* length,
                                              void** outData);
OSStatus SecKeychainItemFreeAttributesAndData(SecKeychainAttributeList* attrList, void* data);

namespace velto::platform {

// One stored internet password. The password is wiped when the item goes.
struct InternetPassword {
  std::string server;
  UInt32 port = 0;
  SecProtocolType protocol = 0;
  std::string account;
  std::string password;
  InternetPassword() = default;
  InternetPassword(const InternetPassword&) = default;
  InternetPassword& operator=(const InternetPassword&) = default;
  ~InternetPassword();
};

struct InternetPasswordQuery {
  std::optional<std::string> server;
  std::optional<UInt32> port;
  std::optional<SecProtocolType> protocol;
};

class KeychainStore {
 public:
  virtual ~KeychainStore() = default;
  // False when the store cannot be searched at all.
  virtual bool Search(const InternetPasswordQuery& query, std::vector<InternetPassword>& found) = 0;
};

// The Secret Service of the user's session bus.
std::unique_ptr<KeychainStore> MakeSecretServiceKeychain();

namespace testing {

class MemoryKeychain : public KeychainStore {
 public:
  void Add(InternetPassword item) { items_.push_back(std::move(item)); }
  // When unavailable, every search fails as if no keychain could be reached.
  void SetAvailable(bool available) { available_ = available; }
  bool Search(const InternetPasswordQuery& query, std::vector<InternetPassword>& found) override;

 private:
  std::vector<InternetPassword> items_;
  bool available_ = true;
};

// The store the keychain calls use (not owned; null restores the Secret Service).
void SetKeychainStore(KeychainStore* store);

}  // namespace testing

}  // namespace velto::platform
