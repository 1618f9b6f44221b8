#pragma once
// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks) for the utility families
// whose text forms are Base64 of a byte block. Decoding reads what the platform's converter
// reads: blanks, tabs and line breaks are skipped, anything else outside the alphabet, a
// length that is not a multiple of four after the skipped characters, or padding that is not
// at the end fails with alder::FormatException and the platform's texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CorvidFramework::Util::Internal {

inline constexpr const char* kBase64BadCharacter =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two "
    "padding characters, or an illegal character among the padding characters.";
inline constexpr const char* kBase64BadLength =
    "Invalid length for a Base-64 char array or string.";

std::string Base64Encode(const std::uint8_t* data, std::size_t size);
inline std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
  return Base64Encode(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> Base64Decode(std::string_view text);

}  // namespace CorvidFramework::Util::Internal
