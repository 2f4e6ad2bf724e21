/*
 * Checks URL downloads that report to a delegate while the current run loop runs. Load starts a
 * connection and runs the loop; the delegate records the responses, the data and the outcome, and
 * stops the loop on failure or completion, which lets Load return. The HTTP servers are on the
 * loopback interface, so the tests need no outside network. The last test drives the run loop
 * directly to see when it ends by itself.
 */
#include "platform/url_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/testing/loopback_http_server.h"

namespace {

using velto::platform::testing::LoopbackHttpServer;
using velto::platform::testing::LoopbackResponse;

// Records what a connection reports and stops the run loop at the end, like a real client.
class RecordingDelegate : public NSURLConnectionDelegate {
 public:
  void connectionDidReceiveResponse(NSURLConnection*, const NSURLResponse& response) override {
    statuses.push_back(response.statusCode);
    // Each response starts a new body, so after a redirect only the data of the last response is
    // left.
    body.clear();
  }
  void connectionDidReceiveData(NSURLConnection*, const UInt8* bytes, std::size_t length) override {
    body.append(reinterpret_cast<const char*>(bytes), length);
  }
  void connectionDidFailWithError(NSURLConnection*, const NSError& e) override {
    failed = true;
    // Copied before the connection is destroyed, so the recorded error does not depend on its
    // lifetime.
    error = e;
    connection.reset();  // destroying the connection from its own callback is allowed
    CFRunLoopStop(CFRunLoopGetCurrent());
  }
  void connectionDidFinishLoading(NSURLConnection*) override {
    finished = true;
    connection.reset();
    CFRunLoopStop(CFRunLoopGetCurrent());
  }

  // Held by the delegate so that its callbacks can destroy it; after a finished or failed load it
  // is null.
  std::unique_ptr<NSURLConnection> connection;
  std::vector<long> statuses;
  std::string body;
  bool failed = false;
  bool finished = false;
  NSError error;
};

// Returns the reason the run loop ended, or 0 if no connection could be made. The loop's limit of
// 20 seconds is above the default request timeout of 10, so a stalled request reports its own
// error first.
SInt32 Load(RecordingDelegate& delegate, const std::string& url, double timeout = 10,
            std::size_t cap = 1u << 20) {
  NSURLRequest request;
  request.url = url;
  request.cachePolicy = NSURLRequestReloadIgnoringCacheData;
  request.timeoutInterval = timeout;
  request.maximumBodyBytes = cap;
  delegate.connection = NSURLConnection::Create(request, &delegate);
  if (!delegate.connection) return 0;
  return CFRunLoopRunInMode(kCFRunLoopDefaultMode, 20, false);
}

TEST(URLConnection, DownloadsThroughTheRunLoop) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Listening());
  server.Route("/proxy.pac", LoopbackResponse{200, "OK", {}, "function FindProxyForURL() {}"});
  RecordingDelegate delegate;
  // Stopped means that the delegate ended the loop, not that it ran out of time or sources.
  EXPECT_EQ(Load(delegate, server.URL("/proxy.pac")), kCFRunLoopRunStopped);
  EXPECT_TRUE(delegate.finished);
  EXPECT_EQ(delegate.body, "function FindProxyForURL() {}");
  EXPECT_EQ(delegate.statuses, std::vector<long>{200});
  EXPECT_NE(server.LastRequestHead().find("Cache-Control: no-cache"), std::string::npos);
}

// An HTTP error status is no failure for the connection: it finishes normally, and a client has to
// look at the status code to tell.
TEST(URLConnection, ErrorPageIsDeliveredAsABody) {
  LoopbackHttpServer server;
  RecordingDelegate delegate;
  Load(delegate, server.URL("/missing"));
  EXPECT_TRUE(delegate.finished);
  EXPECT_EQ(delegate.statuses, std::vector<long>{404});
  EXPECT_NE(delegate.body.find("404 Not Found"), std::string::npos);
}

