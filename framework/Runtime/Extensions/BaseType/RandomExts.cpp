#include "framework/Runtime/Extensions/BaseType/RandomExts.hpp"

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/BaseType/Guid.hpp"
#include "framework/Runtime/Utility/UtilSeededRandom.hpp"

namespace CorvidFramework {

std::int32_t RandomExts::StrictNext(std::int32_t maxValue) {
  if (maxValue < 0)
    throw alder::ArgumentOutOfRangeException("maxValue", "'maxValue' must be greater than zero.");
  const Guid::Bytes bytes = Guid::NewGuid().ToByteArray();
  // The first four bytes as a little-endian signed integer, assembled unsigned so no shift
  // reaches the sign bit of an int.
  const std::uint32_t bits =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  const auto seed = static_cast<std::int32_t>(bits);
  Util::detail::SeededRandom generator(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
  return generator.Next(0, maxValue);
}

}  // namespace CorvidFramework
