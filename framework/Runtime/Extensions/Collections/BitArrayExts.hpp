#pragma once
// Bit arrays (std::vector<bool>) packed into bytes or 32-bit integers, the cell arithmetic
// behind that, hexadecimal text of bytes, and bytes as text.
//
//   BitArrayExts::ToByteArray(bits)              // bit i is bit i % 8 of byte i / 8
//   BitArrayExts::GetArrayLength(9, 8)           // 2 cells of 8 for 9 bits
//   BitArrayExts::ToHex(std::vector<std::uint8_t>{0x00, 0xAB, 0x0F})   // "00AB0F"
//
// Bits count from the least significant bit of each cell, so bit 31 of a 32-bit cell is its
// sign bit. Texts are decoded as UTF-8, the platform's text encoding here, with invalid bytes
// read as U+FFFD.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CorvidFramework {

class BitArrayExts {
 public:
  BitArrayExts() = delete;

  static std::vector<std::uint8_t> ToByteArray(const std::vector<bool>& bits);
  static std::vector<std::int32_t> ToInt32Array(const std::vector<bool>& bits);

  // GetArrayLength of the bit count.
  static int GetArrayLength(const std::vector<bool>& bits, int div);
  // Cells of `div` units needed for `n` units: 0 for n <= 0, else (n - 1) / div + 1 (truncating
  // division; the ceiling of n / div for a positive div). A div of 0 throws
  // alder::DivideByZeroException, as the integer division does.
  static int GetArrayLength(int n, int div);

  // Two upper-case hexadecimal digits.
  static std::string ToHex(std::uint8_t value);
  static std::string ToHex(std::span<const std::uint8_t> bytes);
  // Each byte in the given number format ("X2", "x2", "D3", ...), no separator.
  static std::string ToHex(std::span<const std::uint8_t> bytes, std::string_view format);
  // Bytes offset .. offset + count - 1; "" for a count of 0 or below, without reading the
  // array. A range outside the array throws alder::IndexOutOfRangeException.
  static std::string ToHex(std::span<const std::uint8_t> bytes, int offset, int count);

  static std::string ToString(std::span<const std::uint8_t> bytes);
  // Null: alder::ArgumentNullException for "bytes".
  static std::string ToString(const std::vector<std::uint8_t>* bytes);
  // `count` bytes from `index`. A negative index or count, or a range past the end, throws
  // alder::ArgumentOutOfRangeException with the platform's texts.
  static std::string ToString(std::span<const std::uint8_t> bytes, int index, int count);
  static std::string ToString(const std::vector<std::uint8_t>* bytes, int index, int count);
};

}  // namespace CorvidFramework
