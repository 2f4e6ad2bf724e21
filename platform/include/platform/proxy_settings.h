// The user's network proxy settings as a dictionary under the SystemConfiguration keys: the
// auto-configuration switch and script address, and the secure-web (HTTPS) proxy switch, host
// and port. They come from the environment (https_proxy, then HTTPS_PROXY) and, when the GNOME
// proxy schema is installed, from its settings; tests replace the source.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/cf_base.h"
#include "platform/cf_dictionary.h"
#include "platform/cf_number.h"
#include "platform/cf_string.h"

struct SCDynamicStoreToken;
using SCDynamicStoreRef = SCDynamicStoreToken*;

extern const CFStringRef kSCPropNetProxiesProxyAutoConfigEnable;     // CFNumber
extern const CFStringRef kSCPropNetProxiesProxyAutoConfigURLString;  // CFString
extern const CFStringRef kSCPropNetProxiesHTTPSEnable;               // CFNumber
extern const CFStringRef kSCPropNetProxiesHTTPSProxy;                // CFString
extern const CFStringRef kSCPropNetProxiesHTTPSPort;                 // CFNumber

// A new dictionary the caller releases, or null when no settings can be read. `store` may be
// null (the settings of the current user).
CFDictionaryRef SCDynamicStoreCopyProxies(SCDynamicStoreRef store);

namespace velto::platform {

struct UserProxySettings {
  bool autoConfigEnable = false;
  std::string autoConfigURL;
  bool httpsEnable = false;
  std::string httpsHost;
  std::optional<int> httpsPort;
};

// The GNOME desktop's proxy settings: mode "auto" enables auto-configuration with its URL,
// mode "manual" the HTTPS proxy with its host and port. False when the schema is missing.
bool ReadGnomeProxySettings(UserProxySettings& settings);
// An HTTPS proxy named by the environment ("[scheme://][user[:password]@]host[:port][/]");
// its credentials are never taken. False when neither variable holds a usable host.
bool ReadEnvironmentProxySettings(UserProxySettings& settings);
// The proxy named by one such value; false when it names none.
bool ParseProxyVariable(const std::string& value, std::string& host, std::optional<int>& port);
// The settings as a new dictionary under the SystemConfiguration keys (only what is set).
CFDictionaryRef CreateProxyDictionary(const UserProxySettings& settings);

namespace testing {
// A source returning a new dictionary (or null) in place of the user's settings; an empty
// function restores the user's settings.
using ProxySettingsSource = std::function<CFDictionaryRef()>;
void SetProxySettingsSource(ProxySettingsSource source);
}  // namespace testing

}  // namespace velto::platform
