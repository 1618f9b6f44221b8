/*
 * Supplies the one lazily built random generator that shuffles share, so successive draws continue
 * a single sequence.
 */
#include "framework/Runtime/Extensions/Collections/IEnumerableExts.hpp"

#include <cstdint>
#include <random>

#include "engine/core/threads/main_thread.hpp"

namespace CorvidFramework {

std::mt19937_64& IEnumerableExts::_rnd() {
  ALDER_ASSERT_MAIN_THREAD();
  static std::mt19937_64 generator([] {
    std::random_device device;
    // Widening comes first because shifting a 32-bit draw by 32 is undefined; the second draw
    // fills the low half.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }());
  return generator;
}

}  // namespace CorvidFramework
