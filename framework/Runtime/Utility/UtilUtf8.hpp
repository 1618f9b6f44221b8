#pragma once
// UTF-8 reading and writing for the text utilities. Texts count and compare code points; bytes
// that form no valid UTF-8 read as U+FFFD, one replacement for each maximal invalid run that
// starts a sequence (as the managed decoder replaces them), so a broken text still has a length
// and converting bytes to text always yields valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace CorvidFramework::Util::detail {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The code point starting at `position`, which moves past it. `position` must be inside `text`.
char32_t NextCodePoint(std::string_view text, std::size_t& position);

std::size_t CodePointCount(std::string_view text);

// The length the text has as UTF-16: code points beyond U+FFFF take two units (a surrogate
// pair), every other one, a replacement for broken bytes included, takes one.
std::size_t Utf16UnitCount(std::string_view text);

void AppendUtf8(std::string& out, char32_t codePoint);

// The bytes as text, invalid sequences replaced by U+FFFD.
std::string DecodeUtf8(std::span<const std::uint8_t> bytes);

// Unicode general categories Nd, Nl and No: decimal digits, letter numbers (Roman numerals) and
// other numbers (superscripts, vulgar fractions, circled digits).
bool IsUnicodeNumber(char32_t codePoint);

}  // namespace CorvidFramework::Util::detail
