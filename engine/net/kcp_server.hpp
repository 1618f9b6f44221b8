#pragma once
// The KCP transport's server: one non-blocking UDP socket, all its work done in Tick() (which
// raises every event after letting go of the lock). A datagram from an end point without a
// connection gets no state: only a cookie hello is answered, with a cookie computed from the
// end point and a secret; a connection starts when a datagram carries that cookie back. Any
// peer may connect: who it is, is for the application to establish (docs/net-kcp.md).
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/net/kcp_config.hpp"
#include "engine/net/kcp_events.hpp"
#include "engine/net/kcp_peer.hpp"
#include "engine/net/net_socket.hpp"

namespace alder::net {

class KcpServer {
 public:
  std::function<void(int, const std::string&)> OnConnected;  // (id, remote end point)
  std::function<void(int, std::span<const std::uint8_t>, KcpChannel)> OnData;
  std::function<void(int)> OnDisconnected;
  std::function<void(int, KcpErrorCode, std::string_view)> OnError;

  explicit KcpServer(KcpConfig config);
  ~KcpServer();
  KcpServer(const KcpServer&) = delete;
  KcpServer& operator=(const KcpServer&) = delete;

  // Listens on the configured bind address; port 0 takes a free one. False (logged) when
  // already active, the port is outside 0-65535, or the socket cannot be bound.
  bool Start(int port);
  // Tells every connection, drops them (their disconnections come with the next tick) and
  // closes the socket.
  void Stop();
  // False for an unknown connection or a refused message.
  bool Send(int connectionId, std::span<const std::uint8_t> data, KcpChannel channel);
  // False for an unknown connection.
  bool Disconnect(int connectionId);
  // The remote address without port, and with it; "" for an unknown connection.
  std::string GetClientAddress(int connectionId) const;
  std::string GetClientEndPoint(int connectionId) const;
  // The socket's local end point ("0.0.0.0:7777"); "" while not active.
  std::string LocalEndPoint() const;
  int LocalPort() const;
  bool IsActive() const;
  std::size_t ConnectionCount() const;
  void Tick();

 private:
  struct Connection {
    sockaddr_in address{};
    std::unique_ptr<detail::KcpPeer> peer;
  };

  void Receive(std::uint32_t now);
  void HandleDatagram(const sockaddr_in& from, std::span<const std::uint8_t> datagram,
                      std::uint32_t now);
  std::uint32_t CookieFor(const sockaddr_in& address) const;
  void SendTo(const sockaddr_in& to, std::span<const std::uint8_t> bytes);
  void RemoveClosed();
  void Raise();

  KcpConfig _config;
  mutable std::mutex _mutex;
  SocketHandle _socket;
  sockaddr_in _local{};
  std::uint64_t _secret = 0;
  int _nextId = 1;
  std::map<int, Connection> _connections;
  std::unordered_map<std::uint64_t, int> _byEndPoint;
  std::vector<std::uint8_t> _scratch, _datagram;
  detail::KcpEventQueue _pending, _raising;
  bool _inRaise = false;
};

}  // namespace alder::net
