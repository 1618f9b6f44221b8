#pragma once
// The transports read time through a millisecond clock they are given, so tests run the
// protocol on virtual time. 32 bits wrap after 49.7 days; every comparison of two readings
// goes through TimeDiff, which stays right across the wrap.
#include <cstdint>
#include <functional>

namespace alder::net {

using NetClock = std::function<std::uint32_t()>;

// Milliseconds of the monotonic clock since the first call: the transports' default.
std::uint32_t SteadyMilliseconds();

// later - earlier as a signed distance: right while the two are within 2^31 ms of each other.
constexpr std::int32_t TimeDiff(std::uint32_t later, std::uint32_t earlier) {
  return static_cast<std::int32_t>(later - earlier);
}

}  // namespace alder::net
