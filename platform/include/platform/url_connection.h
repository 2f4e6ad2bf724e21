// URL downloads driven by the current run loop. A connection starts when it is made and reports
// to its delegate from inside CFRunLoopRunInMode: a response (each one starts the body anew,
// as redirects and interim responses come first), pieces of the body, then either the end of
// the load or a failure. Redirects are followed to http and https only, TLS is verified, and
// a body larger than the size cap fails the load. No proxy is used and nothing is cached.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/cf_runloop.h"

namespace velto::platform {
class URLConnectionEngine;
}

enum NSURLRequestCachePolicy {
  NSURLRequestUseProtocolCachePolicy = 0,
  NSURLRequestReloadIgnoringCacheData = 1,
};

struct NSURLRequest {
  std::string url;
  NSURLRequestCachePolicy cachePolicy = NSURLRequestUseProtocolCachePolicy;
  double timeoutInterval = 60.0;            // seconds for the whole load
  std::size_t maximumBodyBytes = 1u << 20;  // a larger body fails the load
};

struct NSURLResponse {
  long statusCode = 0;
};

struct NSError {
  long code = 0;
  std::string localizedDescription;
};

// Error codes the connection reports (its own numbering, in the style of the URL loading
// system's negative codes).
enum : long {
  NSURLErrorUnknown = -1,
  NSURLErrorTimedOut = -1001,
  NSURLErrorUnsupportedURL = -1002,
  NSURLErrorCannotFindHost = -1003,
  NSURLErrorCannotConnectToHost = -1004,
  NSURLErrorDataLengthExceedsMaximum = -1103,
  NSURLErrorSecureConnectionFailed = -1200,
  NSURLErrorCancelled = -999,
};

class NSURLConnection;

class NSURLConnectionDelegate {
 public:
  virtual ~NSURLConnectionDelegate() = default;
  virtual void connectionDidReceiveResponse(NSURLConnection* connection,
                                            const NSURLResponse& response) {}
  virtual void connectionDidReceiveData(NSURLConnection* connection, const UInt8* bytes,
                                        std::size_t length) {}
  virtual void connectionDidFailWithError(NSURLConnection* connection, const NSError& error) {}
  virtual void connectionDidFinishLoading(NSURLConnection* connection) {}
};

// The delegate may destroy the connection from inside any of its callbacks.
class NSURLConnection {
 public:
  // Null when the request cannot be started (an empty or malformed URL).
  static std::unique_ptr<NSURLConnection> Create(const NSURLRequest& request,
                                                 NSURLConnectionDelegate* delegate);
  ~NSURLConnection();
  NSURLConnection(const NSURLConnection&) = delete;
  NSURLConnection& operator=(const NSURLConnection&) = delete;

  // Stops the load; the delegate hears nothing more.
  void cancel();

 private:
  NSURLConnection() = default;
  std::unique_ptr<velto::platform::URLConnectionEngine> engine_;
};
