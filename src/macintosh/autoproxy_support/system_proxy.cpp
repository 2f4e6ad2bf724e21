#include "autoproxy_support/system_proxy.h"

#include <cstring>
#include <optional>
#include <string>

#include "autoproxy_support/auto_proxy_answer.h"
#include "autoproxy_support/auto_proxy_mac.h"
#include "autoproxy_support/cf_text.h"
#include "generic/jep_logger.h"
#include "platform/cf_dictionary.h"
#include "platform/cf_number.h"
#include "platform/keychain.h"
#include "platform/proxy_settings.h"

namespace velto::jep {

namespace {

constexpr const char kTag[] = "JEP";
constexpr const char kRequired[] = "__req_";
constexpr const char kInformation[] = "_info_";

void LogFailure(const char* function, int line) {
  JEP_Logger_Log("%s: %s: (func: %s, line: %d)\n", kTag, kRequired, function, line);
}

// A value of another type than asked for counts as absent.
std::optional<int> IntValue(CFDictionaryRef settings, CFStringRef key) {
  CFTypeRef value = CFDictionaryGetValue(settings, key);
  if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID()) return std::nullopt;
  int number = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberIntType, &number);
  return number;
}

CFStringRef StringValue(CFDictionaryRef settings, CFStringRef key) {
  CFTypeRef value = CFDictionaryGetValue(settings, key);
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) return nullptr;
  return static_cast<CFStringRef>(value);
}

bool ReadHttpsProxy(CFDictionaryRef settings, char* host, std::size_t hostSize, long* port) {
  std::optional<int> enabled = IntValue(settings, kSCPropNetProxiesHTTPSEnable);
  if (!enabled || *enabled == 0) return false;
  CFStringRef name = StringValue(settings, kSCPropNetProxiesHTTPSProxy);
  if (name == nullptr || CFStringGetLength(name) == 0) return false;
  if (!CFStringGetCString(name, host, static_cast<CFIndex>(hostSize), kCFStringEncodingASCII)) {
    return false;
  }
  // Blanks and control characters make no host name (and would break the log record).
  for (const char* c = host; *c != '\0'; ++c) {
    if (*c <= ' ' || *c == 0x7F) return false;
  }
  std::optional<int> number = IntValue(settings, kSCPropNetProxiesHTTPSPort);
  if (!number || *number < 1 || *number > 65535) return false;
  *port = *number;
  return true;
}

class Wiper {
 public:
  Wiper(void* data, std::size_t size) : data_(data), size_(size) {}
  ~Wiper() { explicit_bzero(data_, size_); }

 private:
  void* data_;
  std::size_t size_;
};

}  // namespace

bool HandleAutoProxy(CFStringRef scriptURL, const char* targetURL, char* host, std::size_t hostSize,
                     long* port) {
  static const char kFunction[] = "HandleAutoProxy";
  if (scriptURL == nullptr || targetURL == nullptr || host == nullptr || port == nullptr ||
      hostSize == 0) {
    LogFailure(kFunction, __LINE__);
    return false;
  }
  CFStringRef target = CreateStringFromMacRoman(targetURL);
  if (target == nullptr) {
    LogFailure(kFunction, __LINE__);
    return false;
  }
  CFStringRef answer = GetAutoProxyInfo(scriptURL, target);
  CFRelease(target);
  if (answer == nullptr) {
    LogFailure(kFunction, __LINE__);
    return false;
  }
  std::optional<std::string> text = CopyUTF8(answer);
  CFRelease(answer);
  if (!text) {
    LogFailure(kFunction, __LINE__);
    return false;
  }
  switch (ParseAutoProxyAnswer(text->data(), text->size(), host, hostSize, port)) {
    case AutoProxyAnswer::kProxy:
      return true;
    case AutoProxyAnswer::kNoProxy:
      return false;
    case AutoProxyAnswer::kInvalid:
      break;
  }
  LogFailure(kFunction, __LINE__);
  return false;
}

