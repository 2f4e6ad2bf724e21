/*
 * Builds the proxy dictionary that SCDynamicStoreCopyProxies returns. The desktop's settings are
 * read first, then a proxy named in the environment replaces their HTTPS part, and the merged
 * result is turned into CF keys and values. A source set for testing bypasses all of this.
 */
#include "platform/proxy_settings.h"

#include <cctype>
#include <cstdlib>

#include "../corefoundation/cf_string_object.h"

const CFStringRef kSCPropNetProxiesProxyAutoConfigEnable = CFSTR("ProxyAutoConfigEnable");
const CFStringRef kSCPropNetProxiesProxyAutoConfigURLString = CFSTR("ProxyAutoConfigURLString");
const CFStringRef kSCPropNetProxiesHTTPSEnable = CFSTR("HTTPSEnable");
const CFStringRef kSCPropNetProxiesHTTPSProxy = CFSTR("HTTPSProxy");
const CFStringRef kSCPropNetProxiesHTTPSPort = CFSTR("HTTPSPort");

namespace velto::platform {

namespace {

testing::ProxySettingsSource& Source() {
  static testing::ProxySettingsSource source;
  return source;
}

std::optional<int> ParsePort(const std::string& text) {
  // Five digits give at most 99999, so the sum below cannot overflow an int; the range test after
  // the loop rejects what lies above 65535.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

void PutNumber(CFMutableDictionaryRef dictionary, CFStringRef key, int value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &value);
  CFDictionarySetValue(dictionary, key, number);
  // The dictionary's value callbacks retain what is stored, so our own reference is given up here.
  CFRelease(number);
}

void PutString(CFMutableDictionaryRef dictionary, CFStringRef key, const std::string& value) {
  CFStringRef string = MakeStringFromUTF8(value);
  if (string == nullptr) return;  // not UTF-8: left out, as if unset
  CFDictionarySetValue(dictionary, key, string);
  CFRelease(string);
}

}  // namespace

// Accepts a host with optional scheme, user information, port and path. "u:p@box:3128/x" is cut to
// "u:p@box:3128", then to "box:3128", and yields host "box" and port 3128. On false, host may
// already have been overwritten.
bool ParseProxyVariable(const std::string& value, std::string& host, std::optional<int>& port) {
  std::string rest = value;
  std::optional<int> defaultPort;
  std::size_t scheme = rest.find("://");
  if (scheme != std::string::npos) {
    std::string name = rest.substr(0, scheme);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "http") defaultPort = 80;
    if (name == "https") defaultPort = 443;
    // The scheme has to go before the cut at the first slash, which would otherwise hit the
    // slashes of "://".
    rest = rest.substr(scheme + 3);
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' is the one that counts, so a password that contains an '@' does not end up in the
  // host.
  std::size_t at = rest.rfind('@');
  if (at != std::string::npos) rest = rest.substr(at + 1);
  std::string portText;
  bool hasPort = false;
  // An IPv6 address contains colons itself, so it stands in brackets: "[::1]:8080" gives host
  // "::1" and port 8080. After the bracket only a colon may follow.
  if (!rest.empty() && rest.front() == '[') {
    std::size_t close = rest.find(']');
    if (close == std::string::npos) return false;
    host = rest.substr(1, close - 1);
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') return false;
      portText = rest.substr(close + 2);
      hasPort = true;
    }
  } else {
    std::size_t colon = rest.find(':');
    host = rest.substr(0, colon);
    if (colon != std::string::npos) {
      portText = rest.substr(colon + 1);
      hasPort = true;
    }
  }
  if (host.empty()) return false;
  for (char c : host) {
    // Refuses spaces and control characters, line breaks among them. The cast keeps bytes above
    // 127 from counting as negative and being refused too.
    if (static_cast<unsigned char>(c) <= ' ') return false;
  }
  // The scheme's default applies only if no port was written. A written but invalid one, as in
  // "box:99999", leaves the port unset, and the host is still accepted.
  port = hasPort ? ParsePort(portText) : defaultPort;
  return true;
}

bool ReadEnvironmentProxySettings(UserProxySettings& settings) {
  // The lower-case name comes first. An empty variable counts as unset and the next is tried, but
  // a malformed one ends the search with false.
  for (const char* name : {"https_proxy", "HTTPS_PROXY"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string host;
    std::optional<int> port;
    if (!ParseProxyVariable(value, host, port)) return false;
    settings.httpsEnable = true;
    settings.httpsHost = host;
    settings.httpsPort = port;
    return true;
  }
  return false;
}

// Only settings that are on get a key, so a missing enable key means off and the dictionary may be
// empty. The caller must release it.
CFDictionaryRef CreateProxyDictionary(const UserProxySettings& settings) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (settings.autoConfigEnable) {
    PutNumber(dictionary, kSCPropNetProxiesProxyAutoConfigEnable, 1);
    if (!settings.autoConfigURL.empty()) {
      PutString(dictionary, kSCPropNetProxiesProxyAutoConfigURLString, settings.autoConfigURL);
    }
  }
  if (settings.httpsEnable) {
    PutNumber(dictionary, kSCPropNetProxiesHTTPSEnable, 1);
    if (!settings.httpsHost.empty()) {
      PutString(dictionary, kSCPropNetProxiesHTTPSProxy, settings.httpsHost);
    }
    // An unknown port gets no key at all, not a 0.
    if (settings.httpsPort) PutNumber(dictionary, kSCPropNetProxiesHTTPSPort, *settings.httpsPort);
  }
  return dictionary;
}

namespace testing {

void SetProxySettingsSource(ProxySettingsSource source) {
  Source() = std::move(source);
}

}  // namespace testing

}  // namespace velto::platform

CFDictionaryRef SCDynamicStoreCopyProxies(SCDynamicStoreRef) {
  using namespace velto::platform;
  if (Source()) return Source()();
  UserProxySettings settings;
  // The result can be ignored: on false nothing has been written, and settings keeps its initial
  // values.
  ReadGnomeProxySettings(settings);
  // A proxy the environment names is meant for this process and wins over the desktop's.
  UserProxySettings fromEnvironment;
  if (ReadEnvironmentProxySettings(fromEnvironment)) {
    settings.httpsEnable = true;
    settings.httpsHost = fromEnvironment.httpsHost;
    // Copied even when unset, so that the desktop's port is never paired with the environment's
    // host. The automatic configuration fields stay as the desktop set them.
    settings.httpsPort = fromEnvironment.httpsPort;
  }
  return CreateProxyDictionary(settings);
}
