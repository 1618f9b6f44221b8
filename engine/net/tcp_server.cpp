/*
 * Puts a listening server on top of TcpIo, which accepts connections and numbers them on its I/O
 * thread. Start resolves the bind address and opens the listener; after that, Tick on the owner's
 * thread raises the queued events, and replies go out through Send by connection id.
 */
#include "engine/net/tcp_server.hpp"

#include <utility>

#include <fmt/format.h>

#include "engine/net/net_log.hpp"
#include "engine/net/net_socket.hpp"

namespace alder::net {

TcpServer::TcpServer(TcpConfig config) : _io(std::move(config), "TcpServer") {}

TcpServer::~TcpServer() { _io.Stop(); }

bool TcpServer::Start(int port) {
  if (_io.listening()) {
    NetLog::Warning("TcpServer: already active");
    return false;
  }
  // Port 0 is allowed, unlike in the client: the kernel picks a free port, which LocalPort then
  // reports.
  if (port < 0 || port > 65535) {
    NetLog::Error(fmt::format("TcpServer: port {} is outside 0-65535", port));
    return false;
  }
  sockaddr_in local{};
  std::string error;
  if (!ResolveIPv4(_io.config().BindAddress, port, local, error)) {
    NetLog::Error(fmt::format("TcpServer: cannot bind {}: {}", _io.config().BindAddress, error));
    return false;
  }
  return _io.Listen(local);
}

void TcpServer::Stop() { _io.Stop(); }

bool TcpServer::Send(int connectionId, std::span<const std::uint8_t> data) {
  return _io.Send(connectionId, data);
}

// Messages already queued from this connection are still raised, before its disconnection.
bool TcpServer::Disconnect(int connectionId) { return _io.Drop(connectionId); }

// Empty once the stream is erased, which can be before OnDisconnected is raised; keep the address
// given to OnConnected if it is needed then.
std::string TcpServer::GetClientAddress(int connectionId) const {
  return _io.AddressOf(connectionId);
}

std::string TcpServer::LocalEndPoint() const { return _io.LocalEndPoint(); }

int TcpServer::LocalPort() const { return _io.LocalPort(); }

bool TcpServer::Active() const { return _io.listening(); }

std::size_t TcpServer::ConnectionCount() const { return _io.ConnectionCount(); }

std::size_t TcpServer::Tick(std::size_t limit) {
  return _io.Drain(limit, [this](detail::TcpEvent& e) {
    switch (e.type) {
      case detail::TcpEvent::Type::Connected:
        OnConnected.Invoke(e.connectionId, e.address);
        break;
      case detail::TcpEvent::Type::Data:
        if (OnData) OnData(e.connectionId, e.data);
        break;
      case detail::TcpEvent::Type::Disconnected:
        OnDisconnected.Invoke(e.connectionId);
        break;
    }
  });
}

}  // namespace alder::net
