/*
 * Carries messages over datagrams with acknowledgement and resending. Send cuts a message into
 * segments on _sendQueue; Flush numbers them, moves them to _sendBuffer as far as the window
 * allows and writes them out, and they stay there until Input sees them acknowledged. On the
 * receiving side Input sorts pushed segments into _receiveBuffer, MoveReadyToQueue passes on the
 * unbroken run, and Receive joins the fragments again. Nothing goes out before the first Update,
 * which also sets the time that Flush and Input work with. Sequence numbers and times wrap at 32
 * bits, so they are compared through TimeDiff. There is no lock here: calls on one object must not
 * overlap.
 */
#include "engine/net/kcp.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/net/net_clock.hpp"

namespace alder::net {

Kcp::Kcp(std::uint32_t conv, Output output) : _conv(conv), _output(std::move(output)) {
  _datagram.resize(_mtu);
}

void Kcp::SetNoDelay(bool noDelay, std::uint32_t intervalMs, std::uint32_t fastResend,
                     bool congestionWindow) {
  _noDelay = noDelay;
  _minRto = noDelay ? kRtoNoDelayMin : kRtoNormalMin;
  // With an interval of 0, Update would leave _flushAt at now and flush on every call.
  _interval = std::clamp<std::uint32_t>(intervalMs, 1, 5000);
  _fastResend = fastResend;
  _congestionWindow = congestionWindow;
}

void Kcp::SetWindowSize(std::uint32_t sendWindow, std::uint32_t receiveWindow) {
  if (sendWindow > 0) _sendWindow = sendWindow;
  // A whole message must fit the receive window, so it never goes below the fragment limit.
  // At most 2^30: the receive buffer's wrap-safe order needs every sn within 2^31 of another.
  if (receiveWindow > 0)
    _receiveWindow = std::clamp<std::uint32_t>(receiveWindow, kMaxFragments + 1, 1u << 30);
}

bool Kcp::SetMtu(std::uint32_t mtu) {
  if (mtu < 50 || mtu > 65536) return false;
  _mtu = mtu;
  _datagram.assign(mtu, 0);
  _datagramSize = 0;
  return true;
}

std::uint16_t Kcp::FreeWindow() const {
  // The receive window may exceed what 16 bits carry (128000): advertise what fits.
  std::size_t used = _receiveQueue.size();
  std::size_t free = used < _receiveWindow ? _receiveWindow - used : 0;
  return static_cast<std::uint16_t>(std::min<std::size_t>(free, 65535));
}

int Kcp::Send(std::span<const std::uint8_t> message) {
  const std::uint32_t segmentSize = mss();
  // Rounded up: with 1000 bytes per segment, 2500 bytes become 1000, 1000 and 500, with frg 2, 1
  // and 0. An empty message still takes one segment, so the peer gets a message of size 0.
  std::size_t count = message.empty() ? 1 : (message.size() + segmentSize - 1) / segmentSize;
  // Checked before anything is queued, so a refused message leaves no fragments behind.
  if (count > kMaxFragments || count > _receiveWindow) return kTooLarge;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t offset = i * segmentSize;
    std::size_t size = std::min<std::size_t>(segmentSize, message.size() - offset);
    Segment& segment = _sendQueue.emplace_back();
    segment.data.assign(message.begin() + static_cast<std::ptrdiff_t>(offset),
                        message.begin() + static_cast<std::ptrdiff_t>(offset + size));
    segment.header.frg = static_cast<std::uint8_t>(count - i - 1);
    segment.header.len = static_cast<std::uint32_t>(size);
  }
  return kOk;
}

int Kcp::PeekSize() const {
  if (_receiveQueue.empty()) return kNothing;
  const Segment& first = _receiveQueue.front();
  if (first.header.frg == 0) return static_cast<int>(first.data.size());
  // frg counts the fragments still to follow, so frg 2 in front needs 3 queued segments. The queue
  // holds consecutive sn only, which is why the count alone shows that the message is whole.
  if (_receiveQueue.size() < static_cast<std::size_t>(first.header.frg) + 1) return kNothing;
  std::size_t total = 0;
  for (const Segment& segment : _receiveQueue) {
    total += segment.data.size();
    if (segment.header.frg == 0) break;
  }
  return static_cast<int>(total);
}

