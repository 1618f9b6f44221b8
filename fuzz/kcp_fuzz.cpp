// Datagrams from a KCP peer: the envelope, then the segments and messages inside it, as one
// connection of the server sees them (its cookie is 1). The input is a run of datagrams, each
// preceded by a 2-byte length; a tick of a few virtual milliseconds follows each one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/net/kcp_config.hpp"
#include "engine/net/kcp_envelope.hpp"
#include "engine/net/kcp_events.hpp"
#include "engine/net/kcp_peer.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace alder::net;
  static const KcpConfig config;
  std::vector<std::uint8_t> scratch;
  detail::KcpEventQueue events;
  std::uint32_t now = 1000;
  detail::KcpPeer peer(
      1, config, true, [](std::span<const std::uint8_t>) {}, events, 1, scratch, now);
  std::span<const std::uint8_t> input = alder::fuzz::Bytes(data, size);
  while (input.size() >= 2) {
    std::size_t length = std::min<std::size_t>(input[0] | (input[1] << 8), input.size() - 2);
    std::span<const std::uint8_t> datagram = input.subspan(2, length);
    input = input.subspan(2 + length);
    detail::KcpEnvelope envelope;
    if (detail::ReadEnvelope(datagram, envelope) && envelope.cookie == 1) peer.Input(envelope, now);
    now += 1 + (length & 7);
    peer.Tick(now);
    events.Clear();
  }
  return 0;
}
