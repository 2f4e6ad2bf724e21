// Downloads over TLS check the server's certificate: a loopback server with a certificate of
// its own making is refused before any byte of the body arrives.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/url_connection.h"

namespace {

// Serves one fixed body over TLS to each connection, from its own thread, for a bounded time.
class SelfSignedTlsServer {
 public:
  // Makes a fresh key and a certificate signed with that same key, then listens on a loopback port
  // and starts the serving thread. If listening fails, the port stays 0 and no thread runs, which
  // the test checks before connecting.
  SelfSignedTlsServer() {
    context_ = SSL_CTX_new(TLS_server_method());
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from now for an hour, so expiry is not what the client objects to.
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate self-signed: no authority
    // vouches for it.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    SSL_CTX_use_certificate(context_, certificate);
    SSL_CTX_use_PrivateKey(context_, key);
    // The context took its own references above, so the local ones can be released.
    X509_free(certificate);
    EVP_PKEY_free(key);

    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    // The zeroed port makes the system pick a free one; getsockname then writes the chosen port
    // back into address.
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        listen(listener_, 4) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~SelfSignedTlsServer() {
    // The thread uses the listener and the context, so it must be stopped and joined before either
    // is released.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
    SSL_CTX_free(context_);
  }

  int Port() const { return port_; }
  int Handshakes() const { return handshakes_; }

 private:
  void Serve() {
    // The short poll of 50 ms lets the loop notice stop_ soon; 600 idle rounds of it make up the
    // 30 seconds.
    for (int round = 0; !stop_ && round < 600; ++round) {  // 30 seconds at most
      pollfd entry{listener_, POLLIN, 0};
      if (poll(&entry, 1, 50) <= 0) continue;
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // Limits each read to two seconds, so a client that connects and stays silent cannot hold up
      // this thread and the join in the destructor.
      timeval limit{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
      SSL* ssl = SSL_new(context_);
      SSL_set_fd(ssl, fd);
      // Counted before the handshake runs, so one that the client breaks off is counted too.
      ++handshakes_;
      // The answer is sent only after a completed handshake; a client that refuses the certificate
      // never gets that far.
      if (SSL_accept(ssl) == 1) {
        char request[4096];
        SSL_read(ssl, request, sizeof(request));
        static const char kAnswer[] =
            "HTTP/1.0 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret";
        // Leaves out the terminating null, which is not part of the answer.
        SSL_write(ssl, kAnswer, sizeof(kAnswer) - 1);
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      close(fd);
    }
  }

  SSL_CTX* context_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  // Set by the test's thread and read by the serving thread, hence atomic, as is the count below.
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0};
  std::thread thread_;
};

// Keeps the outcome and any body bytes, and ends the run loop. The connection itself belongs to
// the test.
class Recorder : public NSURLConnectionDelegate {
 public:
  void connectionDidReceiveData(NSURLConnection*, const UInt8* bytes, std::size_t length) override {
    body.append(reinterpret_cast<const char*>(bytes), length);
  }
  void connectionDidFailWithError(NSURLConnection*, const NSError& e) override {
    error = e;
    failed = true;
    CFRunLoopStop(CFRunLoopGetCurrent());
  }
  void connectionDidFinishLoading(NSURLConnection*) override {
    finished = true;
    CFRunLoopStop(CFRunLoopGetCurrent());
  }
  std::string body;
  NSError error;
  bool failed = false;
  bool finished = false;
};

TEST(URLConnectionTls, UntrustedCertificateIsRefused) {
  SelfSignedTlsServer server;
  ASSERT_GT(server.Port(), 0);
  Recorder recorder;
  NSURLRequest request;
  request.url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/proxy.pac";
  request.timeoutInterval = 10;
  std::unique_ptr<NSURLConnection> connection = NSURLConnection::Create(request, &recorder);
  ASSERT_NE(connection, nullptr);
  // Longer than the request's 10-second timeout, so a stalled handshake would show up as a
  // different error code and not as a loop that merely ran out.
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 15, false);
  EXPECT_TRUE(recorder.failed);
  EXPECT_FALSE(recorder.finished);
  EXPECT_EQ(recorder.error.code, NSURLErrorSecureConnectionFailed)
      << recorder.error.localizedDescription;
  EXPECT_EQ(recorder.body, "");
  // Shows that the client did reach the server, so the error above comes from the handshake and
  // not from a failed connection.
  EXPECT_GE(server.Handshakes(), 1);
}

}  // namespace
