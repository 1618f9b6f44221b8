#include "framework/Runtime/Extensions/Collections/IEnumerableExts.hpp"

#include <cstdint>
#include <random>

namespace CorvidFramework {

std::mt19937_64& IEnumerableExts::_rnd() {
  static std::mt19937_64 generator([] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }());
  return generator;
}

}  // namespace CorvidFramework
