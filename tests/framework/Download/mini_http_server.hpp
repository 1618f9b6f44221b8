#pragma once
// A one-thread HTTP server on 127.0.0.1 for answers nginx will not give (no Content-Length, a
// Content-Range from the wrong offset) and for reading the request a client sent. Each
// connection gets one answer, built by `respond` from the request's head, and is closed.
//
//   MiniHttpServer server([](const std::string& head) { return "HTTP/1.1 200 OK\r\n..."; });
//   ... server.url() + "/file" ...
//   EXPECT_NE(server.Requests()[0].find("Range: bytes=0-"), std::string::npos);
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace CorvidFramework::test {

class MiniHttpServer {
 public:
  using Responder = std::function<std::string(const std::string& head)>;

  explicit MiniHttpServer(Responder respond) : _respond(std::move(respond)) {
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(_listener, 16) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (_listener >= 0) ::close(_listener);
      throw std::runtime_error("MiniHttpServer: cannot listen on 127.0.0.1");
    }
    _url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    _thread = std::thread([this] { Serve(); });
  }
  ~MiniHttpServer() {
    // Wakes the blocked accept(), which then fails and ends the thread.
    ::shutdown(_listener, SHUT_RDWR);
    _thread.join();
    ::close(_listener);
  }
  MiniHttpServer(const MiniHttpServer&) = delete;
  MiniHttpServer& operator=(const MiniHttpServer&) = delete;

  const std::string& url() const { return _url; }
  std::vector<std::string> Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }

 private:
  void Serve() {
    for (;;) {
      const int connection = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard lock(_mutex);
        _requests.push_back(head);
      }
      const std::string answer = _respond(head);
      for (std::size_t sent = 0; sent < answer.size();) {
        const ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(connection);
    }
  }

  Responder _respond;
  int _listener = -1;
  std::string _url;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::vector<std::string> _requests;
};

}  // namespace CorvidFramework::test
