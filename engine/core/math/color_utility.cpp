/*
 * Turns colours into hex text and parses hex or named colours back, with Color32 as the byte form
 * in between. Parsing takes one of two paths chosen by the first character: '#' leads to the hex
 * parser, anything else to a search of the name table. Both paths fill one optional, and the
 * caller's colour is written only when it holds a value.
 */
#include "engine/core/math/color_utility.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "engine/core/math/color32.hpp"

namespace alder {

namespace {

struct NamedColor {
  std::string_view name;
  Color32 value;
};

// Keep the size equal to the number of entries. A spare slot would have an empty name, which would
// match empty input. These are not the Color constants: "yellow" here is pure 255, 255, 0.
constexpr std::array<NamedColor, 22> kNamedColors = {{
    {"red", {255, 0, 0, 255}},           {"cyan", {0, 255, 255, 255}},
    {"blue", {0, 0, 255, 255}},          {"darkblue", {0, 0, 160, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},      {"lime", {0, 255, 0, 255}},
    {"fuchsia", {255, 0, 255, 255}},     {"white", {255, 255, 255, 255}},
    {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},       {"maroon", {128, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},        {"magenta", {255, 0, 255, 255}},
}};

// Returns nullopt for a non-digit, so that bad input stays distinct from a real 0.
std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::optional<Color32> ParseHex(std::string_view digits) {
  const std::size_t n = digits.size();
  // The length check also keeps the pair indexing below in bounds, and rejects a lone '#', which
  // arrives as zero digits.
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  const bool shortForm = n <= 4;
  const std::size_t channels = shortForm ? n : n / 2;
  // Alpha starts at 255 and is overwritten only when a fourth channel is given.
  std::uint8_t values[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < channels; ++i) {
    if (shortForm) {
      const auto d = HexDigit(digits[i]);
      if (!d) return std::nullopt;
      // Times 17 repeats the digit in both halves of the byte: 'A' is 10, and 10 * 17 = 170 =
      // 0xAA.
      values[i] = static_cast<std::uint8_t>(*d * 17);
    } else {
      const auto hi = HexDigit(digits[2 * i]);
      const auto lo = HexDigit(digits[2 * i + 1]);
      if (!hi || !lo) return std::nullopt;
      values[i] = static_cast<std::uint8_t>(*hi * 16 + *lo);
    }
  }
  return Color32(values[0], values[1], values[2], values[3]);
}

}  // namespace

std::string ColorUtility::ToHtmlStringRGB(Color color) {
  // The conversion clamps and rounds first, so 0.5 becomes 127.5, then 128, and prints as "80".
  const Color32 c = color;
  return fmt::format("{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

std::string ColorUtility::ToHtmlStringRGBA(Color color) {
  const Color32 c = color;
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
}

bool ColorUtility::TryParseHtmlString(std::string_view htmlString, Color& color) {
  std::optional<Color32> parsed;
  if (!htmlString.empty() && htmlString.front() == '#') {
    parsed = ParseHex(htmlString.substr(1));
  } else {
    for (const NamedColor& named : kNamedColors) {
      if (EqualsIgnoreCase(htmlString, named.name)) {
        parsed = named.value;
        break;
      }
    }
  }
  if (!parsed) return false;
  color = *parsed;
  return true;
}

}  // namespace alder