int Kcp::Receive(std::span<std::uint8_t> out) {
  int size = PeekSize();
  if (size < 0) return kNothing;
  if (static_cast<std::size_t>(size) > out.size()) return kTooLarge;
  bool wasFull = _receiveQueue.size() >= _receiveWindow;
  std::size_t at = 0;
  while (!_receiveQueue.empty()) {
    Segment& segment = _receiveQueue.front();
    if (!segment.data.empty())
      std::memcpy(out.data() + at, segment.data.data(), segment.data.size());
    at += segment.data.size();
    _receiveBytes -= segment.data.size();
    bool last = segment.header.frg == 0;
    _receiveQueue.pop_front();
    if (last) break;
  }
  // Segments that arrived in order but found the queue full can move up now.
  MoveReadyToQueue();
  // The peer stopped sending on our zero window; tell it at once that there is room again.
  if (wasFull && _receiveQueue.size() < _receiveWindow) _askTell = true;
  return size;
}

// Stops at the first gap or at a full queue. With _receiveNext 5 and sn 5, 6 and 8 buffered, 5 and
// 6 move and _receiveNext becomes 7, while 8 waits. Flush sends _receiveNext as una, so this also
// decides what the peer may forget.
void Kcp::MoveReadyToQueue() {
  while (!_receiveBuffer.empty() && _receiveBuffer.begin()->first == _receiveNext &&
         _receiveQueue.size() < _receiveWindow) {
    _receiveQueue.push_back(std::move(_receiveBuffer.begin()->second));
    _receiveBuffer.erase(_receiveBuffer.begin());
    ++_receiveNext;
  }
}

// A new sample weighs 1/8 in the mean and 1/4 in the deviation, which is measured against the old
// mean. With an interval of 100 and samples 80 and 120: first _srtt 80, _rttVar 40 and RTO 80 +
// 160 = 240, then _srtt 85, _rttVar 40 and RTO 245. The margin is at least one interval, because
// acks wait for a flush.
void Kcp::UpdateRtt(std::int32_t rtt) {
  if (_srtt == 0) {
    _srtt = rtt;
    _rttVar = rtt / 2;
  } else {
    std::int32_t delta = rtt > _srtt ? rtt - _srtt : _srtt - rtt;
    _rttVar = (3 * _rttVar + delta) / 4;
    _srtt = std::max((7 * _srtt + rtt) / 8, 1);
  }
  std::int64_t rto = static_cast<std::int64_t>(_srtt) +
                     std::max<std::int64_t>(_interval, 4 * static_cast<std::int64_t>(_rttVar));
  _rto = static_cast<std::uint32_t>(std::clamp<std::int64_t>(rto, _minRto, kRtoMax));
}

// _sendBuffer ascends by sn, so its front is the oldest unacknowledged segment. Run this after
// removals: the send window and the range checks on acks start from _sendUna.
void Kcp::ShrinkBuffer() {
  _sendUna = _sendBuffer.empty() ? _sendNext : _sendBuffer.front().header.sn;
}

void Kcp::AcknowledgeOne(std::uint32_t sn) {
  if (TimeDiff(sn, _sendUna) < 0 || TimeDiff(sn, _sendNext) >= 0) return;
  for (auto it = _sendBuffer.begin(); it != _sendBuffer.end(); ++it) {
    if (it->header.sn == sn) {
      _sendBuffer.erase(it);
      return;
    }
    // The place for sn has been passed, so that segment was acknowledged earlier.
    if (TimeDiff(sn, it->header.sn) < 0) return;
  }
}

void Kcp::AcknowledgeBelow(std::uint32_t una) {
  while (!_sendBuffer.empty() && TimeDiff(una, _sendBuffer.front().header.sn) > 0)
    _sendBuffer.pop_front();
}

