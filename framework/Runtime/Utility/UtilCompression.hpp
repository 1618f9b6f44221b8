#pragma once
// Util::Compression: a text or byte array in and out of one self-describing compressed block,
// in memory, for applications built on the framework (nothing in the framework itself calls it).
//
//   const std::string packed = Util::Compression::CompressString(json);
//   const std::string json2 = Util::Compression::DecompressString(packed);   // == json
//
// A block is the length of the uncompressed data (4 bytes, little-endian, signed) followed by
// one GZip member (RFC 1952; deflate at level 6, no name, comment or extra field). The text
// form is the RFC 4648 Base64 of the whole block. Bytes after the first member are ignored.
//
// A block is data from elsewhere, so its length field is not taken on trust: it must lie
// within MaxDecompressedLength and within what the member could possibly inflate to, and the
// inflated data must end exactly where the field, the member's CRC-32 and its size field say.
// The output is allocated once, at the announced length, only after the first two checks.
//
// Errors are thrown, never logged: alder::ArgumentException for a block shorter than its
// length field or data too long for one, alder::OverflowException for a negative length field,
// alder::FormatException for text that is not Base64, Util::InvalidDataException for a damaged,
// truncated or inconsistent member or a length field out of bounds. Any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/Utility/UtilErrors.hpp"

namespace CorvidFramework::Util {

class Compression {
 public:
  Compression() = delete;

  using Bytes = std::vector<std::uint8_t>;

  // The largest length field a block may carry, and so the most a block is allowed to inflate
  // to (256 MiB); longer data is refused when compressing as well.
  static constexpr std::int32_t MaxDecompressedLength = 256 * 1024 * 1024;

  // Base64 of the block made from the UTF-8 bytes of `context`.
  static std::string CompressString(std::string_view context);
  // The block's data read as UTF-8 text.
  static std::string DecompressString(std::string_view compressedContext);
  static Bytes CompressBytes(const Bytes& bytes);
  // Exactly the announced number of bytes.
  static Bytes DecompressBytes(const Bytes& compressedBytes);
};

}  // namespace CorvidFramework::Util
