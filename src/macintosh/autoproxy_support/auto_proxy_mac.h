// Downloads a proxy auto-configuration script, merges it into the framework's "PACSupport"
// template and evaluates it for one target URL, all inside a nested run of the current run
// loop that is bounded in time.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cf_string.h"
#include "platform/cf_url.h"
#include "platform/url_connection.h"

namespace velto::jep {

// The script's answer for targetURL (a new string the caller releases), or null when the
// download fails or times out, the template is missing, the target URL has no host, or the
// script gives nothing. An invalid script address returns null at once.
CFStringRef GetAutoProxyInfo(CFStringRef scriptURL, CFStringRef targetURL);

// The text of the "PACSupport" template of the framework's own bundle ("VQResources" folder),
// or nothing when it is missing, unreadable or not ASCII.
std::optional<std::string> ReadAutoProxyTemplate();

// The host of an absolute URL ("scheme://[user@]host[:port]/..."), without IPv6 brackets.
std::optional<std::string> HostOfURL(CFStringRef url);

// One question: created, download started, run loop nested, answer read, destroyed.
class AutoProxyMac : public NSURLConnectionDelegate {
 public:
  AutoProxyMac();
  ~AutoProxyMac() override;
  AutoProxyMac(const AutoProxyMac&) = delete;
  AutoProxyMac& operator=(const AutoProxyMac&) = delete;

  // Keeps copies of both texts and starts the download when the script address is a valid
  // URL and no download runs; returns whether a download runs.
  bool DoAutoProxy(CFStringRef pacURL, CFStringRef targetURL);
  void startUpdateConnection(CFURLRef url);
  // Ends the download and stops the run loop that waits for it.
  void endUpdateConnection();
  // The answer (kept by this object), or null.
  CFStringRef GetAutoProxyResult() const { return _proxy_result; }

  // GetAutoProxyInfo's wait; endUpdateConnection stops the run loop only inside it.
  void SetWaiting(bool waiting) { waiting_ = waiting; }
  bool IsDownloading() const { return updateConnection != nullptr; }
  // The wait ended first: the download is cancelled and reported like a failed one.
  void CancelAtDeadline();

  void connectionDidReceiveResponse(NSURLConnection* connection,
                                    const NSURLResponse& response) override;
  void connectionDidReceiveData(NSURLConnection* connection, const UInt8* bytes,
                                std::size_t length) override;
  void connectionDidFailWithError(NSURLConnection* connection, const NSError& error) override;
  void connectionDidFinishLoading(NSURLConnection* connection) override;

 private:
  void Evaluate();

  std::unique_ptr<NSURLConnection> updateConnection;
  std::unique_ptr<std::vector<UInt8>> connectionData;
  CFStringRef _proxy_result = nullptr;
  CFStringRef _pac_url = nullptr;
  CFStringRef _target_url = nullptr;
  CFURLRef _pac_url_url = nullptr;
  bool waiting_ = false;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace velto::jep
