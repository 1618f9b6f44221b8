/*
 * Counts milliseconds from a start fixed by the first call, cut to 32 bits so that readings wrap.
 */
#include "engine/net/net_clock.hpp"

#include <chrono>

namespace alder::net {

std::uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now() - start).count());
}

}  // namespace alder::net
