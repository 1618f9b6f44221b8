#pragma once
// Colours to and from HTML-style text.
#include <string>
#include <string_view>

#include "engine/core/math/color.hpp"

namespace alder {

struct ColorUtility {
  ColorUtility() = delete;

  // "RRGGBB" in upper-case hex, channels converted as Color32 does.
  static std::string ToHtmlStringRGB(Color color);
  // "RRGGBBAA".
  static std::string ToHtmlStringRGBA(Color color);

  // Accepts "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits of either case; short forms
  // double each digit; alpha defaults to opaque) and the names red, cyan, blue, darkblue,
  // lightblue, purple, yellow, lime, fuchsia, white, silver, grey, black, orange, brown, maroon,
  // green, olive, navy, teal, aqua and magenta (any case; HTML values, so "green" is #008000).
  // Nothing else: no surrounding spaces, no hex without '#'. On failure returns false and leaves
  // color unchanged.
  static bool TryParseHtmlString(std::string_view htmlString, Color& color);
};

}  // namespace alder
