/*
 * Runs a URL transfer on curl's multi-socket interface, driven by the current run loop, and
 * reports its progress to a delegate. Create builds the engine and starts it; the loop then asks
 * for descriptors and a timeout, polls, and calls Perform. There curl's callbacks record sockets,
 * the timer and received data, and Deliver passes the queued events on. Stop releases everything
 * and serves completion, cancelling and destruction alike.
 */
#include "platform/url_connection.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace velto::platform {

namespace {

using Clock = std::chrono::steady_clock;

// The global setup should run once per process; call_once also makes other threads wait until it
// is finished.
void InitializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long ErrorCodeFor(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return NSURLErrorTimedOut;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return NSURLErrorUnsupportedURL;
    case CURLE_COULDNT_RESOLVE_HOST:
      return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
      return NSURLErrorCannotConnectToHost;
    // OnBody refuses data only when the body exceeds the cap, so a write error means the same as
    // curl's own size check.
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
      return NSURLErrorDataLengthExceedsMaximum;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return NSURLErrorSecureConnectionFailed;
    default:
      return NSURLErrorUnknown;
  }
}

}  // namespace

// The curl transfer of one connection and its place in the run loop. Callbacks of curl only
// queue what happened; the delegate hears of it after curl has returned, so it may destroy the
// connection from any callback.
class URLConnectionEngine : public RunLoopSource {
 public:
  // Owner and delegate are borrowed. The shared flag can outlive the engine, which lets Deliver
  // notice that a callback destroyed it.
  URLConnectionEngine(NSURLConnection* owner, NSURLConnectionDelegate* delegate, std::size_t cap)
      : owner_(owner), delegate_(delegate), cap_(cap), alive_(std::make_shared<bool>(true)) {}

  ~URLConnectionEngine() override {
    *alive_ = false;
    Stop();
  }

