/*
 * Holds the non-template parts of the list helpers: the shared random generator and the arithmetic
 * that wraps an index into a list.
 */
#include "framework/Runtime/Extensions/Collections/ListExts.hpp"

#include <chrono>
#include <cstdint>

#include "engine/core/threads/main_thread.hpp"

namespace CorvidFramework {

std::mt19937& ListExts::random() {
  ALDER_ASSERT_MAIN_THREAD();
  static std::mt19937 generator(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

int ListExts::WrapIndex(int index, int count) {
  if (count == 0) detail::ThrowWrapIndexOutOfRange();
  // 64-bit so that the one overflowing case, INT_MIN % -1, has an answer.
  const std::int64_t wide = index;
  if (index >= count) return static_cast<int>(wide % count);
  if (index < 0) {
    // The remainder is zero or negative here: with count 5, -1 becomes 4, while -5 must give 0,
    // not 5.
    const auto remainder = static_cast<int>(wide % count);
    return remainder != 0 ? count + remainder : 0;
  }
  return index;
}

}  // namespace CorvidFramework
