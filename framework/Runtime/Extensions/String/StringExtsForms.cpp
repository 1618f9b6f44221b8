/*
 * Trims, converts and parses text. The trimming methods step by code point through NextCodePoint,
 * so a multi-byte character is dropped whole. Their pointer overloads answer nullopt for null and
 * otherwise pass on to the string_view versions.
 */
#include "framework/Runtime/Extensions/String/StringExts.hpp"
#include "framework/Runtime/Utility/UtilConverter.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework {

std::string StringExts::StringToBase64(std::string_view text) {
  return Util::Converter::EncodeToBase64(text);
}

std::string StringExts::Base64ToString(std::string_view text) {
  return Util::Converter::DecodeFromBase64(text);
}

std::string StringExts::RemoveFirstChar(std::string_view text) {
  if (text.empty()) return {};
  std::size_t second = 0;
  Util::detail::NextCodePoint(text, second);
  return std::string(text.substr(second));
}

std::optional<std::string> StringExts::RemoveFirstChar(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  return RemoveFirstChar(std::string_view(*text));
}

// Walks from the front, so `last` ends at the start of the final code point. For "aé" (3 bytes)
// `position` goes 0, 1, 3 and `last` stays at 1, leaving "a". Empty text skips the loop and gives
// "".
std::string StringExts::RemoveLastChar(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t position = 0; position < text.size();) {
    last = position;
    Util::detail::NextCodePoint(text, position);
  }
  return std::string(text.substr(0, last));
}

std::optional<std::string> StringExts::RemoveLastChar(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  return RemoveLastChar(std::string_view(*text));
}

alder::DateTime StringExts::ToDateTime(std::string_view text) {
  alder::DateTime result;
  // Unparsable text yields MinValue, so callers can't tell it from text that holds that very date.
  return alder::DateTime::TryParse(text, result) ? result : alder::DateTime::MinValue;
}

Guid StringExts::ToGuid(std::string_view text) { return Guid::Parse(text); }

std::vector<std::uint8_t> StringExts::ToByteArray(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string StringExts::Replace(std::string_view text, const Regex& regex,
                                std::string_view replacement) {
  return regex.Replace(text, replacement);
}

std::string StringExts::ToDBC(std::string_view text) {
  // Byte patterns of the UTF-8 forms: U+3000 is E3 80 80; U+FF01..U+FF3F are EF BC 81..BF and
  // U+FF40..U+FF5E are EF BD 80..9E. Working on bytes leaves anything else, even broken
  // sequences, exactly as it was.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // The `i + 2` bound keeps a sequence cut off at the end from being read past; its bytes are
    // copied as they are.
    if (i + 2 < text.size() && byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
      out += ' ';
      // Together with the loop's ++i this passes all three bytes.
      i += 2;
    } else if (i + 2 < text.size() && byte(i) == 0xEF && byte(i + 1) == 0xBC &&
               byte(i + 2) >= 0x81 && byte(i + 2) <= 0xBF) {
      // U+FF21 is EF BC A1: 0xA1 - 0x81 + 0x21 = 0x41, 'A'.
      out += static_cast<char>(byte(i + 2) - 0x81 + '!');
      i += 2;
    } else if (i + 2 < text.size() && byte(i) == 0xEF && byte(i + 1) == 0xBD &&
               byte(i + 2) >= 0x80 && byte(i + 2) <= 0x9E) {
      // The second block continues at 0x60: U+FF41 is EF BD 81, giving 0x61, 'a'.
      out += static_cast<char>(byte(i + 2) - 0x80 + 0x60);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace CorvidFramework
