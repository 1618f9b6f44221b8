#pragma once
// Our datagram layout around the KCP segments (docs/net-kcp.md):
//   channel u8 (1 reliable, 2 unreliable) | cookie u32 little-endian | body
// A reliable body is KCP segments whose conv is the cookie; an unreliable body is one message.
// Every message, reliable or not, starts with its kind byte.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/net/kcp_config.hpp"

namespace alder::net::detail {

inline constexpr std::size_t kEnvelopeSize = 5;

enum class KcpMessageKind : std::uint8_t { Hello = 1, Data = 2, Ping = 3, Bye = 4 };

struct KcpEnvelope {
  KcpChannel channel = KcpChannel::Reliable;
  std::uint32_t cookie = 0;
  std::span<const std::uint8_t> body;
};

// False for a datagram shorter than the envelope or with another channel byte.
bool ReadEnvelope(std::span<const std::uint8_t> datagram, KcpEnvelope& out);
void WriteEnvelope(std::uint8_t* out, KcpChannel channel, std::uint32_t cookie);
bool IsKnownKind(std::uint8_t kind);

}  // namespace alder::net::detail
