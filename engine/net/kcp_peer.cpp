/*
 * Runs one connection's protocol between the owner's datagrams and its event queue. Input only
 * feeds reliable segments to the KCP core, while an unreliable message is handled at once; Tick
 * then takes whole reliable messages out of the core, and both ways meet in HandleMessage, which
 * moves the state from Handshake to Connected to Closed. Protocol errors, time-outs and congestion
 * end in Fail and so in Disconnect, after which Input, Tick and Send do nothing. Results are
 * queued as events, and outgoing bytes leave through the send callback.
 */
#include "engine/net/kcp_peer.hpp"

#include <fmt/format.h>

#include <cstring>
#include <utility>

namespace alder::net::detail {

KcpPeer::KcpPeer(std::uint32_t cookie, const KcpConfig& config, bool answerHello, SendDatagram send,
                 KcpEventQueue& events, int id, std::vector<std::uint8_t>& scratch,
                 std::uint32_t now, std::string remote)
    : _cookie(cookie),
      _config(config),
      _answerHello(answerHello),
      _send(std::move(send)),
      _events(events),
      _id(id),
      _remote(std::move(remote)),
      _scratch(scratch),
      _kcp(cookie, [this](std::span<const std::uint8_t> segments) { Output(segments); }),
      _now(now),
      _lastReceive(now),
      _lastSend(now) {
  // The core gets what the envelope leaves, 1200 - 5 = 1195 bytes by default, so its largest
  // output plus the envelope just fills _datagram and Output can copy without a check.
  _kcp.SetMtu(static_cast<std::uint32_t>(config.Mtu) - kEnvelopeSize);
  _kcp.SetNoDelay(config.NoDelay, config.Interval, static_cast<std::uint32_t>(config.FastResend),
                  config.CongestionWindow);
  _kcp.SetWindowSize(config.SendWindowSize, config.ReceiveWindowSize);
  _kcp.SetDeadLink(config.MaxRetransmits);
  _kcp.SetReceiveLimit(config.MaxReceiveBytes);
  _datagram.resize(static_cast<std::size_t>(config.Mtu));
  // Room for the largest reliable message with its kind byte. The buffer is shared by the owner's
  // peers, so it is only ever grown here.
  std::size_t largest = MaxMessageSize(KcpChannel::Reliable) + 1;
  if (_scratch.size() < largest) _scratch.resize(largest);
}

std::size_t KcpPeer::MaxMessageSize(KcpChannel channel) const {
  // One byte of every message is its kind.
  if (channel == KcpChannel::Unreliable) return _datagram.size() - kEnvelopeSize - 1;
  return static_cast<std::size_t>(Kcp::kMaxFragments) * _kcp.mss() - 1;
}

void KcpPeer::Output(std::span<const std::uint8_t> segments) {
  WriteEnvelope(_datagram.data(), KcpChannel::Reliable, _cookie);
  std::memcpy(_datagram.data() + kEnvelopeSize, segments.data(), segments.size());
  _send(std::span<const std::uint8_t>(_datagram.data(), kEnvelopeSize + segments.size()));
  // Send gets no time of its own, so this is the clock of the latest Input or Tick.
  _lastSend = _now;
}

void KcpPeer::SendUnreliable(KcpMessageKind kind, std::span<const std::uint8_t> payload) {
  WriteEnvelope(_datagram.data(), KcpChannel::Unreliable, _cookie);
  _datagram[kEnvelopeSize] = static_cast<std::uint8_t>(kind);
  if (!payload.empty())
    std::memcpy(_datagram.data() + kEnvelopeSize + 1, payload.data(), payload.size());
  _send(std::span<const std::uint8_t>(_datagram.data(), kEnvelopeSize + 1 + payload.size()));
  _lastSend = _now;
}

bool KcpPeer::SendReliable(KcpMessageKind kind, std::span<const std::uint8_t> payload) {
  _message.resize(payload.size() + 1);
  _message[0] = static_cast<std::uint8_t>(kind);
  if (!payload.empty()) std::memcpy(_message.data() + 1, payload.data(), payload.size());
  return _kcp.Send(_message) == Kcp::kOk;
}

void KcpPeer::SendHello() { SendReliable(KcpMessageKind::Hello, {}); }

bool KcpPeer::Send(std::span<const std::uint8_t> message, KcpChannel channel) {
  // Refused without an error event: the disconnection is already queued.
  if (_state == State::Closed) return false;
  std::size_t largest = MaxMessageSize(channel);
  const char* name = channel == KcpChannel::Unreliable ? "an unreliable" : "a reliable";
  if (message.empty() || message.size() > largest) {
    _events.Error(_id, KcpErrorCode::InvalidSend,
                  fmt::format("{} message of {} bytes; it carries 1 to {} bytes", name,
                              message.size(), largest));
    return false;
  }
  if (channel == KcpChannel::Unreliable) {
    SendUnreliable(KcpMessageKind::Data, message);
    return true;
  }
  if (!SendReliable(KcpMessageKind::Data, message)) {
    _events.Error(_id, KcpErrorCode::InvalidSend,
                  fmt::format("a reliable message of {} bytes does not fit the receive window",
                              message.size()));
    return false;
  }
  // The core has taken the message by now; false here means the queues passed the limit and the
  // connection was closed.
  return CheckQueues();
}

bool KcpPeer::CheckQueues() {
  std::size_t queued = _kcp.WaitSend() + _kcp.ReceiveQueueCount();
  // With the default limit 65536 queued segments pass and 65537 close the connection.
  if (queued <= _config.MaxQueuedSegments) return true;
  Fail(KcpErrorCode::Congestion,
       fmt::format("{} segments queued, more than {}: the connection cannot keep up", queued,
                   _config.MaxQueuedSegments));
  return false;
}

void KcpPeer::Fail(KcpErrorCode code, std::string reason) {
  if (_state == State::Closed) return;
  // Queued before the disconnection, so a listener learns the reason first.
  _events.Error(_id, code, std::move(reason));
  Disconnect();
}

void KcpPeer::Disconnect(bool notifyPeer) {
  // Keeps Disconnected to one event per connection, however many ways lead here.
  if (_state == State::Closed) return;
  // Twice: one loss should not leave the peer waiting for its time-out.
  if (notifyPeer) {
    SendUnreliable(KcpMessageKind::Bye, {});
    SendUnreliable(KcpMessageKind::Bye, {});
  }
  _state = State::Closed;
  _events.Disconnected(_id);
}

void KcpPeer::Input(const KcpEnvelope& envelope, std::uint32_t now) {
  if (_state == State::Closed) return;
  _now = now;
  if (envelope.channel == KcpChannel::Reliable) {
    // Another conv or a broken segment run is dropped like any stray datagram; the time since
    // the last datagram keeps running, so a peer that only sends garbage times out.
    if (_kcp.Input(envelope.body) != Kcp::kOk) return;
    _lastReceive = now;
    return;
  }
  // HandleMessage reads the first byte unasked, so an empty body must stop here; it does not count
  // as a sign of life either.
  if (envelope.body.empty()) return;
  _lastReceive = now;
  HandleMessage(envelope.body, KcpChannel::Unreliable);
}

void KcpPeer::HandleMessage(std::span<const std::uint8_t> message, KcpChannel channel) {
  std::uint8_t kind = message[0];
  if (!IsKnownKind(kind)) {
    Fail(KcpErrorCode::InvalidReceive, fmt::format("a message of unknown kind {}", kind));
    return;
  }
  switch (static_cast<KcpMessageKind>(kind)) {
    case KcpMessageKind::Hello:
      // Unreliable hellos belong to the cookie exchange and repeat; only the reliable one counts.
      if (channel == KcpChannel::Reliable && _state == State::Handshake) {
        // The state change makes any later reliable hello a no-op.
        _state = State::Connected;
        if (_answerHello) SendHello();
        _events.Connected(_id, _remote);
      }
      break;
    case KcpMessageKind::Data:
      if (_state != State::Connected) {
        Fail(KcpErrorCode::InvalidReceive, "data before the handshake");
        return;
      }
      // The queue copies the bytes, so _scratch is free for the next message.
      _events.Data(_id, message.subspan(1), channel);
      break;
    case KcpMessageKind::Ping:
      break;
    case KcpMessageKind::Bye:
      // The peer has closed already, so no bye goes back.
      Disconnect(false);
      break;
  }
}

void KcpPeer::Tick(std::uint32_t now) {
  if (_state == State::Closed) return;
  _now = now;
  // A bye or a bad message can close the peer midway; messages behind it in the core are not
  // delivered.
  while (_state != State::Closed) {
    int size = _kcp.PeekSize();
    if (size < 0) break;
    // Checked before Receive, because _scratch is sized for no more than this and HandleMessage
    // needs at least the kind byte.
    if (size == 0 || static_cast<std::size_t>(size) > MaxMessageSize(KcpChannel::Reliable) + 1) {
      Fail(KcpErrorCode::InvalidReceive,
           fmt::format("a reliable message of {} bytes; it carries 1 to {} bytes", size,
                       MaxMessageSize(KcpChannel::Reliable) + 1));
      return;
    }
    int got = _kcp.Receive(_scratch);
    HandleMessage(std::span<const std::uint8_t>(_scratch.data(), static_cast<std::size_t>(got)),
                  KcpChannel::Reliable);
  }
  if (_state == State::Closed) return;
  // A silence of exactly Timeout is already too long: by default 1999 ms pass and 2000 fail.
  if (TimeDiff(now, _lastReceive) >= _config.Timeout) {
    Fail(KcpErrorCode::Timeout,
         fmt::format("no datagram for {} ms: the connection timed out", _config.Timeout));
    return;
  }
  // New messages go out at once; acknowledgements wait for the interval's flush (or ride along
  // with data), which keeps a datagram of its own off every received message.
  _kcp.Update(now);
  if (_kcp.HasQueuedSends()) _kcp.Flush();
  if (_kcp.dead()) {
    Fail(KcpErrorCode::Timeout, fmt::format("dead link: a segment was sent {} times unacknowledged",
                                            _config.MaxRetransmits));
    return;
  }
  if (!CheckQueues()) return;
  // Every datagram sent resets _lastSend, so pings go out only on a quiet line; 500 ms against a
  // time-out of 2000 lets a few be lost.
  if (TimeDiff(now, _lastSend) >= static_cast<std::int32_t>(_config.KeepAliveInterval))
    SendUnreliable(KcpMessageKind::Ping, {});
}

}  // namespace alder::net::detail
