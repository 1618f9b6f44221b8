#pragma once
// The KCP segment header as it goes on the wire: 24 bytes, little-endian.
#include <cstddef>
#include <cstdint>
#include <span>

namespace alder::net {

inline constexpr std::size_t kKcpHeaderSize = 24;

enum class KcpCommand : std::uint8_t {
  Push = 81,        // data
  Ack = 82,         // acknowledges one sn; ts echoes the pushed segment's ts
  WindowAsk = 83,   // the sender saw a zero window and asks for the current one
  WindowTell = 84,  // the answer (every header carries wnd; this one carries nothing else)
};

struct KcpSegmentHeader {
  std::uint32_t conv = 0;
  std::uint8_t cmd = 0;
  std::uint8_t frg = 0;   // fragments still to come of this message (0: the last one)
  std::uint16_t wnd = 0;  // free receive window of the sender, at most 65535
  std::uint32_t ts = 0;
  std::uint32_t sn = 0;
  std::uint32_t una = 0;  // every sn below this was received
  std::uint32_t len = 0;  // payload bytes after the header
};

void EncodeKcpHeader(const KcpSegmentHeader& header, std::uint8_t* out);
// Reads the first 24 bytes; false when there are fewer.
bool DecodeKcpHeader(std::span<const std::uint8_t> bytes, KcpSegmentHeader& header);

}  // namespace alder::net
