/*
 * Answers one proxy question synchronously on top of an asynchronous download. GetAutoProxyInfo
 * starts the download and runs the current run loop; the connection's callbacks gather the body in
 * connectionData, and when it is complete Evaluate fills the template, runs it in the sandbox and
 * stores the answer in _proxy_result. Success, failure and timeout all leave through
 * endUpdateConnection, which stops the nested loop. A non-null updateConnection is what marks a
 * running download. The deadline set in DoAutoProxy covers both stages, so time spent downloading
 * is taken from the script.
 */
#include "autoproxy_support/auto_proxy_mac.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string_view>

#include "autoproxy_support/auto_proxy_limits.h"
#include "autoproxy_support/auto_proxy_template.h"
#include "autoproxy_support/call_javascript_utility.h"
#include "autoproxy_support/cf_text.h"
#include "platform/cf_bundle.h"
#include "platform/cf_runloop.h"
#include "platform/safe_files.h"
#include "platform/system_log.h"

namespace velto::jep {

namespace {

constexpr char kConnectionFailed[] = "Auto Proxy Connection failed..";
// The template is a few kilobytes; anything far larger is not ours.
constexpr long kLongestTemplate = 1L << 20;

using Clock = std::chrono::steady_clock;

// Negative once the deadline has passed; Evaluate raises that to zero.
double SecondsLeft(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

bool IsSchemeChar(char c, bool first) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || (!first && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
}

bool IsHttpsScheme(std::string_view scheme) {
  constexpr std::string_view kHttps = "https";
  if (scheme.size() != kHttps.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(scheme[i])) != kHttps[i]) return false;
  }
  return true;
}

// What the downloaded script may see of the target URL: a script can send whatever it sees out
// through its host lookups, so it never sees user information or a fragment, and of an https
// URL only the scheme and the host with its port, as browsers' resolvers do. The URL is split
// by the same rules as the URL type's.
std::string URLForScript(std::string_view url) {
  url = url.substr(0, url.find('#'));
  std::size_t schemeEnd = 0;
  while (schemeEnd < url.size() && IsSchemeChar(url[schemeEnd], schemeEnd == 0)) ++schemeEnd;
  if (schemeEnd == 0 || schemeEnd >= url.size() || url[schemeEnd] != ':' ||
      url.substr(schemeEnd + 1, 2) != "//") {
    return std::string(url);
  }
  const std::size_t authorityStart = schemeEnd + 3;
  // The authority is cut off before the search for "@", so an "@" in a path or query is not taken
  // for the end of user information.
  std::size_t authorityEnd = url.find_first_of("/?", authorityStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
  std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string shown(url.substr(0, authorityStart));
  shown += authority;
  if (IsHttpsScheme(url.substr(0, schemeEnd))) return shown + "/";
  shown += url.substr(authorityEnd);
  return shown;
}

}  // namespace

std::optional<std::string> ReadAutoProxyTemplate() {
  CFBundleRef bundle =
      CFBundleGetBundleWithIdentifier(CFStringMakeConstantString(kVeltoFrameworkBundleIdentifier));
  if (bundle == nullptr) return std::nullopt;
  // The URL comes from a Copy function and must be released here; the bundle comes from a Get
  // function and must not be.
  CFURLRef url =
      CFBundleCopyResourceURL(bundle, CFSTR("PACSupport"), CFSTR("txt"), CFSTR("VQResources"));
  if (url == nullptr) return std::nullopt;
  char path[2048];
  bool havePath =
      CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path));
  CFRelease(url);
  if (!havePath) return std::nullopt;
  // Opened without blocking: a pipe in place of the template must not stall discovery.
  const int fd = platform::OpenRegularFileForReading(path, nullptr);
  if (fd < 0) return std::nullopt;
  // From here the stream owns the descriptor and fclose closes both; only when fdopen fails does
  // the descriptor have to be closed by hand.
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return std::nullopt;
  }
  std::string text;
  char buffer[8192];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
    text.append(buffer, n);
    // Stopping inside the loop bounds the memory to the limit plus one buffer. The same test after
    // the loop tells this early stop from a normal end of file.
    if (static_cast<long>(text.size()) > kLongestTemplate) break;
  }
  bool failed = std::ferror(file) != 0 || static_cast<long>(text.size()) > kLongestTemplate;
  std::fclose(file);
  if (failed) return std::nullopt;
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) return std::nullopt;
  }
  return text;
}

