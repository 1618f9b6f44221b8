/*
 * Wraps a TCP transport server as a channel: messages raised during TickRefresh reach the data
 * listeners as a copy, together with the id of the connection they came from. A successful Start
 * opens the data flag, and Close shuts it and drops the data and abort listeners. The recursive
 * mutex guards starting, closing, ticking and the listeners, while sending and the questions about
 * single connections go to the server without it.
 */
#include "framework/Runtime/Network/TCPChannel/TcpServerChannel.hpp"

#include <utility>

#include "framework/Runtime/Network/Channels/Base/NetworkLogRoute.hpp"
#include "framework/Runtime/Network/TCPChannel/TcpConstants.hpp"

namespace CorvidFramework::Core {

namespace {
// Sets the same 16384-byte limit as the client channel's; both ends must agree on it, or one would
// refuse what the other sends.
alder::net::TcpConfig ChannelConfig() {
  alder::net::TcpConfig config;
  config.MaxMessageSize = TcpConstants::MaxMessageSize;
  return config;
}
}  // namespace

TcpServerChannel::TcpServerChannel(std::string channelName, int port)
    : _channelName(std::move(channelName)), _port(port), server(ChannelConfig()) {
  RouteNetworkLogToCorvid();
  // As TcpClientChannel's hook.
  server.OnData = [this](int connectionId, std::span<const std::uint8_t> data) {
    // Leaves before the copy when the channel is closed or nobody listens.
    if (!_dataHook || _onDataReceived.empty()) return;
    const std::vector<std::uint8_t> message(data.begin(), data.end());
    _onDataReceived.Invoke(connectionId, message);
  };
}

TcpServerChannel::~TcpServerChannel() = default;

// Asks the server each time, so the answer follows the listener's state and is not stored here.
std::string TcpServerChannel::Host() const { return server.LocalEndPoint(); }
// The number given to the constructor, which nothing here changes, so no lock is needed. If it is
// 0, this stays 0 and the port really taken shows in Host().
int TcpServerChannel::Port() const { return _port; }
std::string TcpServerChannel::ChannelName() const {
  std::lock_guard lock(_mutex);
  return _channelName;
}
void TcpServerChannel::set_ChannelName(std::string value) {
  std::lock_guard lock(_mutex);
  _channelName = std::move(value);
}

void TcpServerChannel::Close() {
  alder::Event<> abort;
  {
    std::lock_guard lock(_mutex);
    server.Stop();
    // Cleared under the same lock as the stop, so no tick on another thread can deliver data in
    // between.
    _dataHook = false;
    _onDataReceived.Clear();
    abort = _onAbort;
  }
  // Unlocked, as TcpClientChannel's.
  abort.Invoke();
  // The first guard ended with its block, so the lock is taken again. Clearing comes after the
  // call: a listener added while OnAbort runs is forgotten too, and a second Close raises nothing
  // unless listeners were added since.
  std::lock_guard lock(_mutex);
  _onAbort.Clear();
}

void TcpServerChannel::TickRefresh() {
  std::lock_guard lock(_mutex);
  // The limit covers all connections together: 80 messages from one and 50 from another need two
  // ticks.
  server.Tick(100);
}

void TcpServerChannel::add_OnConnected(ConnectedHandler handler) {
  std::lock_guard lock(_mutex);
  server.OnConnected += std::move(handler);
}
void TcpServerChannel::remove_OnConnected(const ConnectedHandler& handler) {
  std::lock_guard lock(_mutex);
  server.OnConnected -= handler;
}
void TcpServerChannel::add_OnDisconnected(DisconnectedHandler handler) {
  std::lock_guard lock(_mutex);
  server.OnDisconnected += std::move(handler);
}
void TcpServerChannel::remove_OnDisconnected(const DisconnectedHandler& handler) {
  std::lock_guard lock(_mutex);
  server.OnDisconnected -= handler;
}
// Listeners may be added before Start, which keeps them; after a Close they must be added again.
void TcpServerChannel::add_OnDataReceived(DataHandler handler) {
  std::lock_guard lock(_mutex);
  _onDataReceived += std::move(handler);
}
void TcpServerChannel::remove_OnDataReceived(const DataHandler& handler) {
  std::lock_guard lock(_mutex);
  _onDataReceived -= handler;
}
void TcpServerChannel::add_OnAbort(alder::Action<> handler) {
  std::lock_guard lock(_mutex);
  _onAbort += std::move(handler);
}
void TcpServerChannel::remove_OnAbort(const alder::Action<>& handler) {
  std::lock_guard lock(_mutex);
  _onAbort -= handler;
}

bool TcpServerChannel::Active() const { return server.Active(); }

bool TcpServerChannel::Start() {
  std::lock_guard lock(_mutex);
  const bool started = server.Start(_port);
  // Set only on success and left alone on failure, so a second Start refused because the server is
  // active does not stop the data already flowing.
  if (started) _dataHook = true;
  return started;
}

// Sends without the channel's mutex, so a sender does not wait for a running tick to release it.
bool TcpServerChannel::SendMessage(int connectionId, std::span<const std::uint8_t> data) {
  return server.Send(connectionId, data);
}

bool TcpServerChannel::Disconnect(int connectionId) { return server.Disconnect(connectionId); }

std::string TcpServerChannel::GetConnectionAddress(int connectionId) const {
  return server.GetClientAddress(connectionId);
}

}  // namespace CorvidFramework::Core
