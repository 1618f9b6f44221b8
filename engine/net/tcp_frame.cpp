/*
 * Writes a frame's length into four bytes, highest first: 258 becomes 0, 0, 1, 2.
 */
#include "engine/net/tcp_frame.hpp"

namespace alder::net {

void WriteTcpHeader(std::uint8_t* out, std::uint32_t length) {
  out[0] = static_cast<std::uint8_t>(length >> 24);
  out[1] = static_cast<std::uint8_t>(length >> 16);
  out[2] = static_cast<std::uint8_t>(length >> 8);
  out[3] = static_cast<std::uint8_t>(length);
}

}  // namespace alder::net
