#pragma once
// The TCP transport's client: messages framed as a 4-byte big-endian length and the payload
// (at most MaxMessageSize), its socket on an I/O thread of its own, its events queued there
// and raised only by Tick(limit) on the caller's thread. Connect returns at once; the
// connection (or its failure, as a disconnection) is raised by a later tick.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/base/delegate.hpp"
#include "engine/net/tcp_config.hpp"
#include "engine/net/tcp_io.hpp"

namespace alder::net {

class TcpClient {
 public:
  Event<> OnConnected;
  Event<> OnDisconnected;
  // The one data hook (bytes valid during the call); setting it replaces the earlier one.
  std::function<void(std::span<const std::uint8_t>)> OnData;

  explicit TcpClient(TcpConfig config = {});
  ~TcpClient();

  // False when already connecting or connected, or the port is outside 1-65535 (both logged);
  // a host that does not resolve is logged and raised as a disconnection.
  bool Connect(std::string_view address, int port);
  // False when not connected or the message is larger than MaxMessageSize.
  bool Send(std::span<const std::uint8_t> data);
  void Disconnect();
  // Raises the queued events in order, at most `limit` messages. Returns the messages raised.
  std::size_t Tick(std::size_t limit);
  // Messages received and waiting for a tick.
  std::size_t PendingMessages() const { return _io.PendingMessages(); }
  bool Connected() const;
  bool Connecting() const;

 private:
  static constexpr int kId = 1;
  detail::TcpIo _io;
};

}  // namespace alder::net
