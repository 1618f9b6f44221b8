/*
 * Runs a client connection over one UDP socket: Connect opens it and sends a hello, and Tick
 * repeats the hello until the server answers with a cookie, from which HandleDatagram makes the
 * peer that carries all later traffic. Whatever happens is queued in _pending under _mutex. Tick
 * then swaps that queue into _raising and calls the listeners without the lock, so they may call
 * Send or Disconnect, which take the same non-recursive mutex. The private methods, apart from
 * Raise, expect the lock to be held already.
 */
#include "engine/net/kcp_client.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "engine/net/kcp_envelope.hpp"
#include "engine/net/kcp_socket.hpp"
#include "engine/net/net_log.hpp"

namespace alder::net {

using detail::KcpEnvelope;
using detail::KcpEvent;
using detail::KcpMessageKind;

KcpClient::KcpClient(KcpConfig config) : _config(std::move(config)) {
  if (!_config.Clock) _config.Clock = SteadyMilliseconds;
  // recv cuts a longer datagram to the buffer, so the extra byte is what shows it was too long:
  // with an Mtu of 1200, a datagram of 1500 reads as 1201.
  _datagram.resize(static_cast<std::size_t>(_config.Mtu) + 1);
}

// The peer is told to disconnect while the socket is still open. No listener is called from here,
// since events are raised only by Tick.
KcpClient::~KcpClient() {
  std::lock_guard lock(_mutex);
  if (_peer) _peer->Disconnect();
}

std::uint32_t KcpClient::Now() const { return _config.Clock(); }

bool KcpClient::connected() const {
  std::lock_guard lock(_mutex);
  return _peer && _peer->state() == detail::KcpPeer::State::Connected;
}

// A reliable message may be spread over up to 255 fragments, each losing room to the envelope and
// the KCP header; an unreliable one has to fit a single datagram.
std::size_t KcpClient::MaxMessageSize(KcpChannel channel) const {
  std::size_t mss = static_cast<std::size_t>(_config.Mtu) - detail::kEnvelopeSize - kKcpHeaderSize;
  if (channel == KcpChannel::Unreliable)
    return static_cast<std::size_t>(_config.Mtu) - detail::kEnvelopeSize - 1;
  return Kcp::kMaxFragments * mss - 1;
}

bool KcpClient::Connect(std::string_view address, int port) {
  std::lock_guard lock(_mutex);
  if (_active) {
    NetLog::Warning("KcpClient: already connected or connecting");
    return false;
  }
  if (port < 1 || port > 65535) {
    NetLog::Error(fmt::format("KcpClient: port {} is outside 1-65535", port));
    return false;
  }
  std::string error;
  if (!ResolveIPv4(address, port, _server, error)) {
    // _active stays false on this path, yet Tick still raises what is queued here.
    _pending.Error(0, KcpErrorCode::DnsResolve,
                   fmt::format("failed to resolve host {}: {}", address, error));
    _pending.Disconnected(0);
    return false;
  }
  _socket = detail::OpenKcpSocket(_config, "KcpClient", error);
  sockaddr_in local{};
  if (_socket.valid() && !_config.BindAddress.empty() &&
      (!ResolveIPv4(_config.BindAddress, 0, local, error) ||
       bind(_socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)) {
    // An empty error means that bind failed and not the resolving. errno is read before Close can
    // change it.
    if (error.empty()) error = ErrnoText(errno);
    _socket.Close();
  }
  // A connected UDP socket takes datagrams from the server's end point only.
  if (_socket.valid() &&
      ::connect(_socket.get(), reinterpret_cast<const sockaddr*>(&_server), sizeof _server) != 0) {
    error = ErrnoText(errno);
    _socket.Close();
  }
  if (!_socket.valid()) {
    _pending.Error(0, KcpErrorCode::Unexpected, fmt::format("cannot open the socket: {}", error));
    _pending.Disconnected(0);
    return false;
  }
  _active = true;
  _started = Now();
  SendHandshake();
  return true;
}

// Sent with cookie 0, as the server has not given one yet. The result of send is ignored: Tick
// sends another hello after HandshakeInterval if no answer has come.
void KcpClient::SendHandshake() {
  std::uint8_t hello[detail::kEnvelopeSize + 1];
  detail::WriteEnvelope(hello, KcpChannel::Unreliable, 0);
  hello[detail::kEnvelopeSize] = static_cast<std::uint8_t>(KcpMessageKind::Hello);
  ::send(_socket.get(), hello, sizeof hello, MSG_NOSIGNAL);
  _lastHello = Now();
}

bool KcpClient::Send(std::span<const std::uint8_t> data, KcpChannel channel) {
  std::lock_guard lock(_mutex);
  if (!_peer || _peer->state() != detail::KcpPeer::State::Connected) {
    NetLog::Warning("KcpClient: cannot send: not connected");
    return false;
  }
  return _peer->Send(data, channel);
}

void KcpClient::Disconnect() {
  std::lock_guard lock(_mutex);
  if (!_active) return;
  if (_peer)
    _peer->Disconnect();
  else
    _pending.Disconnected(0);
  Close();
}

// The peer goes first because its output callback sends through _socket. Queued events are kept
// for the next raise.
void KcpClient::Close() {
  _active = false;
  _peer.reset();
  _socket.Close();
}

// The error is queued ahead of the disconnection, so listeners learn the reason first. With a
// peer, the disconnection is left to it; without one it is queued here.
void KcpClient::Fail(KcpErrorCode code, std::string reason) {
  _pending.Error(0, code, std::move(reason));
  if (_peer)
    _peer->Disconnect(false);
  else
    _pending.Disconnected(0);
  Close();
}

void KcpClient::HandleDatagram(std::span<const std::uint8_t> datagram, std::uint32_t now) {
  KcpEnvelope envelope;
  if (!detail::ReadEnvelope(datagram, envelope)) return;
  if (!_peer) {
    // Only the server's answer to our hello: it brings the cookie every later datagram carries.
    if (envelope.channel != KcpChannel::Unreliable || envelope.cookie == 0 ||
        envelope.body.size() != 1 ||
        envelope.body[0] != static_cast<std::uint8_t>(KcpMessageKind::Hello))
      return;
    _peer = std::make_unique<detail::KcpPeer>(
        envelope.cookie, _config, false,
        [this](std::span<const std::uint8_t> bytes) {
          ::send(_socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        },
        _pending, 0, _scratch, now);
    _peer->SendHello();
    return;
  }
  // Datagrams with another cookie, such as those of an earlier connection, are dropped.
  if (envelope.cookie != _peer->cookie()) return;
  _peer->Input(envelope, now);
}

void KcpClient::Receive(std::uint32_t now) {
  // The limit keeps a flood of datagrams from holding the tick and the lock; the rest waits in the
  // socket for the next tick.
  for (std::size_t i = 0; i < _config.MaxDatagramsPerTick && _socket.valid(); ++i) {
    ssize_t got = ::recv(_socket.get(), _datagram.data(), _datagram.size(), 0);
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      if (errno == ECONNREFUSED) {
        // The ICMP answer of a closed port, on a connected socket.
        Fail(KcpErrorCode::ConnectionClosed, "the server's port refused the datagram");
        return;
      }
      Fail(KcpErrorCode::Unexpected, fmt::format("receive failed: {}", ErrnoText(errno)));
      return;
    }
    // One byte over the MTU fits the buffer: such a datagram is no peer of ours.
    if (static_cast<std::size_t>(got) > static_cast<std::size_t>(_config.Mtu)) continue;
    HandleDatagram(std::span<const std::uint8_t>(_datagram.data(), static_cast<std::size_t>(got)),
                   now);
    if (!_active) return;
  }
}

void KcpClient::Tick() {
  {
    std::lock_guard lock(_mutex);
    if (_active) {
      std::uint32_t now = Now();
      // Reading comes before the timeout check, so an answer already waiting in the socket still
      // counts. It may also fail and close the connection, hence the second look at _active.
      Receive(now);
      if (_active && !_peer) {
        if (TimeDiff(now, _started) >= _config.Timeout)
          Fail(KcpErrorCode::Timeout,
               fmt::format("no answer to the handshake in {} ms", _config.Timeout));
        else if (TimeDiff(now, _lastHello) >= static_cast<std::int32_t>(_config.HandshakeInterval))
          SendHandshake();
      }
      // Not an else: a peer made by this tick's Receive is ticked at once.
      if (_peer) {
        _peer->Tick(now);
        if (_peer->state() == detail::KcpPeer::State::Closed) Close();
      }
    }
    // Reached without a connection too, so the events of a failed Connect or a Disconnect get out.
    // While _inRaise is set, a Tick called from a listener leaves new events in _pending.
    if (_inRaise || _pending.empty()) return;
    _pending.Swap(_raising);
    _inRaise = true;
  }
  Raise();
}

void KcpClient::Raise() {
  // Cleared even when a listener throws, so the next tick raises again.
  struct Done {
    KcpClient* self;
    ~Done() {
      std::lock_guard lock(self->_mutex);
      self->_raising.Clear();
      self->_inRaise = false;
    }
  } done{this};
  // Read without the lock: _inRaise keeps Tick from swapping _raising meanwhile. The bytes and
  // reasons handed out belong to this queue and last until Done clears it.
  for (const KcpEvent& e : _raising.events()) {
    switch (e.type) {
      case KcpEvent::Type::Connected:
        if (OnConnected) OnConnected();
        break;
      case KcpEvent::Type::Data:
        if (OnData) OnData(_raising.BytesOf(e), e.channel);
        break;
      case KcpEvent::Type::Disconnected:
        if (OnDisconnected) OnDisconnected();
        break;
      case KcpEvent::Type::Error:
        NetLog::Warning(fmt::format("KcpClient: {}-{}", KcpErrorName(e.code), e.reason));
        if (OnError) OnError(e.code, e.reason);
        break;
    }
  }
}

}  // namespace alder::net