// An ack for a later segment hints that earlier ones were lost: an ack for 7 raises the count of 5
// and 6. The ts test leaves out a segment sent again after the acknowledged transmission, since
// the ack says nothing about that newer copy.
void Kcp::CountFastAcks(std::uint32_t sn, std::uint32_t ts) {
  if (TimeDiff(sn, _sendUna) < 0 || TimeDiff(sn, _sendNext) >= 0) return;
  for (Segment& segment : _sendBuffer) {
    if (TimeDiff(sn, segment.header.sn) < 0) break;
    if (sn != segment.header.sn && TimeDiff(ts, segment.header.ts) >= 0) ++segment.fastAck;
  }
}

void Kcp::AcceptData(const KcpSegmentHeader& header, std::span<const std::uint8_t> payload) {
  std::uint32_t sn = header.sn;
  if (TimeDiff(sn, _receiveNext + _receiveWindow) >= 0 || TimeDiff(sn, _receiveNext) < 0) return;
  if (_receiveBuffer.contains(sn)) return;  // a duplicate
  Segment segment;
  segment.header = header;
  segment.data.assign(payload.begin(), payload.end());
  // Added when a segment is kept and taken off in Receive; moving it from the buffer to the queue
  // leaves the total as it is.
  _receiveBytes += payload.size();
  _receiveBuffer.emplace(sn, std::move(segment));
  MoveReadyToQueue();
}

int Kcp::Input(std::span<const std::uint8_t> datagram) {
  if (datagram.size() < kKcpHeaderSize) return kMalformed;
  const std::uint32_t previousUna = _sendUna;
  bool sawAck = false;
  std::uint32_t latestSn = 0, latestTs = 0;
  std::size_t at = 0;
  // A segment that fails a check ends the call, but those before it have already taken effect.
  // Trailing bytes too few for a header are ignored.
  while (datagram.size() - at >= kKcpHeaderSize) {
    KcpSegmentHeader header;
    DecodeKcpHeader(datagram.subspan(at), header);
    if (header.conv != _conv) return kWrongConv;
    std::size_t left = datagram.size() - at - kKcpHeaderSize;
    if (header.len > left) return kMalformed;
    if (header.cmd < static_cast<std::uint8_t>(KcpCommand::Push) ||
        header.cmd > static_cast<std::uint8_t>(KcpCommand::WindowTell))
      return kMalformed;
    std::span<const std::uint8_t> payload = datagram.subspan(at + kKcpHeaderSize, header.len);
    at += kKcpHeaderSize + header.len;

    _remoteWindow = header.wnd;
    // Each segment carries una whatever its command, so data and probes also clear the send buffer
    // below it.
    AcknowledgeBelow(header.una);
    ShrinkBuffer();
    switch (static_cast<KcpCommand>(header.cmd)) {
      case KcpCommand::Ack: {
        // An ack returns the ts of the transmission it answers, and Flush stamps each transmission
        // anew, so a resent segment gives a true sample too. The time is that of the last Update;
        // a negative difference is not used.
        std::int32_t rtt = TimeDiff(_current, header.ts);
        if (rtt >= 0) UpdateRtt(rtt);
        AcknowledgeOne(header.sn);
        ShrinkBuffer();
        // Only the highest acknowledged sn is kept, so one datagram raises a segment's fastAck by
        // at most one.
        if (!sawAck || TimeDiff(header.sn, latestSn) > 0) {
          sawAck = true;
          latestSn = header.sn;
          latestTs = header.ts;
        }
        break;
      }
      case KcpCommand::Push:
        if (TimeDiff(header.sn, _receiveNext + _receiveWindow) < 0) {
          // Over the byte limit a new segment is neither kept nor acknowledged: it comes again.
          bool old = TimeDiff(header.sn, _receiveNext) < 0;
          if (old || _receiveBytes + payload.size() <= _receiveLimit) {
            // Old and duplicate segments are acknowledged again, because the earlier ack may have
            // been lost and the sender would keep resending.
            _acks.emplace_back(header.sn, header.ts);
            if (!old) AcceptData(header, payload);
          }
        }
        break;
      case KcpCommand::WindowAsk:
        _askTell = true;
        break;
      case KcpCommand::WindowTell:
        break;
    }
  }
  if (sawAck) CountFastAcks(latestSn, latestTs);

  // The window grows only when this datagram moved _sendUna. Below _ssthresh it gains one segment.
  // Above, _increase gathers bytes, and the window is worked out from it once it covers _cwnd + 1
  // segments: with mss 1000 and _increase 4000, one step adds 250 + 62.
  if (_congestionWindow && TimeDiff(_sendUna, previousUna) > 0 && _cwnd < _remoteWindow) {
    const std::uint32_t segmentSize = mss();
    if (_cwnd < _ssthresh) {
      ++_cwnd;
      _increase += segmentSize;
    } else {
      _increase = std::max(_increase, segmentSize);
      _increase += (segmentSize * segmentSize) / _increase + segmentSize / 16;
      if ((_cwnd + 1) * segmentSize <= _increase)
        _cwnd = (_increase + segmentSize - 1) / segmentSize;
    }
    if (_cwnd > _remoteWindow) {
      _cwnd = _remoteWindow;
      _increase = _remoteWindow * segmentSize;
    }
  }
  return kOk;
}

