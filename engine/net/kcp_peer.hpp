#pragma once
// One end of a KCP connection after the cookie is known: the KCP core, the message kinds of
// our envelope, keep-alive, time-out and the limits. Both transports run one per connection;
// they own the socket and hand in datagrams that came from the right end point with the right
// cookie. Not locked: the owning transport holds its lock around every call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/kcp.hpp"
#include "engine/net/kcp_config.hpp"
#include "engine/net/kcp_envelope.hpp"
#include "engine/net/kcp_events.hpp"

namespace alder::net::detail {

class KcpPeer {
 public:
  enum class State { Handshake, Connected, Closed };
  // Sends one whole datagram (envelope included).
  using SendDatagram = std::function<void(std::span<const std::uint8_t>)>;

  // `answerHello`: the server side, which answers the client's reliable hello with its own.
  // `events`/`id`: where this peer reports; `scratch`: the owner's receive buffer, shared by
  // its peers.
  // `remote`: the peer's end point as its connection event reports it.
  KcpPeer(std::uint32_t cookie, const KcpConfig& config, bool answerHello, SendDatagram send,
          KcpEventQueue& events, int id, std::vector<std::uint8_t>& scratch, std::uint32_t now,
          std::string remote = {});

  State state() const { return _state; }
  std::uint32_t cookie() const { return _cookie; }
  const Kcp& kcp() const { return _kcp; }

  // Largest message Send takes on that channel.
  std::size_t MaxMessageSize(KcpChannel channel) const;

  // The body of a datagram whose end point and cookie the owner checked.
  void Input(const KcpEnvelope& envelope, std::uint32_t now);
  // Delivers what arrived, flushes the KCP core and checks the time-out, the dead link and
  // the queues; sends a ping when the line was quiet.
  void Tick(std::uint32_t now);
  // False (and an InvalidSend or Congestion error) when refused.
  bool Send(std::span<const std::uint8_t> message, KcpChannel channel);
  void SendHello();
  // Tells the peer (unless it told us or is gone), closes and reports the disconnection.
  void Disconnect(bool notifyPeer = true);

 private:
  void Fail(KcpErrorCode code, std::string reason);
  void HandleMessage(std::span<const std::uint8_t> message, KcpChannel channel);
  void SendUnreliable(KcpMessageKind kind, std::span<const std::uint8_t> payload);
  bool SendReliable(KcpMessageKind kind, std::span<const std::uint8_t> payload);
  bool CheckQueues();
  void Output(std::span<const std::uint8_t> segments);

  std::uint32_t _cookie;
  const KcpConfig& _config;
  bool _answerHello;
  SendDatagram _send;
  KcpEventQueue& _events;
  int _id;
  std::string _remote;
  std::vector<std::uint8_t>& _scratch;
  Kcp _kcp;
  State _state = State::Handshake;
  std::uint32_t _now;
  std::uint32_t _lastReceive, _lastSend;
  std::vector<std::uint8_t> _datagram;  // envelope + body, one MTU
  std::vector<std::uint8_t> _message;   // kind + payload of a reliable send
};

}  // namespace alder::net::detail
