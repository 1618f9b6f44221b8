#pragma once
// RGBA colour with one byte per channel; converts implicitly to and from Color.
#include <cmath>
#include <cstdint>

#include "engine/core/math/color.hpp"
#include "engine/core/math/mathf.hpp"

namespace alder {

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel becomes round(clamp01(c) * 255), halves to even as Mathf::Round does; NaN gives 0.
  Color32(Color c)
      : r(ToByte(c.r)),
        g(ToByte(c.g)),
        b(ToByte(c.b)),
        a(ToByte(c.a)) {}  // NOLINT(google-explicit-constructor)
  // Each channel becomes byte / 255.
  constexpr operator Color() const {  // NOLINT(google-explicit-constructor)
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  friend constexpr bool operator==(Color32, Color32) = default;

  static std::uint8_t ToByte(float channel) {
    if (std::isnan(channel)) return 0;
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
  }
};

}  // namespace alder
