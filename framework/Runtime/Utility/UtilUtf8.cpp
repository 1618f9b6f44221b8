/*
 * Reads UTF-8 one code point at a time and writes it back. NextCodePoint is the single place that
 * judges validity; the two counters and DecodeUtf8 loop over it until the position reaches the end
 * of the text. It consumes at least one byte per call, valid or not, which is what ends those
 * loops.
 */
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework::Util::detail {

char32_t NextCodePoint(std::string_view text, std::size_t& position) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(position++);
  if (lead < 0x80) return lead;

  int continuationCount = 0;
  char32_t codePoint = 0;
  // The first continuation byte is narrowed where a wider range would allow overlong forms,
  // surrogates or values past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // The lead byte fixes the length and supplies the top bits. C0, C1, F5 and above, and stray
  // continuation bytes match no branch and are replaced one byte at a time.
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuationCount = 1;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuationCount = 2;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuationCount = 3;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacementCharacter;
  }

  for (int i = 0; i < continuationCount; ++i) {
    // A byte that cannot continue the sequence is left to start the next one.
    if (position >= text.size()) return kReplacementCharacter;
    const unsigned char next = byteAt(position);
    if (next < low || next > high) return kReplacementCharacter;
    // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as
    // U+20AC.
    codePoint = (codePoint << 6) | (next & 0x3Fu);
    // The narrowed range applies to the first continuation byte only; later ones may be anything
    // from 80 to BF.
    low = 0x80;
    high = 0xBF;
    ++position;
  }
  return codePoint;
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t position = 0; position < text.size(); ++count) NextCodePoint(text, position);
  return count;
}

std::size_t Utf16UnitCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t position = 0; position < text.size();)
    count += NextCodePoint(text, position) > 0xFFFF ? 2 : 1;
  return count;
}

// The value is encoded as given, without a range check, so callers pass a valid code point. U+20AC
// falls in the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint) {
  const auto put = [&](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
  const auto value = static_cast<std::uint32_t>(codePoint);
  if (value < 0x80) {
    put(value);
  } else if (value < 0x800) {
    put(0xC0 | (value >> 6));
    put(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    put(0xE0 | (value >> 12));
    put(0x80 | ((value >> 6) & 0x3F));
    put(0x80 | (value & 0x3F));
  } else {
    put(0xF0 | (value >> 18));
    put(0x80 | ((value >> 12) & 0x3F));
    put(0x80 | ((value >> 6) & 0x3F));
    put(0x80 | (value & 0x3F));
  }
}

std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string text;
  // Only a starting size: a single broken byte grows to the three bytes of U+FFFD.
  text.reserve(raw.size());
  std::size_t position = 0;
  while (position < raw.size()) {
    const std::size_t start = position;
    // A replacement result alone does not prove broken input, since the text may really contain
    // U+FFFD; comparing the consumed bytes with EF BF BD tells the two apart.
    const char32_t codePoint = NextCodePoint(raw, position);
    // Valid sequences are copied as they are; only broken ones are re-encoded.
    if (codePoint == kReplacementCharacter && raw.substr(start, position - start) != "\xEF\xBF\xBD")
      AppendUtf8(text, kReplacementCharacter);
    else
      text.append(raw, start, position - start);
  }
  return text;
}

}  // namespace CorvidFramework::Util::detail
