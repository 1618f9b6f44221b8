#pragma once
// The KCP transport's client: one non-blocking UDP socket, all its work done in Tick() (which
// raises every event, after letting go of the transport's lock). Connect starts the cookie
// handshake of docs/net-kcp.md; connected() turns true when the server's hello arrives.
// Thread use: Send, Disconnect, connected() and Tick() may be called from different threads;
// only one thread ticks.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "engine/net/kcp_config.hpp"
#include "engine/net/kcp_events.hpp"
#include "engine/net/kcp_peer.hpp"
#include "engine/net/net_socket.hpp"

namespace alder::net {

class KcpClient {
 public:
  std::function<void()> OnConnected;
  std::function<void(std::span<const std::uint8_t>, KcpChannel)>
      OnData;  // bytes valid during the call
  std::function<void()> OnDisconnected;
  std::function<void(KcpErrorCode, std::string_view)> OnError;

  explicit KcpClient(KcpConfig config);
  ~KcpClient();
  KcpClient(const KcpClient&) = delete;
  KcpClient& operator=(const KcpClient&) = delete;

  // False when a connection is under way or up, the port is outside 1-65535 (logged), or the
  // host does not resolve or the socket cannot be made (then DnsResolve or Unexpected and a
  // disconnection follow in the next tick).
  bool Connect(std::string_view address, int port);
  // False when not connected or the message is refused (InvalidSend or Congestion follows).
  bool Send(std::span<const std::uint8_t> data, KcpChannel channel);
  // Sends the disconnect notice and closes; the disconnection is raised by the next tick.
  void Disconnect();
  void Tick();
  bool connected() const;
  std::size_t MaxMessageSize(KcpChannel channel) const;

 private:
  void Receive(std::uint32_t now);
  void HandleDatagram(std::span<const std::uint8_t> datagram, std::uint32_t now);
  void SendHandshake();
  void Close();
  void Fail(KcpErrorCode code, std::string reason);
  void Raise();
  std::uint32_t Now() const;

  KcpConfig _config;
  mutable std::mutex _mutex;
  SocketHandle _socket;
  sockaddr_in _server{};
  bool _active = false;  // from Connect to the disconnection
  std::uint32_t _lastHello = 0, _started = 0;
  std::unique_ptr<detail::KcpPeer> _peer;
  std::vector<std::uint8_t> _scratch, _datagram;
  detail::KcpEventQueue _pending, _raising;
  bool _inRaise = false;
};

}  // namespace alder::net
