/*
 * Makes loopback TCP sockets on a port the kernel picks and puts each into one failing state:
 * released again, listening without accepting, or listening with its queue already taken. One
 * helper binds the socket and reports its port; the callers then close, listen or connect to it.
 * Constructors close what they opened before throwing, because no destructor runs for an object
 * whose constructor threw.
 */
#include "tests/support/web/loopback.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace alder::test {

namespace {

// A loopback socket bound to a port of the system's choosing; -1 when none could be had.
int BoundLoopbackSocket(int& port) {
  const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return -1;
  // The port stays 0 here, which makes bind choose a free one; getsockname then writes that choice
  // back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(socketFd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return socketFd;
}

}  // namespace

int UnusedPort() {
  int port = 0;
  const int socketFd = BoundLoopbackSocket(port);
  if (socketFd < 0) throw std::runtime_error("no free loopback port");
  ::close(socketFd);
  return port;
}

SilentListener::SilentListener() {
  _socket = BoundLoopbackSocket(_port);
  if (_socket < 0 || ::listen(_socket, 16) != 0) {
    if (_socket >= 0) ::close(_socket);
    throw std::runtime_error("cannot listen on loopback");
  }
}

// A finished constructor guarantees an open socket, so no check for -1.
SilentListener::~SilentListener() { ::close(_socket); }

FullListener::FullListener() {
  _socket = BoundLoopbackSocket(_port);
  // A backlog of 0 holds one finished connection; made here, it fills the queue for good.
  if (_socket >= 0 && ::listen(_socket, 0) == 0) {
    _filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(_port));
    if (_filler >= 0 &&
        ::connect(_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      return;
  }
  // Reached on failure, when either descriptor may still be -1.
  if (_filler >= 0) ::close(_filler);
  if (_socket >= 0) ::close(_socket);
  throw std::runtime_error("cannot fill a loopback listener");
}

FullListener::~FullListener() {
  ::close(_filler);
  ::close(_socket);
}

}  // namespace alder::test
