/*
 * Drives a TcpIo that holds at most one connection, under the fixed id kId. Connect clears what an
 * earlier connection left, resolves the host on the caller's thread and starts the connect; the
 * I/O thread finishes it. Nothing is raised until Tick drains the queue, so the owner has to keep
 * ticking to hear of changes.
 */
#include "engine/net/tcp_client.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/net/net_log.hpp"
#include "engine/net/net_socket.hpp"

namespace alder::net {

TcpClient::TcpClient(TcpConfig config) : _io(std::move(config), "TcpClient") {}

TcpClient::~TcpClient() { _io.Stop(); }

bool TcpClient::Connect(std::string_view address, int port) {
  if (port < 1 || port > 65535) {
    NetLog::Error(fmt::format("TcpClient: port {} is outside 1-65535", port));
    return false;
  }
  if (_io.IsKnown(kId)) {
    NetLog::Warning("TcpClient: already connected or connecting");
    return false;
  }
  // The thread of an earlier connection, if it still runs, is stopped before the new one.
  _io.Stop();
  sockaddr_in server{};
  std::string error;
  if (!ResolveIPv4(address, port, server, error)) {
    NetLog::Warning(fmt::format("TcpClient: cannot resolve {}: {}", address, error));
    // Queued as well as returned, so a caller that only listens to OnDisconnected also learns of
    // the failure.
    _io.QueueDisconnected(kId);
    return false;
  }
  return _io.Connect(server, kId);
}

bool TcpClient::Send(std::span<const std::uint8_t> data) { return _io.Send(kId, data); }

// A live connection's disconnection is only queued here; the next Tick raises it.
void TcpClient::Disconnect() { _io.Stop(); }

bool TcpClient::Connected() const { return _io.IsOpen(kId); }

bool TcpClient::Connecting() const { return _io.IsKnown(kId) && !_io.IsOpen(kId); }

std::size_t TcpClient::Tick(std::size_t limit) {
  return _io.Drain(limit, [this](detail::TcpEvent& e) {
    switch (e.type) {
      case detail::TcpEvent::Type::Connected:
        OnConnected.Invoke();
        break;
      case detail::TcpEvent::Type::Data:
        if (OnData) OnData(e.data);
        break;
      case detail::TcpEvent::Type::Disconnected:
        OnDisconnected.Invoke();
        break;
    }
  });
}

}  // namespace alder::net