void Kcp::EmitPending() {
  if (_datagramSize == 0) return;
  std::size_t size = _datagramSize;
  // Cleared before the callback, so a callback that throws does not leave the same bytes to be
  // sent again.
  _datagramSize = 0;
  if (_output) _output(std::span<const std::uint8_t>(_datagram.data(), size));
}

void Kcp::Write(const KcpSegmentHeader& header, std::span<const std::uint8_t> payload) {
  // A segment is not split over datagrams: if it would overfill this one, what has been gathered
  // goes out first.
  if (_datagramSize + kKcpHeaderSize + payload.size() > _mtu) EmitPending();
  EncodeKcpHeader(header, _datagram.data() + _datagramSize);
  _datagramSize += kKcpHeaderSize;
  if (!payload.empty())
    std::memcpy(_datagram.data() + _datagramSize, payload.data(), payload.size());
  _datagramSize += payload.size();
}

// Writes acks, then window probes, then data, packed together into datagrams. The advertised
// window and una are taken at the start and hold for the whole flush.
void Kcp::Flush() {
  if (!_updated) return;
  KcpSegmentHeader base;
  base.conv = _conv;
  base.wnd = FreeWindow();
  base.una = _receiveNext;

  base.cmd = static_cast<std::uint8_t>(KcpCommand::Ack);
  for (auto [sn, ts] : _acks) {
    base.sn = sn;
    base.ts = ts;
    Write(base, {});
  }
  _acks.clear();
  base.sn = base.ts = 0;

  // A zero peer window stops all sending; ask for it again after a growing wait.
  if (_remoteWindow == 0) {
    // The first flush that sees a zero window only starts the timer. The waits are 7000 ms, then
    // 10500, then 15750, up to kProbeLimit.
    if (_probeWait == 0) {
      _probeWait = kProbeInitial;
      _probeAt = _current + _probeWait;
    } else if (TimeDiff(_current, _probeAt) >= 0) {
      _probeWait = std::min(kProbeLimit, std::max(_probeWait + _probeWait / 2, kProbeInitial));
      _probeAt = _current + _probeWait;
      _askSend = true;
    }
  } else {
    _probeAt = _probeWait = 0;
  }
  if (_askSend) {
    base.cmd = static_cast<std::uint8_t>(KcpCommand::WindowAsk);
    Write(base, {});
  }
  if (_askTell) {
    base.cmd = static_cast<std::uint8_t>(KcpCommand::WindowTell);
    Write(base, {});
  }
  _askSend = _askTell = false;

  std::uint32_t window = std::min(_sendWindow, _remoteWindow);
  if (_congestionWindow) window = std::min(window, _cwnd);
  // With _sendUna 10 and a window of 4, sn 10 to 13 may be in flight. Numbers are given here and
  // not in Send, so waiting segments take no room in the window.
  while (TimeDiff(_sendNext, _sendUna + window) < 0 && !_sendQueue.empty()) {
    Segment& segment = _sendBuffer.emplace_back(std::move(_sendQueue.front()));
    _sendQueue.pop_front();
    segment.header.conv = _conv;
    segment.header.cmd = static_cast<std::uint8_t>(KcpCommand::Push);
    segment.header.sn = _sendNext++;
    segment.resendAt = _current;
    segment.rto = _rto;
    segment.fastAck = 0;
    segment.transmits = 0;
  }

  const std::uint32_t fastResend = _fastResend > 0 ? _fastResend : 0xffffffffu;
  // Applies to the first timeout only: an RTO of 200 waits 200 + 25 ms.
  const std::uint32_t slack = _noDelay ? 0 : (_rto >> 3);
  bool lost = false, fastResent = false;
  for (Segment& segment : _sendBuffer) {
    bool send = false;
    if (segment.transmits == 0) {
      send = true;
      segment.rto = _rto;
      segment.resendAt = _current + segment.rto + slack;
    } else if (TimeDiff(_current, segment.resendAt) >= 0) {
      send = true;
      // Back-off: doubling, or 1.5x in no-delay mode.
      std::uint32_t step = _noDelay ? segment.rto / 2 : std::max(segment.rto, _rto);
      // From 200 the next RTO is 400, or 300 in no-delay mode.
      segment.rto = std::min(segment.rto + step, kRtoMax);
      segment.resendAt = _current + segment.rto;
      lost = true;
    } else if (segment.fastAck >= fastResend &&
               (_fastLimit == 0 || segment.transmits <= _fastLimit)) {
      send = true;
      segment.fastAck = 0;
      segment.resendAt = _current + segment.rto;
      fastResent = true;
    }
    if (!send) continue;
    ++segment.transmits;
    ++_transmissions;
    segment.header.ts = _current;
    segment.header.wnd = base.wnd;
    segment.header.una = _receiveNext;
    Write(segment.header, segment.data);
    // Only a flag for the owner to read through dead(): sending goes on, and nothing here clears
    // it.
    if (segment.transmits >= _deadLink) _dead = true;
  }
  EmitPending();

  // With 20 segments in flight and fastResend 2, _ssthresh becomes 10 and _cwnd 12. A timeout is
  // the stronger sign of loss; handled second, it brings _cwnd down to 1 even if both happened.
  if (fastResent) {
    std::uint32_t inflight = _sendNext - _sendUna;
    _ssthresh = std::max<std::uint32_t>(inflight / 2, 2);
    _cwnd = _ssthresh + fastResend;
    _increase = _cwnd * mss();
  }
  if (lost) {
    _ssthresh = std::max<std::uint32_t>(_cwnd / 2, 2);
    _cwnd = 1;
    _increase = mss();
  }
  // _cwnd starts at 0, which lets no data out in congestion window mode; the first flush raises it
  // to 1.
  if (_cwnd < 1) {
    _cwnd = 1;
    _increase = mss();
  }
}

