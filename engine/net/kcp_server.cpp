/*
 * Serves many KCP connections over one UDP socket. Tick drains the socket, and HandleDatagram
 * finds the connection by end point or opens one when the right cookie comes back; then each peer
 * gets its own tick, closed ones are removed, and the collected events go to the listeners. Start,
 * Stop, Send and the queries work under _mutex, and the peers write their events to _pending under
 * it. Tick swaps that queue into _raising and Raise reads it without the lock, with _inRaise
 * keeping a second Tick away from it.
 */
#include "engine/net/kcp_server.hpp"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "engine/net/kcp_envelope.hpp"
#include "engine/net/kcp_socket.hpp"
#include "engine/net/net_log.hpp"

namespace alder::net {

using detail::KcpEnvelope;
using detail::KcpEvent;
using detail::KcpMessageKind;
using detail::KcpPeer;

namespace {

// Each step can be undone, so different inputs give different results, while a changed input bit
// spreads over the word.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

KcpServer::KcpServer(KcpConfig config) : _config(std::move(config)) {
  if (!_config.Clock) _config.Clock = SteadyMilliseconds;
  // One byte more than allowed: recvfrom cuts a longer datagram to the buffer, so with Mtu 1200 it
  // shows up as 1201 bytes and Receive drops it.
  _datagram.resize(static_cast<std::size_t>(_config.Mtu) + 1);
}

KcpServer::~KcpServer() {
  std::lock_guard lock(_mutex);
  // The socket is still open here, so the byes can go out; the disconnection events are never
  // raised.
  for (auto& [id, connection] : _connections) connection.peer->Disconnect();
}

bool KcpServer::Start(int port) {
  std::lock_guard lock(_mutex);
  if (_socket.valid()) {
    NetLog::Warning("KcpServer: already active");
    return false;
  }
  if (port < 0 || port > 65535) {
    NetLog::Error(fmt::format("KcpServer: port {} is outside 0-65535", port));
    return false;
  }
  std::string error;
  sockaddr_in local{};
  if (!ResolveIPv4(_config.BindAddress, port, local, error)) {
    NetLog::Error(fmt::format("KcpServer: cannot bind {}: {}", _config.BindAddress, error));
    return false;
  }
  SocketHandle socket = detail::OpenKcpSocket(_config, "KcpServer", error);
  if (socket.valid() &&
      bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    error = ErrnoText(errno), socket.Close();
  // Reads back the bound address, which tells the port the system chose for port 0.
  if (!socket.valid() || !net::LocalEndPoint(socket.get(), _local)) {
    NetLog::Error(
        fmt::format("KcpServer: cannot bind {}:{}: {}", _config.BindAddress, port, error));
    return false;
  }
  _socket = std::move(socket);
  std::random_device random;
  // A fresh secret per start: cookies handed out before a Stop no longer match.
  _secret = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  NetLog::Info(fmt::format("KcpServer: listening on {}", EndPointText(_local)));
  return true;
}

void KcpServer::Stop() {
  std::lock_guard lock(_mutex);
  if (!_socket.valid()) return;
  // Before the socket closes, or the byes could not go out. The events sit in _pending, not in the
  // peers, so they outlive the clear.
  for (auto& [id, connection] : _connections) connection.peer->Disconnect();
  _connections.clear();
  _byEndPoint.clear();
  _socket.Close();
  _local = {};
}

bool KcpServer::IsActive() const {
  std::lock_guard lock(_mutex);
  return _socket.valid();
}

std::size_t KcpServer::ConnectionCount() const {
  std::lock_guard lock(_mutex);
  return _connections.size();
}

std::string KcpServer::LocalEndPoint() const {
  std::lock_guard lock(_mutex);
  return _socket.valid() ? EndPointText(_local) : std::string();
}

int KcpServer::LocalPort() const {
  std::lock_guard lock(_mutex);
  return _socket.valid() ? ntohs(_local.sin_port) : 0;
}

std::string KcpServer::GetClientAddress(int connectionId) const {
  std::lock_guard lock(_mutex);
  auto it = _connections.find(connectionId);
  return it == _connections.end() ? std::string() : AddressText(it->second.address);
}

std::string KcpServer::GetClientEndPoint(int connectionId) const {
  std::lock_guard lock(_mutex);
  auto it = _connections.find(connectionId);
  return it == _connections.end() ? std::string() : EndPointText(it->second.address);
}

bool KcpServer::Send(int connectionId, std::span<const std::uint8_t> data, KcpChannel channel) {
  std::lock_guard lock(_mutex);
  auto it = _connections.find(connectionId);
  // A closed peer stays in the map until the next tick's RemoveClosed, so finding the id is not
  // enough.
  if (it == _connections.end() || it->second.peer->state() != KcpPeer::State::Connected) {
    NetLog::Warning(
        fmt::format("KcpServer: cannot send to connection {}: not connected", connectionId));
    return false;
  }
  return it->second.peer->Send(data, channel);
}

bool KcpServer::Disconnect(int connectionId) {
  std::lock_guard lock(_mutex);
  auto it = _connections.find(connectionId);
  if (it == _connections.end()) return false;
  it->second.peer->Disconnect();
  return true;
}

std::uint32_t KcpServer::CookieFor(const sockaddr_in& address) const {
  std::uint32_t cookie = static_cast<std::uint32_t>(Mix(_secret ^ Mix(EndPointKey(address))));
  // 0 in an envelope means no cookie yet, so it must not be one.
  return cookie == 0 ? 1 : cookie;
}

void KcpServer::SendTo(const sockaddr_in& to, std::span<const std::uint8_t> bytes) {
  ::sendto(_socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
           reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void KcpServer::HandleDatagram(const sockaddr_in& from, std::span<const std::uint8_t> datagram,
                               std::uint32_t now) {
  KcpEnvelope envelope;
  if (!detail::ReadEnvelope(datagram, envelope)) return;
  auto known = _byEndPoint.find(EndPointKey(from));
  if (known != _byEndPoint.end()) {
    Connection& connection = _connections.at(known->second);
    // A mismatch is dropped, and so is a new cookie hello (cookie 0) from this end point until the
    // old connection is removed.
    if (envelope.cookie == connection.peer->cookie()) connection.peer->Input(envelope, now);
    return;
  }
  std::uint32_t cookie = CookieFor(from);
  if (envelope.cookie == 0) {
    // The first hello: answered with the cookie, nothing kept.
    if (envelope.channel == KcpChannel::Unreliable && envelope.body.size() == 1 &&
        envelope.body[0] == static_cast<std::uint8_t>(KcpMessageKind::Hello)) {
      std::uint8_t answer[detail::kEnvelopeSize + 1];
      detail::WriteEnvelope(answer, KcpChannel::Unreliable, cookie);
      answer[detail::kEnvelopeSize] = static_cast<std::uint8_t>(KcpMessageKind::Hello);
      SendTo(from, answer);
    }
    return;
  }
  // Recomputed, not looked up: a sender that returns the right cookie shows that it received our
  // answer at this address.
  if (envelope.cookie != cookie) return;
  if (_connections.size() >= _config.MaxConnections) {
    NetLog::Warning(fmt::format("KcpServer: refused {}: {} connections are the most",
                                EndPointText(from), _config.MaxConnections));
    return;
  }
  // Ids are not reset by Stop, so a late event of an old connection cannot be taken for a new
  // one's.
  int id = _nextId++;
  Connection& connection = _connections[id];
  connection.address = from;
  // The peer keeps references to _config, _pending and _scratch and sends through this, so the
  // server has to stay where it is in memory.
  connection.peer = std::make_unique<KcpPeer>(
      cookie, _config, true,
      [this, to = from](std::span<const std::uint8_t> bytes) { SendTo(to, bytes); }, _pending, id,
      _scratch, now, EndPointText(from));
  _byEndPoint[EndPointKey(from)] = id;
  connection.peer->Input(envelope, now);
}

void KcpServer::Receive(std::uint32_t now) {
  for (std::size_t i = 0; i < _config.MaxDatagramsPerTick; ++i) {
    sockaddr_in from{};
    socklen_t size = sizeof from;
    ssize_t got = ::recvfrom(_socket.get(), _datagram.data(), _datagram.size(), 0,
                             reinterpret_cast<sockaddr*>(&from), &size);
    if (got < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNREFUSED)
        NetLog::Warning(fmt::format("KcpServer: receive failed: {}", ErrnoText(errno)));
      // A refused datagram to a client that went away leaves its error on the socket; the
      // rest of the queue is still there.
      if (errno == ECONNREFUSED) continue;
      return;
    }
    if (from.sin_family != AF_INET) continue;
    if (static_cast<std::size_t>(got) > static_cast<std::size_t>(_config.Mtu)) continue;
    HandleDatagram(
        from, std::span<const std::uint8_t>(_datagram.data(), static_cast<std::size_t>(got)), now);
  }
}

void KcpServer::RemoveClosed() {
  for (auto it = _connections.begin(); it != _connections.end();) {
    if (it->second.peer->state() == KcpPeer::State::Closed) {
      _byEndPoint.erase(EndPointKey(it->second.address));
      it = _connections.erase(it);
    } else {
      ++it;
    }
  }
}

void KcpServer::Tick() {
  {
    std::lock_guard lock(_mutex);
    // Without a socket the rest still runs, which is how the events queued by Stop get raised.
    if (_socket.valid()) {
      std::uint32_t now = _config.Clock();
      Receive(now);
      for (auto& [id, connection] : _connections) connection.peer->Tick(now);
    }
    RemoveClosed();
    // _inRaise is set when a listener calls Tick or another thread is raising: _raising is being
    // read without the lock, so new events stay in _pending for a later tick.
    if (_inRaise || _pending.empty()) return;
    _pending.Swap(_raising);
    _inRaise = true;
  }
  Raise();
}

void KcpServer::Raise() {
  struct Done {
    KcpServer* self;
    // Runs even when a listener throws, else _inRaise would stay set and no event would be raised
    // again; the rest of that batch is dropped.
    ~Done() {
      std::lock_guard lock(self->_mutex);
      self->_raising.Clear();
      self->_inRaise = false;
    }
  } done{this};
  for (const KcpEvent& e : _raising.events()) {
    switch (e.type) {
      case KcpEvent::Type::Connected:
        if (OnConnected) OnConnected(e.connectionId, e.reason);
        break;
      case KcpEvent::Type::Data:
        // The span points into _raising and ends with this batch; a listener that keeps the bytes
        // must copy them.
        if (OnData) OnData(e.connectionId, _raising.BytesOf(e), e.channel);
        break;
      case KcpEvent::Type::Disconnected:
        if (OnDisconnected) OnDisconnected(e.connectionId);
        break;
      case KcpEvent::Type::Error:
        NetLog::Warning(fmt::format("KcpServer: connection {}: {}-{}", e.connectionId,
                                    KcpErrorName(e.code), e.reason));
        if (OnError) OnError(e.connectionId, e.code, e.reason);
        break;
    }
  }
}

}  // namespace alder::net
