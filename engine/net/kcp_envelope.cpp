/*
 * Packs and unpacks the envelope in front of every datagram and checks the kind byte of a message,
 * working byte by byte so that host byte order does not matter.
 */
#include "engine/net/kcp_envelope.hpp"

namespace alder::net::detail {

bool ReadEnvelope(std::span<const std::uint8_t> datagram, KcpEnvelope& out) {
  if (datagram.size() < kEnvelopeSize) return false;
  std::uint8_t channel = datagram[0];
  if (channel != static_cast<std::uint8_t>(KcpChannel::Reliable) &&
      channel != static_cast<std::uint8_t>(KcpChannel::Unreliable))
    return false;
  out.channel = static_cast<KcpChannel>(channel);
  out.cookie = static_cast<std::uint32_t>(datagram[1]) |
               (static_cast<std::uint32_t>(datagram[2]) << 8) |
               (static_cast<std::uint32_t>(datagram[3]) << 16) |
               (static_cast<std::uint32_t>(datagram[4]) << 24);
  // A view into the caller's datagram, valid only while that buffer is untouched; empty for
  // exactly 5 bytes.
  out.body = datagram.subspan(kEnvelopeSize);
  return true;
}

void WriteEnvelope(std::uint8_t* out, KcpChannel channel, std::uint32_t cookie) {
  out[0] = static_cast<std::uint8_t>(channel);
  // Cookie 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<std::uint8_t>(cookie >> (8 * i));
}

bool IsKnownKind(std::uint8_t kind) {
  return kind >= static_cast<std::uint8_t>(KcpMessageKind::Hello) &&
         kind <= static_cast<std::uint8_t>(KcpMessageKind::Bye);
}

}  // namespace alder::net::detail