void Kcp::Update(std::uint32_t now) {
  _current = now;
  if (!_updated) {
    _updated = true;
    _flushAt = now;
  }
  std::int32_t slap = TimeDiff(now, _flushAt);
  // A jump of 10 seconds or more restarts the schedule at now, with a flush at once.
  if (slap >= 10000 || slap < -10000) {
    _flushAt = now;
    slap = 0;
  }
  if (slap >= 0) {
    _flushAt += _interval;
    // After a late call the missed flushes are not made up: with interval 100, _flushAt 1000 and
    // now 1250, the next is due at 1350.
    if (TimeDiff(now, _flushAt) >= 0) _flushAt = now + _interval;
    Flush();
  }
}

// Takes the earliest of the next flush and the resend times in _sendBuffer, at most one interval
// ahead. The clock jump is judged as in Update, but nothing is changed.
std::uint32_t Kcp::Check(std::uint32_t now) const {
  if (!_updated) return now;
  std::uint32_t flushAt = _flushAt;
  if (TimeDiff(now, flushAt) >= 10000 || TimeDiff(now, flushAt) < -10000) flushAt = now;
  if (TimeDiff(now, flushAt) >= 0) return now;
  std::int32_t nearest = TimeDiff(flushAt, now);
  for (const Segment& segment : _sendBuffer) {
    std::int32_t wait = TimeDiff(segment.resendAt, now);
    if (wait <= 0) return now;
    nearest = std::min(nearest, wait);
  }
  return now + static_cast<std::uint32_t>(
                   std::min<std::int32_t>(nearest, static_cast<std::int32_t>(_interval)));
}

}  // namespace alder::net
