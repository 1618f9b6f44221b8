#pragma once
// Util::Converter: byte and number conversions. Texts go to bytes as UTF-8 without byte-order
// mark; bytes come back to text as UTF-8 with broken sequences replaced by U+FFFD.
//
//   Util::Converter::EncodeToBase64("hi")          // "aGk="
//   Util::Converter::ConvertToHexString("abc")     // "616263"
//   Util::Converter::RetainInt32(123456, 3)        // 123
//   Util::Converter::FormatBytes(5000000, 2)       // "4.77MB"
//
// Texts are built in a per-thread buffer (UtilTextBuilder.hpp): safe on any thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/Utility/UtilIOObjectGraph.hpp"

namespace CorvidFramework::Util {

class Converter {
 public:
  Converter() = delete;

  // RFC 4648, standard alphabet, padded, no line breaks.
  static std::string EncodeToBase64(std::string_view context);
  // Blanks, tabs and line breaks are skipped; anything else outside the alphabet, misplaced
  // padding or a length that is not a multiple of four throws alder::FormatException with the
  // managed texts.
  static std::string DecodeFromBase64(std::string_view context);
  static std::string Convert2String(std::span<const std::uint8_t> bytes);

  // Two lower-case hex digits a byte, no separators; "" for no bytes.
  static std::string ConvertToHexString(std::string_view srcData);
  static std::string ConvertToHexString(std::span<const std::uint8_t> bytes);

  // The value cut or stretched to `length` characters of its decimal text (a minus sign counts
  // as one): 123456 with 3 gives 123, 123 with 5 gives 12300, anything with 0 gives 0. Keeping
  // only the sign of a negative value (length 1) throws alder::FormatException; a stretched
  // value too wide for its type throws alder::OverflowException.
  static std::int64_t RetainInt64(std::int64_t srcValue, std::uint16_t length);
  static std::int32_t RetainInt32(std::int32_t srcValue, std::uint16_t length);

  // "1024Byte" up to 1024 bytes, then the value in the largest unit reached by whole divisions
  // ("KB" ... "TB", then "PB" and "EB" for the largest 64-bit counts), rounded to `decimals`
  // digits with ties to even: "2KB", "4.77MB". `decimals` outside 0 to 15 throws
  // alder::ArgumentOutOfRangeException.
  static std::string FormatBytes(std::int64_t bytes, int decimals);

  // The object graph (Util::SerializeObjectGraph) as a growing memory buffer hands it over
  // whole: the graph first, then zero bytes up to the buffer's capacity (256 bytes, doubled as
  // needed). Util::DeserializeObjectGraph reads it back and ignores the zeros.
  template <class T>
  static std::vector<std::uint8_t> Object2Bytes(const T& obj) {
    std::vector<std::uint8_t> bytes = SerializeObjectGraph(obj);
    bytes.resize(GrownBufferCapacity(bytes.size()), 0);
    return bytes;
  }

 private:
  static std::size_t GrownBufferCapacity(std::size_t length);
};

}  // namespace CorvidFramework::Util
