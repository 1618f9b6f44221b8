/*
 * Compares the leading bytes with the known byte-order marks, drops the one that matches and
 * passes the rest to the decoder for that width and byte order; unmarked input goes whole to the
 * UTF-8 decoder. The UTF-16 and UTF-32 decoders build each code unit by shifting bytes, so the
 * host's own byte order plays no part, and append the result as UTF-8.
 */
#include "framework/Runtime/Utility/UtilIOText.hpp"

#include <initializer_list>

#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework::Util::detail {

namespace {

constexpr char32_t kReplacement = kReplacementCharacter;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

std::string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unitAt = [&](std::size_t i) -> char32_t {
    return bigEndian ? static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1])
                     : static_cast<char32_t>(bytes[i + 1] << 8 | bytes[i]);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    // A pair needs all four bytes present. The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600. A lead without its trail consumes only its own two bytes, so the next unit is
    // still decoded by itself.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t trail = unitAt(i + 2);
      if (trail >= 0xDC00 && trail <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, IsSurrogate(unit) ? kReplacement : unit);
  }
  // One odd byte is left over here, too short for a unit.
  if (i < bytes.size()) AppendUtf8(out, kReplacement);
  return out;
}

std::string DecodeUtf32(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    char32_t c = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // The most significant byte must be shifted in first: index 0 for big-endian, index 3 for
      // little-endian.
      const std::uint8_t byte = bytes[i + (bigEndian ? k : 3 - k)];
      c = c << 8 | byte;
    }
    AppendUtf8(out, c > 0x10FFFF || IsSurrogate(c) ? kReplacement : c);
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);
  return out;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> mark) {
  if (bytes.size() < mark.size()) return false;
  std::size_t i = 0;
  for (std::uint8_t byte : mark) {
    if (bytes[i++] != byte) return false;
  }
  return true;
}

}  // namespace

std::string DecodeTextBytes(std::span<const std::uint8_t> bytes) {
  // UTF-32 LE before UTF-16 LE: its mark begins with the UTF-16 one.
  if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(bytes.subspan(4), false);
  if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(bytes.subspan(4), true);
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return DecodeUtf8(bytes.subspan(3));
  if (StartsWith(bytes, {0xFF, 0xFE})) return DecodeUtf16(bytes.subspan(2), false);
  if (StartsWith(bytes, {0xFE, 0xFF})) return DecodeUtf16(bytes.subspan(2), true);
  return DecodeUtf8(bytes);
}

}  // namespace CorvidFramework::Util::detail