TEST(URLConnection, RedirectsStartTheBodyAnew) {
  LoopbackHttpServer server;
  server.Redirect("/old", server.URL("/new"));
  server.Route("/new", LoopbackResponse{200, "OK", {}, "new body"});
  RecordingDelegate delegate;
  Load(delegate, server.URL("/old"));
  EXPECT_TRUE(delegate.finished);
  // Both the redirect and its target are reported as responses, in that order.
  EXPECT_EQ(delegate.statuses, (std::vector<long>{302, 200}));
  EXPECT_EQ(delegate.body, "new body");
}

TEST(URLConnection, RedirectsLeaveHttpOnlyForHttps) {
  LoopbackHttpServer server;
  server.Redirect("/to-file", "file:///etc/passwd");
  RecordingDelegate delegate;
  Load(delegate, server.URL("/to-file"));
  EXPECT_TRUE(delegate.failed);
  // The failure alone would not show that nothing was delivered, so the body is also searched for
  // the file's contents.
  EXPECT_EQ(delegate.body.find("root:"), std::string::npos);
}

TEST(URLConnection, FailuresReachTheDelegate) {
  struct Case {
    const char* name;
    std::string url;
    long code;
  };
  LoopbackHttpServer server;
  server.Route("/big", LoopbackResponse{200, "OK", {}, std::string(5000, 'x')});
  // The second URL is well formed, so a connection is made and the error arrives through the
  // delegate, unlike the malformed URLs further down that give no connection.
  const Case cases[] = {
      {"refused",
       "http://127.0.0.1:" + std::to_string(velto::platform::testing::UnusedLoopbackPort()) +
           "/p.pac",
       NSURLErrorCannotConnectToHost},
      {"unsupported scheme", "gopher://127.0.0.1/x", NSURLErrorUnsupportedURL},
      {"too large", server.URL("/big"), NSURLErrorDataLengthExceedsMaximum},
  };
  for (const Case& c : cases) {
    RecordingDelegate delegate;
    // The cap of 1000 bytes is what the 5000-byte body exceeds; the other cases fail before any
    // body.
    Load(delegate, c.url, 10, 1000);
    EXPECT_TRUE(delegate.failed) << c.name;
    EXPECT_EQ(delegate.error.code, c.code) << c.name << ": " << delegate.error.localizedDescription;
  }
}

TEST(URLConnection, TimesOutOnAServerThatNeverAnswers) {
  LoopbackHttpServer server;
  LoopbackResponse silent;
  silent.neverAnswer = true;
  server.Route("/silent", silent);
  RecordingDelegate delegate;
  auto start = std::chrono::steady_clock::now();
  Load(delegate, server.URL("/silent"), 0.3);
  EXPECT_TRUE(delegate.failed);
  EXPECT_EQ(delegate.error.code, NSURLErrorTimedOut);
  // Generous for a slow machine, yet far below the loop's 20 seconds, so it proves that the
  // 0.3-second timeout ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(URLConnection, MalformedURLStartsNothing) {
  RecordingDelegate delegate;
  for (const char* url : {"", "not a url", "http://[::1"}) {
    NSURLRequest request;
    request.url = url;
    EXPECT_EQ(NSURLConnection::Create(request, &delegate), nullptr) << url;
  }
}

TEST(RunLoop, ReturnsAtOnceWithoutSourcesAndHonoursItsDuration) {
  // With nothing to wait for, the loop finishes at once instead of using its 30 seconds.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 30, false), kCFRunLoopRunFinished);

  LoopbackHttpServer server;
  LoopbackResponse silent;
  silent.neverAnswer = true;
  server.Route("/silent", silent);
  RecordingDelegate delegate;
  NSURLRequest request;
  request.url = server.URL("/silent");
  delegate.connection = NSURLConnection::Create(request, &delegate);
  ASSERT_NE(delegate.connection, nullptr);
  auto start = std::chrono::steady_clock::now();
  // The unanswered connection keeps the loop alive, so this time its own duration of 0.2 seconds
  // ends it.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.2, false), kCFRunLoopRunTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  delegate.connection->cancel();
  // Cancelling takes away the loop's last source, so it finishes again, and the delegate hears of
  // neither failure nor completion.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 30, false), kCFRunLoopRunFinished);
  EXPECT_FALSE(delegate.failed || delegate.finished);
}

}  // namespace
