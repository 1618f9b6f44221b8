/*
 * Packs bit vectors into integer cells and turns byte ranges into hexadecimal or UTF-8 text. Both
 * array conversions go through one template, which sizes its result with GetArrayLength. The range
 * overloads check their bounds first, then pass a subspan to the whole-span overload. No state is
 * kept between calls.
 */
#include "framework/Runtime/Extensions/Collections/BitArrayExts.hpp"

#include <cstddef>
#include <type_traits>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "engine/core/base/text_form.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint8_t value) {
  // The high nibble goes first, so 0xAB appends 'A' (index 10), then 'B' (index 11).
  out.push_back(kHexDigits[value >> 4]);
  out.push_back(kHexDigits[value & 0xF]);
}

template <class Cell>
std::vector<Cell> Pack(const std::vector<bool>& bits) {
  constexpr int kBits = static_cast<int>(sizeof(Cell) * 8);
  // The cells start at zero, so the loop only has to set bits, and unused high bits of the last
  // cell stay 0. Nine bits with 0 and 8 set become the bytes 0x01, 0x01.
  std::vector<Cell> cells(static_cast<std::size_t>(BitArrayExts::GetArrayLength(bits, kBits)));
  using Unsigned = std::make_unsigned_t<Cell>;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (!bits[i]) continue;
    // Unsigned, so that setting bit 31 makes the sign bit without overflow.
    Cell& cell = cells[i / kBits];
    cell = static_cast<Cell>(
        static_cast<Unsigned>(static_cast<Unsigned>(cell) | (Unsigned{1} << (i % kBits))));
  }
  return cells;
}

}  // namespace

std::vector<std::uint8_t> BitArrayExts::ToByteArray(const std::vector<bool>& bits) {
  return Pack<std::uint8_t>(bits);
}

std::vector<std::int32_t> BitArrayExts::ToInt32Array(const std::vector<bool>& bits) {
  return Pack<std::int32_t>(bits);
}

int BitArrayExts::GetArrayLength(const std::vector<bool>& bits, int div) {
  return GetArrayLength(static_cast<int>(bits.size()), div);
}

int BitArrayExts::GetArrayLength(int n, int div) {
  // Tested before the divisor, so an empty input gives 0 even when div is 0.
  if (n <= 0) return 0;
  if (div == 0) throw alder::DivideByZeroException();
  // Subtracting first rounds up without the overflow that n + div - 1 could cause: with div 8, n =
  // 8 gives 1 and n = 9 gives 2.
  return (n - 1) / div + 1;
}

std::string BitArrayExts::ToHex(std::uint8_t value) {
  std::string text;
  AppendHex(text, value);
  return text;
}

std::string BitArrayExts::ToHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t value : bytes) AppendHex(text, value);
  return text;
}

std::string BitArrayExts::ToHex(std::span<const std::uint8_t> bytes, std::string_view format) {
  std::string text;
  for (const std::uint8_t value : bytes) text += alder::ToText(value, format);
  return text;
}

std::string BitArrayExts::ToHex(std::span<const std::uint8_t> bytes, int offset, int count) {
  // This precedes the range check, so a bad offset with a count of 0 still returns "".
  if (count <= 0) return {};
  // Compared without adding offset and count, which could overflow past the array's end.
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (offset < 0 || offset >= size || count > size - offset)
    throw alder::IndexOutOfRangeException();
  return ToHex(bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
}

std::string BitArrayExts::ToString(std::span<const std::uint8_t> bytes) {
  return Util::detail::DecodeUtf8(bytes);
}

std::string BitArrayExts::ToString(const std::vector<std::uint8_t>* bytes) {
  if (bytes == nullptr) throw alder::ArgumentNullException("bytes");
  return ToString(std::span<const std::uint8_t>(*bytes));
}

std::string BitArrayExts::ToString(std::span<const std::uint8_t> bytes, int index, int count) {
  if (index < 0 || count < 0) {
    throw alder::NonNegativeError(index < 0 ? "index" : "count");
  }
  // An index past the end makes the difference negative, which is below any accepted count. With 4
  // bytes, index 4 and count 0 pass, while index 5 and count 0 throw.
  if (static_cast<std::int64_t>(bytes.size()) - index < count) {
    throw alder::ArgumentOutOfRangeException(
        "bytes", "Index and count must refer to a location within the buffer.");
  }
  // The cut is made in bytes before decoding, so a range that splits a multi-byte character leaves
  // an invalid sequence at its edge.
  return ToString(bytes.subspan(static_cast<std::size_t>(index), static_cast<std::size_t>(count)));
}

std::string BitArrayExts::ToString(const std::vector<std::uint8_t>* bytes, int index, int count) {
  if (bytes == nullptr) throw alder::ArgumentNullException("bytes");
  return ToString(std::span<const std::uint8_t>(*bytes), index, count);
}

}  // namespace CorvidFramework
