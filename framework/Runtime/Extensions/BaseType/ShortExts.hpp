#pragma once
// The bytes of a 16-bit integer in the machine's byte order (little-endian on every target).
#include <cstdint>
#include <cstring>
#include <vector>

namespace CorvidFramework {

class ShortExts {
 public:
  ShortExts() = delete;

  static std::vector<std::uint8_t> GetBytes(std::int16_t value) {
    std::vector<std::uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
  }
};

}  // namespace CorvidFramework
