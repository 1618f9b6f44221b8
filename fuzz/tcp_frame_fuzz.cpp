// A TCP peer's byte stream, cut into reads of varying size, through the frame reader with the
// channels' 16384-byte limit: nothing it announces may be allocated past that.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/net/tcp_frame.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  alder::net::TcpFrameReader reader(16384);
  std::span<const std::uint8_t> input = alder::fuzz::Bytes(data, size);
  std::size_t piece = 1;
  while (!input.empty()) {
    std::size_t take = std::min(piece, input.size());
    bool whole = reader.Feed(input.first(take), [](std::vector<std::uint8_t>&& message) {
      if (message.size() > 16384) __builtin_trap();
    });
    if (!whole) break;
    input = input.subspan(take);
    piece = piece * 3 % 1021 + 1;
  }
  return 0;
}
