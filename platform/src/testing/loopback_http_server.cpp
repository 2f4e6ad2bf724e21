#include "platform/testing/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace velto::platform::testing {

namespace {

constexpr std::size_t kLongestRequestHead = 64 * 1024;
constexpr int kRequestReadMs = 2000;

// Binding to port 0 makes the kernel pick a free port, and getsockname reads back which one it
// was. On failure the socket is closed, -1 is returned and `port` keeps its old value.
int BindLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

void SendAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a client that has hung up into an error return; a plain send would raise
    // SIGPIPE and could end the process. The rest of the text is then dropped.
    ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = BindLoopback(port_);
  if (listener_ < 0) return;
  if (listen(listener_, 16) != 0) {
    close(listener_);
    listener_ = -1;
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  // The thread uses listener_ and appends to silent_ without the mutex, so both may be touched
  // here only after the join.
  if (thread_.joinable()) thread_.join();
  for (int fd : silent_) close(fd);
  if (listener_ >= 0) close(listener_);
}

std::string LoopbackHttpServer::URL(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Route(const std::string& path, LoopbackResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(response);
}

void LoopbackHttpServer::Redirect(const std::string& path, const std::string& location,
                                  int status) {
  LoopbackResponse response;
  response.status = status;
  response.reason = "Moved";
  response.headers.emplace_back("Location", location);
  response.body = "moved";
  Route(path, std::move(response));
}

int LoopbackHttpServer::RequestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = counts_.find(path);
  return found == counts_.end() ? 0 : found->second;
}

std::string LoopbackHttpServer::LastRequestHead() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastHead_;
}

void LoopbackHttpServer::Serve() {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kLifetimeSeconds);
  for (int served = 0; !stop_ && served < kMaximumConnections;) {
    if (std::chrono::steady_clock::now() >= end) break;
    pollfd entry{listener_, POLLIN, 0};
    // The short wait lets the loop look at stop_ and the lifetime about every 50 ms even when no
    // client connects.
    if (poll(&entry, 1, 50) <= 0) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++served;
    Answer(fd);
  }
}

void LoopbackHttpServer::Answer(int fd) {
  std::string head;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestReadMs);
  char buffer[4096];
  // The whole head is searched after each read, so an end marker split between two reads is still
  // found. A timeout, a hang-up or an oversized head ends the loop, and whatever arrived is
  // answered.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestRequestHead) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now())
                    .count();
    pollfd entry{fd, POLLIN, 0};
    if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) break;
    ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  std::string path;
  std::size_t first = head.find(' ');
  std::size_t second = first == std::string::npos ? first : head.find(' ', first + 1);
  // The path lies between the first two spaces: in "GET /a HTTP/1.0" they are at 3 and 6, giving
  // substr(4, 2), "/a". Without two spaces it stays empty and is counted under the empty path.
  if (second != std::string::npos) path = head.substr(first + 1, second - first - 1);

  LoopbackResponse response;
  bool routed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[path];
    lastHead_ = head.substr(0, head.find("\r\n\r\n"));
    auto found = routes_.find(path);
    if (found != routes_.end()) {
      response = found->second;
      routed = true;
    }
  }
  if (!routed) {
    response.status = 404;
    response.reason = "Not Found";
    response.body = "<html><body><h1>404 Not Found</h1></body></html>\n";
  }
  if (response.neverAnswer) {
    // The connection stays open without a reply, so the client waits until the destructor closes
    // it.
    silent_.push_back(fd);
    return;
  }
  std::string text = "HTTP/1.0 " + std::to_string(response.status) + " " + response.reason +
                     "\r\nContent-Length: " + std::to_string(response.body.size()) +
                     "\r\nConnection: close\r\n";
  for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
  text += "\r\n" + response.body;
  SendAll(fd, text);
  shutdown(fd, SHUT_WR);
  close(fd);
}

// The socket is bound but never listens and is closed at once, so the port number was free a
// moment ago but is not held for the caller.
int UnusedLoopbackPort() {
  int port = 0;
  int fd = BindLoopback(port);
  if (fd < 0) return 9;  // discard: nothing listens there on a test machine
  close(fd);
  return port;
}

}  // namespace velto::platform::testing
