/*
 * Holds the descriptor ownership, IPv4 resolving and text helpers that the transports build their
 * sockets on. Resolving tries the numeric form first and asks the system resolver only for names,
 * which can block the caller.
 */
#include "engine/net/net_socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace alder::net {

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
  // Without this check a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    Close();
    _fd = other.Release();
  }
  return *this;
}

int SocketHandle::Release() {
  int fd = _fd;
  _fd = -1;
  return fd;
}

void SocketHandle::Close() {
  if (_fd >= 0) ::close(_fd);
  // Reset so that a second Close cannot close an unrelated descriptor that was given the same
  // number since.
  _fd = -1;
}

bool ResolveIPv4(std::string_view host, int port, sockaddr_in& out, std::string& error) {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  // The cast keeps the low 16 bits, so 65536 would become port 0; callers check the range first.
  out.sin_port = htons(static_cast<std::uint16_t>(port));
  std::string name(host);
  if (name.empty()) name = "0.0.0.0";
  if (inet_pton(AF_INET, name.c_str(), &out.sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  int result = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (result != 0 || !found) {
    error = gai_strerror(result);
    return false;
  }
  // The first address found is taken, and copied out before freeaddrinfo releases the list.
  out.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

std::string AddressText(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

std::string EndPointText(const sockaddr_in& address) {
  return AddressText(address) + ":" + std::to_string(ntohs(address.sin_port));
}

std::string ErrnoText(int error) {
  char buffer[256];
  // The GNU form returns the text, which may or may not be the buffer.
  return strerror_r(error, buffer, sizeof buffer);
}

bool SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool LocalEndPoint(int fd, sockaddr_in& out) {
  socklen_t size = sizeof out;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&out), &size) == 0 &&
         out.sin_family == AF_INET;
}

}  // namespace alder::net
