// The proxy the user's system is set to use for a target URL, its credentials from the
// keychain, and an adapter that leaves both in a typed store.
#pragma once

#include <cstddef>

#include "generic/storage_interface.h"
#include "platform/cf_string.h"

namespace velto::jep {

inline constexpr const char kJepWFKeyUseUserProxySetting[] = "JepWFKey_UseUserProxySetting";
inline constexpr const char kJepWFKeyProxyHost[] = "JepWFKey_ProxyHost";
inline constexpr const char kJepWFKeyProxyPort[] = "JepWFKey_ProxyPort";
inline constexpr const char kJepWFKeyProxyUserName[] = "JepWFKey_ProxyUserName";
inline constexpr const char kJepWFKeyProxyPassword[] = "JepWFKey_ProxyPassword";

// Size of the host, account and password buffers.
inline constexpr std::size_t kProxyTextBufferSize = 256;

// True with `host` (zero-terminated, within hostSize) and `port` set to the proxy for
// targetURL: from the auto-configuration script when auto-configuration is enabled (its answer
// decides, with no fallback), else from the HTTPS proxy settings. False when no proxy applies or
// on any failure, with `host` empty and `port` 0 (each when not null).
bool GetSysProxyInfo(char* host, std::size_t hostSize, long* port, const char* targetURL);

// Runs the script at scriptURL for targetURL (Mac OS Roman text) and reads its first answer:
// true for "PROXY host:port", false for DIRECT, any other kind, or a failure.
bool HandleAutoProxy(CFStringRef scriptURL, const char* targetURL, char* host, std::size_t hostSize,
                     long* port);

// The account and password of the first keychain item for the HTTPS proxy at host and port.
// `user` and `password` are buffers of kProxyTextBufferSize bytes, zero-filled first; each gets
// at most 255 bytes and a terminator.
bool GetProxyAuthFromKeyChain(const char* host, long port, char* user, char* password);

// Unless the store's "JepWFKey_UseUserProxySetting" is 1, stores the proxy found for targetURL
// under "JepWFKey_ProxyHost" and "JepWFKey_ProxyPort", and its credentials under
// "JepWFKey_ProxyUserName" and "JepWFKey_ProxyPassword"; when the proxy has none, earlier
// credentials are removed, so that they never stay paired with another proxy. When no proxy is
// found nothing is changed.
void RetrieveSystemProxySetting(T_StorageInterface* storage, const char* targetURL);

}  // namespace velto::jep
