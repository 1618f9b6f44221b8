/*
 * Adapts the KCP transport server to the channel interface, with each event and send carrying a
 * connection id. The constructor wires the server's callbacks, Start begins listening on the port
 * given there, and TickRefresh runs the server, whose callbacks raise the listener lists. One
 * recursive mutex guards the lists and the name and is held through the tick. Sends, disconnects,
 * Close and the state queries go to the server without it.
 */
#include "framework/Runtime/Network/KCPChannel/KcpServerChannel.hpp"

#include <utility>

#include <fmt/format.h>

#include "framework/Runtime/Network/Channels/Base/NetworkLogRoute.hpp"
#include "framework/Runtime/Network/KCPChannel/KcpChannelConfig.hpp"

namespace CorvidFramework::Core {

using alder::net::KcpChannel;

namespace {
// Tests for Unreliable alone, so a value outside the enum, such as a cast 0, is sent reliably.
KcpChannel ChannelOf(KcpReliableType reliableType) {
  return reliableType == KcpReliableType::Unreliable ? KcpChannel::Unreliable
                                                     : KcpChannel::Reliable;
}
}  // namespace

// config precedes server in the class, so it is ready when server is built from it. Construction
// does not listen; that waits for Start.
KcpServerChannel::KcpServerChannel(std::string channelName, std::uint16_t port)
    : _channelName(std::move(channelName)),
      _port(port),
      config(MakeKcpChannelConfig()),
      server(config) {
  RouteNetworkLogToCorvid();
  // Raised only inside the server's tick, which TickRefresh runs holding the lock.
  server.OnConnected = [this](int id, const std::string& endPoint) {
    _onConnected.Invoke(id, endPoint);
  };
  server.OnData = [this](int id, std::span<const std::uint8_t> data, KcpChannel) {
    OnServerData(id, data);
  };
  // The lists are kept when a connection ends, unlike the client channel's, because they serve the
  // other connections as well.
  server.OnDisconnected = [this](int id) { _onDisconnected.Invoke(id); };
  server.OnError = [this](int id, alder::net::KcpErrorCode code, std::string_view reason) {
    OnServerError(id, code, reason);
  };
}

// server is the last member and so is destroyed first, while the lists its callbacks use still
// exist.
KcpServerChannel::~KcpServerChannel() = default;

// Asked of the server each time rather than stored, so it follows Start and Close.
std::string KcpServerChannel::Host() const { return server.IPAddress(); }
// The port given to the constructor, which nothing changes afterwards, hence no lock. A channel
// made with port 0 keeps returning 0 here after Start; the port actually taken is in the text of
// Host().
int KcpServerChannel::Port() const { return _port; }
std::string KcpServerChannel::ChannelName() const {
  std::lock_guard lock(_mutex);
  return _channelName;
}
void KcpServerChannel::set_ChannelName(std::string value) {
  std::lock_guard lock(_mutex);
  _channelName = std::move(value);
}

// Listeners stay registered, so a later Start uses the same ones.
void KcpServerChannel::Close() { server.Stop(); }

// Holding the recursive mutex lets a listener add or remove listeners on this thread, while other
// threads wait for the tick to end.
void KcpServerChannel::TickRefresh() {
  std::lock_guard lock(_mutex);
  server.Tick();
}

void KcpServerChannel::add_OnConnected(ConnectedHandler handler) {
  std::lock_guard lock(_mutex);
  _onConnected += std::move(handler);
}
void KcpServerChannel::remove_OnConnected(const ConnectedHandler& handler) {
  std::lock_guard lock(_mutex);
  _onConnected -= handler;
}
void KcpServerChannel::add_OnDisconnected(DisconnectedHandler handler) {
  std::lock_guard lock(_mutex);
  _onDisconnected += std::move(handler);
}
void KcpServerChannel::remove_OnDisconnected(const DisconnectedHandler& handler) {
  std::lock_guard lock(_mutex);
  _onDisconnected -= handler;
}
void KcpServerChannel::add_OnDataReceived(DataHandler handler) {
  std::lock_guard lock(_mutex);
  _onDataReceived += std::move(handler);
}
void KcpServerChannel::remove_OnDataReceived(const DataHandler& handler) {
  std::lock_guard lock(_mutex);
  _onDataReceived -= handler;
}
void KcpServerChannel::add_OnError(ErrorHandler handler) {
  std::lock_guard lock(_mutex);
  _onError += std::move(handler);
}
void KcpServerChannel::remove_OnError(const ErrorHandler& handler) {
  std::lock_guard lock(_mutex);
  _onError -= handler;
}

bool KcpServerChannel::Active() const { return server.IsActive(); }

// The test and the start share one lock, so of two threads calling at once, the second sees an
// active server and gets false.
bool KcpServerChannel::Start() {
  std::lock_guard lock(_mutex);
  if (server.IsActive()) return false;
  return server.Start(_port);
}

// Takes no channel lock, so a sender on another thread does not wait on it for a running tick.
bool KcpServerChannel::SendMessage(int connectionId, std::span<const std::uint8_t> data) {
  return server.Send(connectionId, data, KcpChannel::Reliable);
}

bool KcpServerChannel::SendMessage(KcpReliableType reliableType, int connectionId,
                                   std::span<const std::uint8_t> data) {
  return server.Send(connectionId, data, ChannelOf(reliableType));
}

bool KcpServerChannel::Disconnect(int connectionId) { return server.Disconnect(connectionId); }

std::string KcpServerChannel::GetConnectionAddress(int connectionId) const {
  return server.GetClientAddress(connectionId);
}

// Without listeners the message is dropped uncopied. Otherwise they share one vector that lives
// only for this call, so keeping the bytes means copying it.
void KcpServerChannel::OnServerData(int connectionId, std::span<const std::uint8_t> data) {
  if (_onDataReceived.empty()) return;
  const std::vector<std::uint8_t> message(data.begin(), data.end());
  _onDataReceived.Invoke(connectionId, message);
}

// The id travels as its own argument, not in the text: a timeout on connection 3 arrives as 3 and
// "Timeout-" followed by the reason.
void KcpServerChannel::OnServerError(int connectionId, alder::net::KcpErrorCode code,
                                     std::string_view reason) {
  if (_onError.empty()) return;
  _onError.Invoke(connectionId, fmt::format("{0}-{1}", alder::net::KcpErrorName(code), reason));
}

}  // namespace CorvidFramework::Core
