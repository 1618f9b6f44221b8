/*
 * Converts bytes and numbers to text and back. Hexadecimal and size texts are built in one buffer
 * per thread, borrowed through a lease for the length of the call and returned by value. Base64
 * and UTF-8 work goes to the internal codecs, and both integer widths share the Retain template,
 * which counts characters of the decimal text.
 */
#include "framework/Runtime/Utility/UtilConverter.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "engine/core/base/text_form.hpp"
#include "framework/Runtime/Utility/Internal/Base64Codec.hpp"
#include "framework/Runtime/Utility/Internal/DigitRounding.hpp"
#include "framework/Runtime/Utility/UtilTextBuilder.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework::Util {

namespace {

detail::ThreadTextBuffer& stringBuilderCache() {
  thread_local detail::ThreadTextBuffer buffer;
  return buffer;
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string HexOf(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  detail::TextBuilderLease builder(stringBuilderCache());
  for (const std::uint8_t byte : bytes) {
    builder.Text() += kDigits[byte >> 4];
    builder.Text() += kDigits[byte & 0x0F];
  }
  return builder.Text();
}

template <class Int>
Int Retain(Int srcValue, std::uint16_t length) {
  if (length == 0) return 0;
  // The longest 64-bit text, "-9223372036854775808", takes 20 characters, so to_chars has room for
  // every value and its error code needs no check.
  std::array<char, 24> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), srcValue);
  const auto textLength = static_cast<std::size_t>(written.ptr - digits.data());

  if (length < textLength) {
    Int kept = 0;
    // Parsing the prefix keeps the sign: -123 with length 2 reads "-1" and gives -1. A prefix has
    // fewer digits than the source, so it cannot overflow.
    const auto parsed = std::from_chars(digits.data(), digits.data() + length, kept);
    // Only the sign of a negative value can be left without a digit after it.
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + length)
      throw alder::BadFormatError();
    return kept;
  }
  Int stretched = srcValue;
  // Each missing character is one multiplication by ten: -12 with length 5 has 3 characters and
  // becomes -120, then -1200. Zero stays zero, so the loop ends at once for it.
  for (std::size_t i = textLength; i < length && stretched != 0; ++i) {
    if (__builtin_mul_overflow(stretched, Int{10}, &stretched)) throw alder::OverflowException();
  }
  return stretched;
}

}  // namespace

std::string Converter::EncodeToBase64(std::string_view context) {
  const auto bytes = BytesOf(context);
  return Internal::Base64Encode(bytes.data(), bytes.size());
}

std::string Converter::DecodeFromBase64(std::string_view context) {
  return Convert2String(Internal::Base64Decode(context));
}

std::string Converter::Convert2String(std::span<const std::uint8_t> bytes) {
  return detail::DecodeUtf8(bytes);
}

std::string Converter::ConvertToHexString(std::string_view srcData) {
  return HexOf(BytesOf(srcData));
}

std::string Converter::ConvertToHexString(std::span<const std::uint8_t> bytes) {
  return HexOf(bytes);
}

std::int64_t Converter::RetainInt64(std::int64_t srcValue, std::uint16_t length) {
  return Retain(srcValue, length);
}

std::int32_t Converter::RetainInt32(std::int32_t srcValue, std::uint16_t length) {
  return Retain(srcValue, length);
}

std::string Converter::FormatBytes(std::int64_t bytes, int decimals) {
  static constexpr std::array<std::string_view, 7> kUnits{"Byte", "KB", "MB", "GB",
                                                          "TB",   "PB", "EB"};
  if (bytes <= 1024) return alder::ToText(bytes) + std::string(kUnits[0]);

  std::size_t unit = 0;
  std::int64_t remembered = 0;
  std::int64_t value = bytes;
  // Stops one division early, so the last 1024 is divided in floating point and keeps its
  // fraction. For 5000000, remembered is 5000000, then 4882 with unit 2, and 4882 / 1024 gives
  // 4.77 MB at two decimals. The largest 64-bit count ends at unit 6, the last entry.
  do {
    ++unit;
    remembered = value;
    value /= 1024;
  } while (remembered >= 1048576);

  const double shown =
      Internal::RoundHalfToEven(static_cast<double>(remembered) / 1024.0, decimals);
  detail::TextBuilderLease builder(stringBuilderCache());
  builder.Text() += alder::ToText(shown);
  builder.Text() += kUnits[unit];
  return builder.Text();
}

// A length of 300 gives 512 and exactly 256 stays 256; an empty buffer has no capacity at all.
std::size_t Converter::GrownBufferCapacity(std::size_t length) {
  if (length == 0) return 0;
  std::size_t capacity = 256;
  while (capacity < length) capacity *= 2;
  return capacity;
}

}  // namespace CorvidFramework::Util
