/*
 * Opens the IPv4 UDP socket of a KCP transport, asks for the configured buffer sizes and logs them
 * beside the sizes read back. Only a failed socket() fails the call; a buffer size the kernel does
 * not grant shows in the log alone.
 */
#include "engine/net/kcp_socket.hpp"

#include <sys/socket.h>

#include <cerrno>

#include <fmt/format.h>

#include "engine/net/net_log.hpp"

namespace alder::net::detail {

SocketHandle OpenKcpSocket(const KcpConfig& config, const char* who, std::string& error) {
  if (config.DualMode)
    NetLog::Warning(fmt::format("{}: dual mode is not available; the socket is IPv4 only", who));
  SocketHandle socket(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.valid()) {
    error = ErrnoText(errno);
    return socket;
  }
  int receive = config.RecvBufferSize, send = config.SendBufferSize;
  setsockopt(socket.get(), SOL_SOCKET, SO_RCVBUF, &receive, sizeof receive);
  setsockopt(socket.get(), SOL_SOCKET, SO_SNDBUF, &send, sizeof send);
  // Linux doubles the size asked, for its own bookkeeping, and reports the doubled value: 65536
  // asked can read back as 131072.
  socklen_t size = sizeof receive;
  getsockopt(socket.get(), SOL_SOCKET, SO_RCVBUF, &receive, &size);
  size = sizeof send;
  getsockopt(socket.get(), SOL_SOCKET, SO_SNDBUF, &send, &size);
  NetLog::Info(fmt::format("{}: socket buffers: receive {} of {} bytes asked, send {} of {}", who,
                           receive, config.RecvBufferSize, send, config.SendBufferSize));
  return socket;
}

}  // namespace alder::net::detail
