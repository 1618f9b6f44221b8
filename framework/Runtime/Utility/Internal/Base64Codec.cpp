/*
 * Converts between bytes and Base64 text. Encoding turns each three bytes into four characters and
 * pads the last group. Decoding first counts the significant characters, so a bad length is
 * reported before a bad character, then gathers four characters at a time into a 24-bit value and
 * splits it into bytes.
 */
#include "framework/Runtime/Utility/Internal/Base64Codec.hpp"

#include <array>
#include <limits>
#include <stdexcept>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Util::Internal {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kNotInAlphabet = -1;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  // Zero is the value of 'A', so unused entries need a marker of their own.
  for (auto& entry : table) entry = kNotInAlphabet;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr std::array<std::int8_t, 256> kDecodeTable = MakeDecodeTable();

// The platform's decoder lets these through anywhere in the text.
constexpr bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64Encode(const std::uint8_t* data, std::size_t size) {
  // Rounds up without computing size + 2, which could overflow.
  const std::size_t groups = size / 3 + (size % 3 != 0 ? 1 : 0);
  if (groups > std::numeric_limits<std::size_t>::max() / 4)
    throw std::length_error("Base64 text too long");
  // Prefilled with '=', so the tail below writes only the characters that carry data.
  std::string text(groups * 4, '=');
  char* out = text.data();
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t triple =
        (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    *out++ = kAlphabet[(triple >> 18) & 0x3F];
    *out++ = kAlphabet[(triple >> 12) & 0x3F];
    *out++ = kAlphabet[(triple >> 6) & 0x3F];
    *out++ = kAlphabet[triple & 0x3F];
  }
  // The missing bytes count as zero bits. A single 0x4D gives 0x4D0000, whose top two sextets are
  // 19 and 16, hence "TQ=="; 0x4D 0x61 gives "TWE=".
  if (const std::size_t rest = size - i; rest != 0) {
    const std::uint32_t triple =
        (std::uint32_t{data[i]} << 16) | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0u);
    out[0] = kAlphabet[(triple >> 18) & 0x3F];
    out[1] = kAlphabet[(triple >> 12) & 0x3F];
    if (rest == 2) out[2] = kAlphabet[(triple >> 6) & 0x3F];
  }
  return text;
}

std::vector<std::uint8_t> Base64Decode(std::string_view text) {
  std::size_t significant = 0;
  for (const char c : text) significant += IsSkipped(c) ? 0 : 1;
  if (significant % 4 != 0) throw alder::FormatException(kBase64BadLength);

  std::vector<std::uint8_t> bytes;
  bytes.reserve(significant / 4 * 3);
  std::uint32_t quartet = 0;
  int filled = 0;
  int padding = 0;
  for (const char c : text) {
    if (IsSkipped(c)) continue;
    if (c == '=') {
      if (++padding > 2) throw alder::FormatException(kBase64BadCharacter);
      // Padding still shifts by six bits, so the data bits end up where a full quartet would have
      // them.
      quartet <<= 6;
    } else {
      // The cast keeps characters above 0x7F from becoming negative indexes where char is signed.
      const std::int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
      // Padding only ever closes the text: a character after it is as bad as one outside the
      // alphabet.
      if (value == kNotInAlphabet || padding != 0)
        throw alder::FormatException(kBase64BadCharacter);
      quartet = (quartet << 6) | static_cast<std::uint32_t>(value);
    }
    // Each '=' drops one byte: "TQ==" yields only 0x4D, "TWE=" yields 0x4D and 0x61.
    if (++filled == 4) {
      bytes.push_back(static_cast<std::uint8_t>(quartet >> 16));
      if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(quartet >> 8));
      if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(quartet));
      quartet = 0;
      filled = 0;
    }
  }
  return bytes;
}

}  // namespace CorvidFramework::Util::Internal