std::optional<std::string> HostOfURL(CFStringRef urlText) {
  if (urlText == nullptr) return std::nullopt;
  CFURLRef url = CFURLCreateWithString(nullptr, urlText, nullptr);
  if (url == nullptr) return std::nullopt;
  CFStringRef location = CFURLCopyNetLocation(url);
  CFRelease(url);
  // A URL without a network location gives null here, which CopyUTF8 turns into nothing.
  std::optional<std::string> text = CopyUTF8(location);
  if (location != nullptr) CFRelease(location);
  if (!text) return std::nullopt;
  std::string host = *text;
  // "user@[::1]:80" loses everything up to the last "@", then yields "::1". The brackets have to
  // be handled before the port, because the first colon of an IPv6 address lies inside them.
  std::size_t at = host.rfind('@');
  if (at != std::string::npos) host.erase(0, at + 1);
  if (!host.empty() && host.front() == '[') {
    std::size_t close = host.find(']');
    if (close == std::string::npos) return std::nullopt;
    host = host.substr(1, close - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) return std::nullopt;
  return host;
}

AutoProxyMac::AutoProxyMac() = default;

AutoProxyMac::~AutoProxyMac() {
  // The connection was given this object as its delegate, so it goes before anything its callbacks
  // use. Left to the member order it would be destroyed last, after connectionData.
  updateConnection.reset();
  for (CFTypeRef owned :
       {static_cast<CFTypeRef>(_proxy_result), static_cast<CFTypeRef>(_pac_url),
        static_cast<CFTypeRef>(_target_url), static_cast<CFTypeRef>(_pac_url_url)}) {
    if (owned != nullptr) CFRelease(owned);
  }
}

bool AutoProxyMac::DoAutoProxy(CFStringRef pacURL, CFStringRef targetURL) {
  if (pacURL == nullptr || targetURL == nullptr) return false;
  if (_pac_url != nullptr) CFRelease(_pac_url);
  if (_target_url != nullptr) CFRelease(_target_url);
  if (_pac_url_url != nullptr) CFRelease(_pac_url_url);
  _pac_url = CFStringCreateCopy(nullptr, pacURL);
  _target_url = CFStringCreateCopy(nullptr, targetURL);
  _pac_url_url = CFURLCreateWithString(nullptr, _pac_url, nullptr);
  deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(GetAutoProxyLimits().waitSeconds));
  // When no download is running, an address that is not a valid URL leaves updateConnection null,
  // and the false result keeps GetAutoProxyInfo from entering the run loop at all.
  if (_pac_url_url != nullptr && updateConnection == nullptr) startUpdateConnection(_pac_url_url);
  return updateConnection != nullptr;
}

void AutoProxyMac::startUpdateConnection(CFURLRef url) {
  std::optional<std::string> text = CopyUTF8(CFURLGetString(url));
  NSURLRequest request;
  request.url = text.value_or("");
  request.cachePolicy = NSURLRequestReloadIgnoringCacheData;
  request.timeoutInterval = GetAutoProxyLimits().waitSeconds;
  request.maximumBodyBytes = GetAutoProxyLimits().maximumScriptBytes;
  updateConnection = NSURLConnection::Create(request, this);
  if (updateConnection != nullptr) {
    connectionData = std::make_unique<std::vector<UInt8>>();
  } else {
    endUpdateConnection();
  }
}

// Freeing connectionData also disarms the callbacks that use it, since they and Evaluate test it
// for null first.
void AutoProxyMac::endUpdateConnection() {
  updateConnection.reset();
  connectionData.reset();
  // Outside the wait the current run loop belongs to someone else and must not be stopped. This
  // matters when the connection cannot even be created, as that happens before SetWaiting(true).
  if (waiting_) CFRunLoopStop(CFRunLoopGetCurrent());
}

