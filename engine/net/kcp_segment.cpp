/*
 * Writes and reads the KCP segment header field by field at fixed offsets, so struct padding and
 * host byte order never reach the wire.
 */
#include "engine/net/kcp_segment.hpp"

namespace alder::net {
namespace {

void Put16(std::uint8_t* out, std::uint16_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t Get16(const std::uint8_t* in) {
  return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}
// The casts come before the shifts: a byte of 0x80 or more shifted by 24 as an int would reach the
// sign bit.
std::uint32_t Get32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
         (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

}  // namespace

void EncodeKcpHeader(const KcpSegmentHeader& h, std::uint8_t* out) {
  Put32(out, h.conv);
  out[4] = h.cmd;
  out[5] = h.frg;
  Put16(out + 6, h.wnd);
  Put32(out + 8, h.ts);
  Put32(out + 12, h.sn);
  Put32(out + 16, h.una);
  Put32(out + 20, h.len);
}

// Only the size is checked: whether cmd is known and len fits the remaining bytes is for the
// caller.
bool DecodeKcpHeader(std::span<const std::uint8_t> bytes, KcpSegmentHeader& h) {
  if (bytes.size() < kKcpHeaderSize) return false;
  const std::uint8_t* in = bytes.data();
  h.conv = Get32(in);
  h.cmd = in[4];
  h.frg = in[5];
  h.wnd = Get16(in + 6);
  h.ts = Get32(in + 8);
  h.sn = Get32(in + 12);
  h.una = Get32(in + 16);
  h.len = Get32(in + 20);
  return true;
}

}  // namespace alder::net