bool GetSysProxyInfo(char* host, std::size_t hostSize, long* port, const char* targetURL) {
  static const char kFunction[] = "GetSysProxyInfo";
  bool found = false;
  bool failed = false;
  int failedLine = 0;
  if (host == nullptr || hostSize == 0) {
    failed = true;
    failedLine = __LINE__;
  } else if (targetURL == nullptr) {
    failed = true;
    failedLine = __LINE__;
  } else if (port == nullptr) {
    failed = true;
    failedLine = __LINE__;
  }
  CFDictionaryRef settings = nullptr;
  if (!failed) {
    settings = SCDynamicStoreCopyProxies(nullptr);
    if (settings == nullptr) {
      failed = true;
      failedLine = __LINE__;
    }
  }
  if (!failed) {
    std::optional<int> autoConfig = IntValue(settings, kSCPropNetProxiesProxyAutoConfigEnable);
    if (autoConfig && *autoConfig != 0) {
      CFStringRef scriptURL = StringValue(settings, kSCPropNetProxiesProxyAutoConfigURLString);
      if (scriptURL != nullptr) {
        found = HandleAutoProxy(scriptURL, targetURL, host, hostSize, port);
      } else {
        failed = true;
        failedLine = __LINE__;
      }
    } else {
      found = ReadHttpsProxy(settings, host, hostSize, port);
    }
    CFRelease(settings);
  }
  if (found) {
    JEP_Logger_Log("%s: %s: GetSysProxyInfo: proxy found = %s:%ld\n", kTag, kInformation, host,
                   *port);
    return true;
  }
  if (failed) LogFailure(kFunction, failedLine);
  if (host != nullptr && hostSize > 0) host[0] = '\0';
  if (port != nullptr) *port = 0;
  JEP_Logger_Log(
      "%s: %s: GetSysProxyInfo: no proxy information detected - assume not using proxy...\n", kTag,
      kInformation);
  return false;
}

bool GetProxyAuthFromKeyChain(const char* host, long port, char* user, char* password) {
  if (user == nullptr || password == nullptr) return false;
  std::memset(user, 0, kProxyTextBufferSize);
  std::memset(password, 0, kProxyTextBufferSize);
  if (host == nullptr || port < 0 || port > 65535) return false;

  UInt32 portValue = static_cast<UInt32>(port);
  SecProtocolType protocol = kSecProtocolTypeHTTPSProxy;
  SecKeychainAttribute attributes[] = {
      {kSecServerItemAttr, static_cast<UInt32>(std::strlen(host)), const_cast<char*>(host)},
      {kSecPortItemAttr, sizeof(portValue), &portValue},
      {kSecProtocolItemAttr, sizeof(protocol), &protocol},
  };
  SecKeychainAttributeList query = {sizeof(attributes) / sizeof(attributes[0]), attributes};
  SecKeychainSearchRef search = nullptr;
  if (SecKeychainSearchCreateFromAttributes(nullptr, kSecInternetPasswordItemClass, &query,
                                            &search) != noErr) {
    return false;
  }
  bool found = false;
  SecKeychainItemRef item = nullptr;
  while (!found && SecKeychainSearchCopyNext(search, &item) == noErr) {
    UInt32 tags[] = {kSecAccountItemAttr};
    UInt32 formats[] = {CSSM_DB_ATTRIBUTE_FORMAT_STRING};
    SecKeychainAttributeInfo info = {1, tags, formats};
    SecKeychainAttributeList* read = nullptr;
    UInt32 length = 0;
    void* data = nullptr;
    if (SecKeychainItemCopyAttributesAndData(item, &info, nullptr, &read, &length, &data) ==
            noErr &&
        data != nullptr) {
      std::size_t passwordBytes = std::min<std::size_t>(length, kProxyTextBufferSize - 1);
      std::memcpy(password, data, passwordBytes);
      password[passwordBytes] = '\0';
      if (read != nullptr && read->count > 0 && read->attr[0].data != nullptr) {
        std::size_t accountBytes =
            std::min<std::size_t>(read->attr[0].length, kProxyTextBufferSize - 1);
        std::memcpy(user, read->attr[0].data, accountBytes);
        user[accountBytes] = '\0';
      }
      found = true;
    }
    SecKeychainItemFreeAttributesAndData(read, data);
    CFRelease(item);
    item = nullptr;
  }
  CFRelease(search);
  return found;
}

void RetrieveSystemProxySetting(T_StorageInterface* storage, const char* targetURL) {
  if (storage == nullptr) return;
  long useUserSetting = 0;
  if (storage->GetLongValue(kJepWFKeyUseUserProxySetting, useUserSetting) && useUserSetting == 1) {
    return;
  }
  char host[kProxyTextBufferSize] = {};
  long port = 0;
  if (!GetSysProxyInfo(host, sizeof(host), &port, targetURL)) return;
  storage->SetStringValue(kJepWFKeyProxyHost, host);
  storage->SetLongValue(kJepWFKeyProxyPort, port);

  char user[kProxyTextBufferSize];
  char password[kProxyTextBufferSize];
  Wiper wipeUser(user, sizeof(user));
  Wiper wipePassword(password, sizeof(password));
  if (GetProxyAuthFromKeyChain(host, port, user, password)) {
    std::string account(user);
    std::string secret(password);
    storage->SetStringValue(kJepWFKeyProxyUserName, account);
    storage->SetStringValue(kJepWFKeyProxyPassword, secret);
    explicit_bzero(secret.data(), secret.size());
  } else {
    storage->RemoveValue(kJepWFKeyProxyUserName, kValueTypeString);
    storage->RemoveValue(kJepWFKeyProxyPassword, kValueTypeString);
  }
}

}  // namespace velto::jep