void AutoProxyMac::CancelAtDeadline() {
  // Null means the download ended by itself within the wait, so there is nothing to cancel or log.
  if (updateConnection == nullptr) return;
  NSLog("%s", kConnectionFailed);
  endUpdateConnection();
}

void AutoProxyMac::connectionDidReceiveResponse(NSURLConnection*, const NSURLResponse&) {
  // Each response starts the body afresh, so bytes gathered under an earlier response never end up
  // in the script.
  if (connectionData != nullptr) connectionData->clear();
}

void AutoProxyMac::connectionDidReceiveData(NSURLConnection*, const UInt8* bytes,
                                            std::size_t length) {
  if (connectionData != nullptr)
    connectionData->insert(connectionData->end(), bytes, bytes + length);
}

void AutoProxyMac::connectionDidFailWithError(NSURLConnection*, const NSError&) {
  NSLog("%s", kConnectionFailed);
  endUpdateConnection();
}

void AutoProxyMac::connectionDidFinishLoading(NSURLConnection*) {
  // Evaluation has to come first: endUpdateConnection frees the downloaded bytes and stops the
  // loop that waits for the answer.
  Evaluate();
  endUpdateConnection();
}

// Every early return leaves _proxy_result untouched, which for a first question means null, and
// GetAutoProxyInfo passes that on as no answer.
void AutoProxyMac::Evaluate() {
  if (connectionData == nullptr) return;
  std::string script(connectionData->begin(), connectionData->end());
  // The string is made only to see whether the conversion succeeds and is released at once; the
  // bytes themselves go into the template.
  CFStringRef checked = CreateStringFromUTF8(script);  // the script must be UTF-8 text
  if (checked == nullptr) return;
  CFRelease(checked);

  std::optional<std::string> templateText = ReadAutoProxyTemplate();
  if (!templateText) return;
  std::optional<std::string> target = CopyUTF8(_target_url);
  std::optional<std::string> host = HostOfURL(_target_url);
  if (!target || !host) return;
  std::optional<std::string> text =
      FillAutoProxyTemplate(*templateText, script, URLForScript(*target), *host);
  if (!text) return;

  const AutoProxyLimits& limits = GetAutoProxyLimits();
  velto::platform::ScriptSandboxLimits sandbox;
  sandbox.cpuSeconds = limits.scriptCpuSeconds;
  sandbox.memoryBytes = limits.scriptMemoryBytes;
  // With 60 seconds in all and a download that took 45, the script gets 15 seconds of wall time.
  // Its CPU limit applies separately and is not reduced.
  sandbox.wallSeconds = std::max(0.0, SecondsLeft(deadline_));
  sandbox.maxResultBytes = limits.maximumScriptBytes;
  CallJavaScriptUtility utility(sandbox);
  std::optional<std::string> answer = utility.doJavaScript(*text);
  if (!answer) return;
  if (_proxy_result != nullptr) CFRelease(_proxy_result);
  _proxy_result = CreateStringFromUTF8(*answer);
}

CFStringRef GetAutoProxyInfo(CFStringRef scriptURL, CFStringRef targetURL) {
  if (scriptURL == nullptr || targetURL == nullptr) return nullptr;
  AutoProxyMac proxy;
  if (!proxy.DoAutoProxy(scriptURL, targetURL)) return nullptr;
  proxy.SetWaiting(true);
  // The false keeps the loop running after each handled source; with true it would return after
  // the first event, such as one piece of the download.
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, GetAutoProxyLimits().waitSeconds, false);
  proxy.CancelAtDeadline();
  proxy.SetWaiting(false);
  CFStringRef result = proxy.GetAutoProxyResult();
  // The local object releases its own reference when it is destroyed, so the caller needs one of
  // its own.
  return result != nullptr ? static_cast<CFStringRef>(CFRetain(result)) : nullptr;
}

}  // namespace velto::jep
