// Opening URLs: the scheme is checked before anything runs, and the opener gets the URL as a
// single argument of an argument vector, so no text of the URL can turn into a command.
#include "platform/cf_string.h"
#include "platform/launch.h"
#include "platform/testing/launch_testing.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. Spawn passes it on, so the opener runs with this
// process's own environment.
extern char** environ;

namespace velto::platform {
namespace {

struct LaunchState {
  // While true, LSOpenCFURLRef only appends to opened and starts no process.
  bool recording = false;
  std::vector<std::string> opened;
  std::vector<pid_t> children;  // openers not yet reaped
};

LaunchState& State() {
  static LaunchState state;
  return state;
}

std::string UTF8(CFStringRef string) {
  if (!string) return {};
  const CFIndex length = CFStringGetLength(string);
  // The maximum is an upper bound that leaves out the terminating zero, hence the + 1. The resize
  // below cuts the buffer back to the bytes really written.
  const CFIndex size = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) + 1;
  std::string text(static_cast<size_t>(size), '\0');
  if (!CFStringGetCString(string, text.data(), size, kCFStringEncodingUTF8)) return {};
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

// Schemes are case-insensitive, so "HTTPS" has to pass as well as "https". A URL without a scheme
// gives an empty text, which matches none of the three and is refused.
bool OpenableScheme(CFURLRef url) {
  CFStringRef scheme = CFURLCopyScheme(url);
  std::string text = UTF8(scheme);
  if (scheme) CFRelease(scheme);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text == "http" || text == "https" || text == "mailto";
}

// Openers usually hand the URL on and exit at once; collect those that have, without waiting.
void ReapChildren() {
  auto& children = State().children;
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](pid_t pid) {
                                  int status = 0;
                                  // With WNOHANG, 0 means the child is still running, so its pid
                                  // stays. The pid itself (just collected) and -1 (nothing left to
                                  // wait for) both drop the entry.
                                  return waitpid(pid, &status, WNOHANG) != 0;
                                }),
                 children.end());
}

// Each call first reaps earlier openers, so finished ones stay zombies only until the next URL is
// opened. noErr means that the opener was started, not that it managed to show the URL.
OSStatus Spawn(const std::string& url) {
  ReapChildren();
  char program[] = "xdg-open";
  // An argument vector takes writable char pointers, so the URL is copied into a string of its
  // own.
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    return kLSApplicationNotFoundErr;
  }
  State().children.push_back(pid);
  return noErr;
}

}  // namespace

namespace testing {

void RecordOpenedURLs(bool recording) {
  State().recording = recording;
}

const std::vector<std::string>& OpenedURLs() {
  return State().opened;
}

// Leaves recording switched on, so after a reset URLs are still collected and not opened until
// RecordOpenedURLs(false).
void ResetLaunch() {
  State().recording = true;
  State().opened.clear();
}

}  // namespace testing
}  // namespace velto::platform

OSStatus LSCopyDisplayNameForURL(CFURLRef inURL, CFStringRef* outDisplayName) {
  if (!inURL || !outDisplayName) return paramErr;
  CFStringRef path = CFURLCopyFileSystemPath(inURL, kCFURLPOSIXPathStyle);
  if (!path) return kLSDataUnavailableErr;
  std::string text = velto::platform::UTF8(path);
  CFRelease(path);
  const size_t slash = text.find_last_of('/');
  // The last path component is the name: "/a/b.txt" gives "b.txt". The root "/" has nothing after
  // its slash and is kept whole.
  const std::string name =
      slash == std::string::npos || text.size() == 1 ? text : text.substr(slash + 1);
  *outDisplayName = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
  return *outDisplayName ? noErr : kLSDataUnavailableErr;
}

OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL) {
  if (outLaunchedURL) *outLaunchedURL = nullptr;
  if (!inURL) return paramErr;
  if (!velto::platform::OpenableScheme(inURL)) return kLSApplicationNotFoundErr;
  const std::string url = velto::platform::UTF8(CFURLGetString(inURL));
  if (url.empty()) return paramErr;
  auto& state = velto::platform::State();
  OSStatus status = noErr;
  if (state.recording) {
    state.opened.push_back(url);
  } else {
    status = velto::platform::Spawn(url);
  }
  // The caller gets its own reference to the URL and must release it. On failure the result stays
  // null, as set at the top.
  if (status == noErr && outLaunchedURL) {
    *outLaunchedURL = static_cast<CFURLRef>(CFRetain(inURL));
  }
  return status;
}
