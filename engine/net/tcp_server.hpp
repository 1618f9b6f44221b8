#pragma once
// The TCP transport's server: the listener and every connection on one I/O thread, events
// queued there and raised only by Tick(limit). Any peer may connect: who it is, is for the
// application to establish (docs/net-tcp.md).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/core/base/delegate.hpp"
#include "engine/net/tcp_config.hpp"
#include "engine/net/tcp_io.hpp"

namespace alder::net {

class TcpServer {
 public:
  // (connection id, client address)
  Event<int, const std::string&> OnConnected;
  Event<int> OnDisconnected;
  std::function<void(int, std::span<const std::uint8_t>)> OnData;

  explicit TcpServer(TcpConfig config = {});
  ~TcpServer();

  // Port 0 takes a free one. False (logged) when active, out of 0-65535, or bind fails.
  bool Start(int port);
  void Stop();
  // False for an unknown connection or a message larger than MaxMessageSize.
  bool Send(int connectionId, std::span<const std::uint8_t> data);
  // False for an unknown connection.
  bool Disconnect(int connectionId);
  std::string GetClientAddress(int connectionId) const;
  // "0.0.0.0:port"; "" while not active.
  std::string LocalEndPoint() const;
  int LocalPort() const;
  bool Active() const;
  std::size_t ConnectionCount() const;
  std::size_t Tick(std::size_t limit);
  // Messages received and waiting for a tick.
  std::size_t PendingMessages() const { return _io.PendingMessages(); }

 private:
  detail::TcpIo _io;
};

}  // namespace alder::net