  // On failure it returns at once and leaves what was created to Stop, which the destructor calls.
  bool Start(const NSURLRequest& request) {
    InitializeCurlOnce();
    url_ = curl_url();
    if (url_ == nullptr || request.url.empty() ||
        curl_url_set(url_, CURLUPART_URL, request.url.c_str(), 0) != CURLUE_OK) {
      return false;
    }
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (easy_ == nullptr || multi_ == nullptr) return false;

    curl_easy_setopt(easy_, CURLOPT_CURLU, url_);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A file URL may be requested directly, but a redirect from a server must not lead to a local
    // file.
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    // Keeps curl from using signals, which would affect the whole process.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, "velto/1");
    // Rounded to the nearest millisecond: 1.5 seconds gives 1500. Zero or less ends up as 1 ms,
    // because curl takes 0 to mean no timeout at all.
    long timeoutMs = request.timeoutInterval > 0
                         ? static_cast<long>(request.timeoutInterval * 1000.0 + 0.5)
                         : 0L;
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, std::max(1L, timeoutMs));
    // Rejects a body whose announced size is too large; OnBody enforces the cap on what actually
    // arrives.
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap_));
    if (request.cachePolicy == NSURLRequestReloadIgnoringCacheData) {
      // curl does not copy this list, so it is kept in a member until Stop has cleaned up the easy
      // handle.
      headers_ = curl_slist_append(headers_, "Cache-Control: no-cache");
      headers_ = curl_slist_append(headers_, "Pragma: no-cache");
      curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    }
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &URLConnectionEngine::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &URLConnectionEngine::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);

    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &URLConnectionEngine::OnSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &URLConnectionEngine::OnTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    // The callbacks have to be in place by now, since adding the handle makes curl set the timer
    // that starts the transfer.
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return false;
    added_ = true;
    runLoop_ = CFRunLoopGetCurrent();
    // Registered last, so that a failed start leaves no source in the loop.
    RunLoopAddSource(runLoop_, this);
    return true;
  }

  // May be called repeatedly, as each member is reset after its release. The order matters: the
  // easy handle leaves the multi handle before either is cleaned up, and the URL and header list
  // go only after the easy handle that uses them.
  void Stop() {
    if (runLoop_ != nullptr) RunLoopRemoveSource(runLoop_, this);
    runLoop_ = nullptr;
    if (added_) curl_multi_remove_handle(multi_, easy_);
    added_ = false;
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    easy_ = nullptr;
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    multi_ = nullptr;
    if (url_ != nullptr) curl_url_cleanup(url_);
    url_ = nullptr;
    if (headers_ != nullptr) curl_slist_free_all(headers_);
    headers_ = nullptr;
    // Cleared after the curl cleanup, which may still call OnSocket.
    sockets_.clear();
    events_.clear();
  }

  void CollectPollFds(std::vector<pollfd>& fds, int& timeoutMs) override {
    for (const auto& [fd, what] : sockets_) {
      short events = 0;
      if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
      if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
      fds.push_back(pollfd{fd, events, 0});
    }
    if (timerSet_) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(timerDue_ - Clock::now()).count();
      // timeoutMs comes in as the longest wait allowed and must not be negative. With 1000 passed
      // in, a timer due in 40 ms gives 40, and an overdue one gives 0.
      timeoutMs = static_cast<int>(std::clamp<long long>(left, 0, timeoutMs));
    }
  }

  // Returns true if there was an event or the end of the transfer to handle.
  bool Perform(const pollfd* fds, std::size_t count) override {
    if (multi_ == nullptr) return false;
    int running = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      int mask = 0;
      // A hang-up counts as readable, so that curl reads the remaining data and sees the end of
      // the stream.
      if (fds[i].revents & (POLLIN | POLLHUP)) mask |= CURL_CSELECT_IN;
      if (fds[i].revents & POLLOUT) mask |= CURL_CSELECT_OUT;
      if (fds[i].revents & (POLLERR | POLLNVAL)) mask |= CURL_CSELECT_ERR;
      curl_multi_socket_action(multi_, fds[i].fd, mask, &running);
    }
    if (timerSet_ && Clock::now() >= timerDue_) {
      // Cleared before the call, because curl may set a new timer through OnTimer during it.
      timerSet_ = false;
      curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    bool done = false;
    CURLcode code = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg == CURLMSG_DONE) {
        done = true;
        // Copied out, because the message does not survive the cleanup of the handles.
        code = message->data.result;
      }
    }
    return Deliver(done, code);
  }

 private:
  // A response event uses status, a body event uses bytes.
  struct Event {
    bool response;
    long status;
    std::vector<UInt8> bytes;
  };

  bool Deliver(bool done, CURLcode code) {
    bool handled = done || !events_.empty();
    std::vector<Event> events;
    // Queue, pointers and flag are moved or copied to locals, since a callback may destroy this
    // object while the loop is running.
    events.swap(events_);
    NSURLConnectionDelegate* delegate = delegate_;
    NSURLConnection* owner = owner_;
    std::shared_ptr<bool> alive = alive_;
    for (const Event& event : events) {
      if (delegate == nullptr) break;
      if (event.response) {
        NSURLResponse response;
        response.statusCode = event.status;
        delegate->connectionDidReceiveResponse(owner, response);
      } else {
        delegate->connectionDidReceiveData(owner, event.bytes.data(), event.bytes.size());
      }
      // The flag is tested first: once it is false, multi_ must no longer be read.
      if (!*alive || multi_ == nullptr) return true;  // destroyed or cancelled meanwhile
    }
    if (!done) return handled;
    bool tooLarge = tooLarge_;
    std::string reason = curl_easy_strerror(code);
    // Releases the transfer before the final callback, so the delegate may destroy the connection
    // there.
    Stop();
    if (delegate == nullptr) return true;
    // Nothing of this object is touched after the delegate has been told.
    if (code == CURLE_OK) {
      delegate->connectionDidFinishLoading(owner);
    } else {
      NSError error;
      error.code = tooLarge ? NSURLErrorDataLengthExceedsMaximum : ErrorCodeFor(code);
      error.localizedDescription = reason;
      delegate->connectionDidFailWithError(owner, error);
    }
    return true;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* userp) {
    auto* self = static_cast<URLConnectionEngine*>(userp);
    std::size_t length = size * count;
    if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
      // Read from the status line itself: interim and redirect responses count as well.
      long status = 0;
      const char* blank = static_cast<const char*>(std::memchr(data, ' ', length));
      if (blank != nullptr) {
        // For "HTTP/1.1 200 OK" the digits after the first blank give 2, 20, 200. A number above
        // 999 ends the loop, which keeps status from overflowing.
        for (const char* p = blank + 1; p < data + length && *p >= '0' && *p <= '9'; ++p) {
          status = status * 10 + (*p - '0');
          if (status > 999) break;
        }
      }
      // Each response starts its own count, so the body of a redirect does not use up the cap of
      // the next one.
      self->body_ = 0;
      self->events_.push_back(Event{true, status, {}});
    }
    return length;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* userp) {
    auto* self = static_cast<URLConnectionEngine*>(userp);
    std::size_t length = size * count;
    // body_ never exceeds cap_, so the subtraction cannot wrap. With a cap of 1000 and 900
    // received, a block of 200 is refused.
    if (length > self->cap_ - self->body_) {
      self->tooLarge_ = true;
      return 0;  // curl ends the transfer with a write error
    }
    self->body_ += length;
    auto* bytes = reinterpret_cast<const UInt8*>(data);
    // Copied, because curl's buffer is valid only during the callback.
    self->events_.push_back(Event{false, 0, std::vector<UInt8>(bytes, bytes + length)});
    return length;
  }

  // Keeps the latest interest curl has stated for each socket; CollectPollFds translates it into
  // poll events.
  static int OnSocket(CURL*, curl_socket_t socket, int what, void* userp, void*) {
    auto* self = static_cast<URLConnectionEngine*>(userp);
    if (what == CURL_POLL_REMOVE) {
      self->sockets_.erase(socket);
    } else {
      self->sockets_[socket] = what;
    }
    return 0;
  }

  static int OnTimer(CURLM*, long timeoutMs, void* userp) {
    auto* self = static_cast<URLConnectionEngine*>(userp);
    // A negative value is curl's request to delete the timer; 0 makes it due at once.
    if (timeoutMs < 0) {
      self->timerSet_ = false;
    } else {
      self->timerSet_ = true;
      self->timerDue_ = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    return 0;
  }

  NSURLConnection* owner_;
  NSURLConnectionDelegate* delegate_;
  std::size_t cap_;
  std::size_t body_ = 0;
  bool tooLarge_ = false;
  std::shared_ptr<bool> alive_;
  CURLU* url_ = nullptr;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* headers_ = nullptr;
  bool added_ = false;
  CFRunLoopRef runLoop_ = nullptr;
  std::map<curl_socket_t, int> sockets_;
  bool timerSet_ = false;
  Clock::time_point timerDue_;
  std::vector<Event> events_;
};

}  // namespace velto::platform

// Returns null if the transfer could not be started, and the delegate is then not called. The
// engine keeps a plain pointer to the connection, which owns it and so outlives it.
std::unique_ptr<NSURLConnection> NSURLConnection::Create(const NSURLRequest& request,
                                                         NSURLConnectionDelegate* delegate) {
  std::unique_ptr<NSURLConnection> connection(new NSURLConnection());
  connection->engine_ = std::make_unique<velto::platform::URLConnectionEngine>(
      connection.get(), delegate, request.maximumBodyBytes);
  if (!connection->engine_->Start(request)) return nullptr;
  return connection;
}

NSURLConnection::~NSURLConnection() = default;

void NSURLConnection::cancel() {
  // Stops the engine but does not delete it, as the call may come from a delegate callback inside
  // Deliver, which then finds multi_ null and returns.
  if (engine_ != nullptr) engine_->Stop();
}
