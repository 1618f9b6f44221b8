/*
 * Adapts the KCP transport client to the channel interface. The constructor points the transport's
 * callbacks at this object; TickRefresh then drives the transport, whose callbacks copy or format
 * what they get and raise it to the listener lists. The lists and the stored name, host and port
 * share one recursive mutex, held for the whole tick. Closing, sending and the connected test go
 * straight to the transport without it.
 */
#include "framework/Runtime/Network/KCPChannel/KcpClientChannel.hpp"

#include <utility>

#include <fmt/format.h>

#include "framework/Runtime/Network/Channels/Base/NetworkLogRoute.hpp"
#include "framework/Runtime/Network/KCPChannel/KcpChannelConfig.hpp"

namespace CorvidFramework::Core {

using alder::net::KcpChannel;

// config is declared before client, so it is complete when client is built from it. The callbacks
// capture this, so the channel must stay at one address for as long as client lives.
KcpClientChannel::KcpClientChannel(std::string channelName)
    : _channelName(std::move(channelName)), config(MakeKcpChannelConfig()), client(config) {
  RouteNetworkLogToCorvid();
  client.OnConnected = [this] { OnClientConnected(); };
  client.OnData = [this](std::span<const std::uint8_t> data, KcpChannel) { OnClientData(data); };
  client.OnDisconnected = [this] { OnClientDisconnected(); };
  client.OnError = [this](alder::net::KcpErrorCode code, std::string_view reason) {
    OnClientError(code, reason);
  };
}

// The transport, declared last, goes first: nothing raises into lists that are gone.
KcpClientChannel::~KcpClientChannel() = default;

// Returns a copy made under the lock, since Connect may replace the string from another thread.
std::string KcpClientChannel::Host() const {
  std::lock_guard lock(_mutex);
  return _host;
}
int KcpClientChannel::Port() const {
  std::lock_guard lock(_mutex);
  return _port;
}
std::string KcpClientChannel::ChannelName() const {
  std::lock_guard lock(_mutex);
  return _channelName;
}
void KcpClientChannel::set_ChannelName(std::string value) {
  std::lock_guard lock(_mutex);
  _channelName = std::move(value);
}

// Leaves the listener lists alone; they are emptied in OnClientDisconnected, when the tick raises
// the disconnection.
void KcpClientChannel::Close() { client.Disconnect(); }

// Other threads that add or remove listeners wait until the tick ends. A listener may do so from
// inside it, because the mutex is recursive and the thread already owns it.
void KcpClientChannel::TickRefresh() {
  std::lock_guard lock(_mutex);
  client.Tick();
}

void KcpClientChannel::add_OnConnected(alder::Action<> handler) {
  std::lock_guard lock(_mutex);
  _onConnected += std::move(handler);
}
void KcpClientChannel::remove_OnConnected(const alder::Action<>& handler) {
  std::lock_guard lock(_mutex);
  _onConnected -= handler;
}
void KcpClientChannel::add_OnDataReceived(DataHandler handler) {
  std::lock_guard lock(_mutex);
  _onDataReceived += std::move(handler);
}
void KcpClientChannel::remove_OnDataReceived(const DataHandler& handler) {
  std::lock_guard lock(_mutex);
  _onDataReceived -= handler;
}
void KcpClientChannel::add_OnDisconnected(alder::Action<> handler) {
  std::lock_guard lock(_mutex);
  _onDisconnected += std::move(handler);
}
void KcpClientChannel::remove_OnDisconnected(const alder::Action<>& handler) {
  std::lock_guard lock(_mutex);
  _onDisconnected -= handler;
}
void KcpClientChannel::add_OnError(ErrorHandler handler) {
  std::lock_guard lock(_mutex);
  _onError += std::move(handler);
}
void KcpClientChannel::remove_OnError(const ErrorHandler& handler) {
  std::lock_guard lock(_mutex);
  _onError -= handler;
}

bool KcpClientChannel::IsConnect() const { return client.connected(); }

void KcpClientChannel::Connect(std::string host, int port) {
  std::lock_guard lock(_mutex);
  // Stored before the attempt, so Host() and Port() give the last end point asked for even if it
  // is refused: after a call with port 70000, Port() returns 70000.
  _host = std::move(host);
  _port = port;
  client.Connect(_host, port);
}

bool KcpClientChannel::SendMessage(std::span<const std::uint8_t> data) {
  return client.Send(data, KcpChannel::Reliable);
}

bool KcpClientChannel::SendMessage(KcpReliableType reliableType,
                                   std::span<const std::uint8_t> data) {
  return client.Send(data, reliableType == KcpReliableType::Unreliable ? KcpChannel::Unreliable
                                                                       : KcpChannel::Reliable);
}

// The transport raises these only inside its tick, which TickRefresh runs holding the lock.
void KcpClientChannel::OnClientConnected() { _onConnected.Invoke(); }

// Returns before copying when nobody listens. Otherwise one copy serves all listeners of the
// message; it ends with this call, so a listener keeps the bytes by copying the vector, not by
// holding the reference.
void KcpClientChannel::OnClientData(std::span<const std::uint8_t> data) {
  if (_onDataReceived.empty()) return;
  const std::vector<std::uint8_t> message(data.begin(), data.end());
  _onDataReceived.Invoke(message);
}

// Raises before clearing, so the disconnected listeners still hear this event. Anything registered
// from inside one of them is cleared too, so registering again has to wait until this has
// returned.
void KcpClientChannel::OnClientDisconnected() {
  _onDisconnected.Invoke();
  _onConnected.Clear();
  _onDisconnected.Clear();
  _onDataReceived.Clear();
}

// The reason is an argument, not part of the format, so braces in it come through unchanged:
// Timeout with "no {x}" reads "Timeout-no {x}".
void KcpClientChannel::OnClientError(alder::net::KcpErrorCode code, std::string_view reason) {
  if (_onError.empty()) return;
  _onError.Invoke(fmt::format("{0}-{1}", alder::net::KcpErrorName(code), reason));
}

}  // namespace CorvidFramework::Core
