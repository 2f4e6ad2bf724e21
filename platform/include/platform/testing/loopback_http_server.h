// A small HTTP/1.0 server on 127.0.0.1 for tests of downloads: fixed answers per path,
// redirects, error pages, and a mode that accepts and then never answers. It serves from its
// own thread until it is destroyed, and stops by itself after a bounded time or number of
// connections, so a forgotten server cannot outlive its test for long.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velto::platform::testing {

struct LoopbackResponse {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool neverAnswer = false;  // keep the connection open and silent
};

class LoopbackHttpServer {
 public:
  static constexpr int kLifetimeSeconds = 120;
  static constexpr int kMaximumConnections = 1000;

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port><path>"
  std::string URL(const std::string& path) const;

  // Paths without a route answer 404 with a small HTML page.
  void Route(const std::string& path, LoopbackResponse response);
  void Redirect(const std::string& path, const std::string& location, int status = 302);
  int RequestCount(const std::string& path) const;
  // The text of the last request's head (request line and header lines).
  std::string LastRequestHead() const;

 private:
  void Serve();
  void Answer(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, LoopbackResponse> routes_;
  std::map<std::string, int> counts_;
  std::string lastHead_;
  std::vector<int> silent_;
  std::thread thread_;
};

// A port on 127.0.0.1 on which nothing listens (connections to it are refused).
int UnusedLoopbackPort();

}  // namespace velto::platform::testing
