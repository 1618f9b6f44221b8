/*
 * Wraps a TCP transport client as a channel: messages the client raises during TickRefresh are
 * copied into a vector and passed to the data listeners. Connect sets the flag that lets data
 * through; Disconnect clears it together with the data listeners, which must then be added again.
 * One recursive mutex guards the names, the listeners and the tick, while IsConnect and
 * SendMessage go to the client without it.
 */
#include "framework/Runtime/Network/TCPChannel/TcpClientChannel.hpp"

#include <utility>

#include "framework/Runtime/Network/Channels/Base/NetworkLogRoute.hpp"
#include "framework/Runtime/Network/TCPChannel/TcpConstants.hpp"

namespace CorvidFramework::Core {

namespace {
// Only the message limit is set, the rest keeps the transport's defaults: 16384 bytes pass, 16385
// are refused.
alder::net::TcpConfig ChannelConfig() {
  alder::net::TcpConfig config;
  config.MaxMessageSize = TcpConstants::MaxMessageSize;
  return config;
}
}  // namespace

TcpClientChannel::TcpClientChannel(std::string channelName)
    : _channelName(std::move(channelName)), client(ChannelConfig()) {
  RouteNetworkLogToCorvid();
  // Raised only inside the client's tick, which TickRefresh runs holding the lock. Never
  // replaced while a tick may run it: the flag stands for the hook.
  client.OnData = [this](std::span<const std::uint8_t> data) {
    // Checked before the copy, so a message nobody would receive costs no allocation.
    if (!_dataHook || _onDataReceived.empty()) return;
    const std::vector<std::uint8_t> message(data.begin(), data.end());
    _onDataReceived.Invoke(message);
  };
}

TcpClientChannel::~TcpClientChannel() = default;

std::string TcpClientChannel::Host() const {
  std::lock_guard lock(_mutex);
  return _host;
}
int TcpClientChannel::Port() const {
  std::lock_guard lock(_mutex);
  return _port;
}
std::string TcpClientChannel::ChannelName() const {
  std::lock_guard lock(_mutex);
  return _channelName;
}
void TcpClientChannel::set_ChannelName(std::string value) {
  std::lock_guard lock(_mutex);
  _channelName = std::move(value);
}

void TcpClientChannel::Close() {
  alder::Event<> abort;
  {
    std::lock_guard lock(_mutex);
    // Disconnect locks the same mutex again, which works because it is recursive.
    Disconnect();
    // Taken after Disconnect and while the lock is held, so the call below does not touch _onAbort
    // unguarded.
    abort = _onAbort;
  }
  // Unlocked: a listener may ask the module to remove this channel, which takes the module's
  // lock, and the ticking thread takes that lock before this one.
  abort.Invoke();
}

void TcpClientChannel::TickRefresh() {
  // Held for the whole tick, listeners included. A listener may call back into this channel on the
  // same thread, but other threads wait at the locked methods until it returns.
  std::lock_guard lock(_mutex);
  // With 250 messages waiting and none arriving, three ticks raise 100, 100 and 50.
  client.Tick(100);
}

void TcpClientChannel::add_OnConnected(alder::Action<> handler) {
  std::lock_guard lock(_mutex);
  client.OnConnected += std::move(handler);
}
void TcpClientChannel::remove_OnConnected(const alder::Action<>& handler) {
  std::lock_guard lock(_mutex);
  client.OnConnected -= handler;
}
void TcpClientChannel::add_OnDataReceived(DataHandler handler) {
  std::lock_guard lock(_mutex);
  // Kept in the channel's own event, not the client's, so Disconnect can clear these and leave the
  // connected and disconnected listeners alone.
  _onDataReceived += std::move(handler);
}
void TcpClientChannel::remove_OnDataReceived(const DataHandler& handler) {
  std::lock_guard lock(_mutex);
  _onDataReceived -= handler;
}
void TcpClientChannel::add_OnDisconnected(alder::Action<> handler) {
  std::lock_guard lock(_mutex);
  client.OnDisconnected += std::move(handler);
}
void TcpClientChannel::remove_OnDisconnected(const alder::Action<>& handler) {
  std::lock_guard lock(_mutex);
  client.OnDisconnected -= handler;
}
void TcpClientChannel::add_OnAbort(alder::Action<> handler) {
  std::lock_guard lock(_mutex);
  _onAbort += std::move(handler);
}
void TcpClientChannel::remove_OnAbort(const alder::Action<>& handler) {
  std::lock_guard lock(_mutex);
  _onAbort -= handler;
}

// Takes no lock, so the caller does not wait for a tick that holds the mutex.
bool TcpClientChannel::IsConnect() const { return client.Connected(); }

void TcpClientChannel::Connect(std::string host, int port) {
  std::lock_guard lock(_mutex);
  _host = std::move(host);
  _port = port;
  client.Connect(_host, port);
  // No tick on another thread can fall between connecting and setting the flag, since TickRefresh
  // needs the mutex held here.
  _dataHook = true;
}

bool TcpClientChannel::SendMessage(std::span<const std::uint8_t> data) { return client.Send(data); }

void TcpClientChannel::Disconnect() {
  std::lock_guard lock(_mutex);
  client.Disconnect();
  // Flag and listeners go in the same locked section as the connection, so another thread's tick
  // sees either the state before or the state after.
  _dataHook = false;
  _onDataReceived.Clear();
}

}  // namespace CorvidFramework::Core
