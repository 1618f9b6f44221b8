#pragma once
// The few POSIX socket pieces both transports share: an owned descriptor, IPv4 resolving and
// the text forms of an end point.
#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace alder::net {

// Owns one file descriptor; -1 is none.
class SocketHandle {
 public:
  SocketHandle() = default;
  explicit SocketHandle(int fd) : _fd(fd) {}
  ~SocketHandle() { Close(); }
  SocketHandle(SocketHandle&& other) noexcept : _fd(other.Release()) {}
  SocketHandle& operator=(SocketHandle&& other) noexcept;
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;

  int get() const { return _fd; }
  bool valid() const { return _fd >= 0; }
  int Release();
  void Close();

 private:
  int _fd = -1;
};

// Numeric or by name, IPv4 only. False with the resolver's reason in `error`.
bool ResolveIPv4(std::string_view host, int port, sockaddr_in& out, std::string& error);
// "a.b.c.d:port" and "a.b.c.d".
std::string EndPointText(const sockaddr_in& address);
std::string AddressText(const sockaddr_in& address);
// Address and port in one number, for looking a peer up.
inline std::uint64_t EndPointKey(const sockaddr_in& address) {
  return (static_cast<std::uint64_t>(address.sin_addr.s_addr) << 16) | address.sin_port;
}
inline bool SameEndPoint(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}
std::string ErrnoText(int error);
bool SetNonBlocking(int fd);
// The socket's own address (after bind or connect), or false.
bool LocalEndPoint(int fd, sockaddr_in& out);

}  // namespace alder::net
