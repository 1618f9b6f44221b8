#pragma once
// The KCP protocol without sockets: messages in, segments out through the output callback;
// segments in through Input, whole messages out through Receive. Message mode only (each Send
// is one message of up to 255 fragments, delivered whole). Segments are packed into datagrams
// of at most the MTU. Time comes from the caller (Update, Check), so the core runs on any clock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "engine/net/kcp_segment.hpp"

namespace alder::net {

class Kcp {
 public:
  // One datagram of packed segments, at most mtu() bytes; valid during the call only.
  using Output = std::function<void(std::span<const std::uint8_t>)>;

  static constexpr std::uint32_t kDefaultMtu = 1400;
  static constexpr std::uint32_t kMaxFragments = 255;  // frg is 8 bits: 254..0
  static constexpr std::uint32_t kRtoNoDelayMin = 30;
  static constexpr std::uint32_t kRtoNormalMin = 100;
  static constexpr std::uint32_t kRtoDefault = 200;
  static constexpr std::uint32_t kRtoMax = 60000;
  static constexpr std::uint32_t kProbeInitial = 7000;
  static constexpr std::uint32_t kProbeLimit = 120000;

  // Results of Send, Receive and Input.
  static constexpr int kOk = 0;
  static constexpr int kNothing = -1;  // Receive: no whole message yet
  static constexpr int kTooLarge =
      -2;  // Send: more fragments than allowed; Receive: buffer too small
  static constexpr int kWrongConv = -3;  // Input: a segment of another conversation
  static constexpr int kMalformed = -4;  // Input: short header, length past the end, unknown cmd

  Kcp(std::uint32_t conv, Output output);

  // noDelay: minimum RTO 30 ms instead of 100, 1.5x back-off instead of 2x, no RTO/8 slack on
  // the first send. fastResend: resend after that many later acks (0: off). congestionWindow
  // off: only the send window and the peer's window limit what is in flight.
  void SetNoDelay(bool noDelay, std::uint32_t intervalMs, std::uint32_t fastResend,
                  bool congestionWindow);
  void SetWindowSize(std::uint32_t sendWindow, std::uint32_t receiveWindow);
  // False (nothing changed) below 50 bytes or above 65536.
  bool SetMtu(std::uint32_t mtu);
  // Transmissions of one segment after which the link is dead.
  void SetDeadLink(std::uint32_t transmissions) { _deadLink = transmissions; }
  // Bytes the receive side holds at most (segments waiting for a gap plus unread messages);
  // beyond it pushed segments are dropped unacknowledged and the sender resends them later.
  void SetReceiveLimit(std::size_t bytes) { _receiveLimit = bytes; }

  int Send(std::span<const std::uint8_t> message);
  // Size of the next whole message, or kNothing.
  int PeekSize() const;
  // Copies the next whole message out; its size, kNothing, or kTooLarge (message kept).
  int Receive(std::span<std::uint8_t> out);
  int Input(std::span<const std::uint8_t> datagram);

  void Update(std::uint32_t now);
  // When Update next has work: now or later, never more than one interval ahead.
  std::uint32_t Check(std::uint32_t now) const;
  void Flush();

  std::uint32_t conv() const { return _conv; }
  std::uint32_t mtu() const { return _mtu; }
  std::uint32_t mss() const { return _mtu - static_cast<std::uint32_t>(kKcpHeaderSize); }
  // Segments not yet acknowledged, queued or in flight.
  std::size_t WaitSend() const { return _sendBuffer.size() + _sendQueue.size(); }
  std::size_t ReceiveQueueCount() const { return _receiveQueue.size(); }
  // Messages sent but not yet moved into flight: worth a flush before the next interval.
  bool HasQueuedSends() const { return !_sendQueue.empty(); }
  bool dead() const { return _dead; }
  std::uint32_t rto() const { return _rto; }
  std::uint32_t remoteWindow() const { return _remoteWindow; }
  // Every segment transmission so far, first sends included (what a test counts).
  std::uint64_t transmissions() const { return _transmissions; }

 private:
  struct Segment {
    KcpSegmentHeader header;
    std::uint32_t resendAt = 0;
    std::uint32_t rto = 0;
    std::uint32_t fastAck = 0;
    std::uint32_t transmits = 0;
    std::vector<std::uint8_t> data;
  };

  std::uint16_t FreeWindow() const;
  void UpdateRtt(std::int32_t rtt);
  void ShrinkBuffer();
  void AcknowledgeOne(std::uint32_t sn);
  void AcknowledgeBelow(std::uint32_t una);
  void CountFastAcks(std::uint32_t sn, std::uint32_t ts);
  void AcceptData(const KcpSegmentHeader& header, std::span<const std::uint8_t> payload);
  void MoveReadyToQueue();
  void Write(const KcpSegmentHeader& header, std::span<const std::uint8_t> payload);
  void EmitPending();

  std::uint32_t _conv;
  Output _output;
  std::uint32_t _mtu = kDefaultMtu;
  std::uint32_t _sendUna = 0, _sendNext = 0, _receiveNext = 0;
  std::uint32_t _ssthresh = 2;
  std::int32_t _rttVar = 0, _srtt = 0;
  std::uint32_t _rto = kRtoDefault, _minRto = kRtoNormalMin;
  std::uint32_t _sendWindow = 32, _receiveWindow = 128, _remoteWindow = 128;
  std::uint32_t _cwnd = 0, _increase = 0;
  bool _askSend = false, _askTell = false;
  std::uint32_t _probeAt = 0, _probeWait = 0;
  std::uint32_t _current = 0, _interval = 100, _flushAt = 0;
  bool _noDelay = false, _updated = false, _dead = false, _congestionWindow = true;
  std::uint32_t _fastResend = 0, _fastLimit = 5, _deadLink = 20;
  std::size_t _receiveLimit = 64u << 20, _receiveBytes = 0;
  std::uint64_t _transmissions = 0;

  // Out-of-order arrivals by sn. Every key lies within the receive window of _receiveNext, so
  // the wrap-safe order is a strict one; a map keeps a hostile order of arrival from costing
  // a walk of the buffer per segment.
  struct SnBefore {
    bool operator()(std::uint32_t a, std::uint32_t b) const {
      return static_cast<std::int32_t>(a - b) < 0;
    }
  };
  std::deque<Segment> _sendQueue, _sendBuffer, _receiveQueue;
  std::map<std::uint32_t, Segment, SnBefore> _receiveBuffer;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> _acks;  // (sn, ts)
  std::vector<std::uint8_t> _datagram;
  std::size_t _datagramSize = 0;
};

}  // namespace alder::net
