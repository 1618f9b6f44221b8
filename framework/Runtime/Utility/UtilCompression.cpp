#include "framework/Runtime/Utility/UtilCompression.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/Internal/Base64Codec.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework::Util {

namespace {

using Bytes = Compression::Bytes;

constexpr std::size_t kLengthFieldSize = 4;
constexpr int kGzipWindowBits = 16 + MAX_WBITS;  // 16: the GZip wrapper, nothing else accepted
constexpr int kDefaultLevel = 6;
constexpr int kDefaultMemLevel = 8;
// Deflate cannot do better than 1032 to 1 (two one-bit codes per 258-byte match), so a length
// field beyond that many times the member's size is a lie, told before a byte is inflated.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

constexpr const char* kShortBlock =
    "Destination array is not long enough to copy all the items in the collection. Check array "
    "index and length.";
constexpr const char* kDataTooLong = "The data is longer than a compressed block may hold.";
constexpr const char* kLengthOverLimit =
    "The block's length field exceeds the largest length allowed.";
constexpr const char* kLengthBeyondMember =
    "The block's length field announces more data than its GZip member can hold.";
constexpr const char* kLengthMismatch =
    "The block's length field does not match the length of its data.";
constexpr const char* kBadCrc = "The GZip member's CRC-32 does not match its data.";
constexpr const char* kBadSize = "The GZip member's size field does not match its data.";
constexpr const char* kTruncated = "Found truncated data while decoding.";
constexpr const char* kUnsupported =
    "The archive entry was compressed using an unsupported compression method.";

struct DeflateEnd {
  void operator()(z_stream* stream) const { deflateEnd(stream); }
};
struct InflateEnd {
  void operator()(z_stream* stream) const { inflateEnd(stream); }
};

[[noreturn]] void ThrowZlibSetupFailure(int code) {
  if (code == Z_MEM_ERROR) throw std::bad_alloc();
  throw alder::InvalidOperationException("zlib could not be set up.");
}

// zlib checks the trailer itself and names what failed only in its message.
const char* DataErrorText(const char* zlibMessage) {
  if (zlibMessage != nullptr && std::strcmp(zlibMessage, "incorrect data check") == 0)
    return kBadCrc;
  if (zlibMessage != nullptr && std::strcmp(zlibMessage, "incorrect length check") == 0)
    return kBadSize;
  return kUnsupported;
}

Bytes Compress(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(Compression::MaxDecompressedLength)) {
    throw alder::ArgumentException(kDataTooLong, "bytes");
  }
  z_stream stream{};
  if (const int code = deflateInit2(&stream, kDefaultLevel, Z_DEFLATED, kGzipWindowBits,
                                    kDefaultMemLevel, Z_DEFAULT_STRATEGY);
      code != Z_OK) {
    ThrowZlibSetupFailure(code);
  }
  const std::unique_ptr<z_stream, DeflateEnd> cleanup(&stream);

  // The bound covers the GZip header and trailer, so one call finishes the member.
  const uLong bound = deflateBound(&stream, static_cast<uLong>(size));
  Bytes block(kLengthFieldSize + bound);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = block.data() + kLengthFieldSize;
  stream.avail_out = static_cast<uInt>(bound);
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
    throw alder::InvalidOperationException("zlib could not finish the member.");
  block.resize(kLengthFieldSize + stream.total_out);

  const auto length = static_cast<std::uint32_t>(size);
  for (std::size_t i = 0; i < kLengthFieldSize; ++i)
    block[i] = static_cast<std::uint8_t>(length >> (8 * i));
  return block;
}

// The length field, checked against the limit and against what the member could hold.
std::int32_t AnnouncedLength(const std::uint8_t* block, std::size_t size) {
  if (size < kLengthFieldSize) throw alder::ArgumentException(kShortBlock, "value");
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < kLengthFieldSize; ++i) raw |= std::uint32_t{block[i]} << (8 * i);
  const auto length = static_cast<std::int32_t>(raw);
  if (length < 0) throw alder::OverflowException();
  if (length > Compression::MaxDecompressedLength) throw InvalidDataException(kLengthOverLimit);
  const std::uint64_t memberSize = size - kLengthFieldSize;
  const std::uint64_t leastMemberSize =
      (static_cast<std::uint64_t>(length) + kDeflateMaxRatio - 1) / kDeflateMaxRatio;
  if (memberSize < leastMemberSize) throw InvalidDataException(kLengthBeyondMember);
  return length;
}

Bytes Decompress(const std::uint8_t* block, std::size_t size) {
  const std::int32_t length = AnnouncedLength(block, size);
  Bytes output(static_cast<std::size_t>(length));

  z_stream stream{};
  if (const int code = inflateInit2(&stream, kGzipWindowBits); code != Z_OK)
    ThrowZlibSetupFailure(code);
  const std::unique_ptr<z_stream, InflateEnd> cleanup(&stream);

  const std::uint8_t* unread = block + kLengthFieldSize;
  std::size_t unreadSize = size - kLengthFieldSize;
  stream.next_out = output.data();
  stream.avail_out = static_cast<uInt>(output.size());
  // Once the output is full, one spare byte shows whether the member holds more than the field
  // announced.
  std::uint8_t spare = 0;
  bool intoSpare = false;
  for (;;) {
    if (stream.avail_in == 0 && unreadSize != 0) {
      const std::size_t chunk = std::min<std::size_t>(unreadSize, UINT_MAX);
      stream.next_in = const_cast<Bytef*>(unread);
      stream.avail_in = static_cast<uInt>(chunk);
      unread += chunk;
      unreadSize -= chunk;
    }
    if (stream.avail_out == 0 && !intoSpare) {
      intoSpare = true;
      stream.next_out = &spare;
      stream.avail_out = 1;
    }
    const int code = inflate(&stream, Z_NO_FLUSH);
    if (intoSpare && stream.avail_out == 0) throw InvalidDataException(kLengthMismatch);
    if (code == Z_STREAM_END) break;
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    if (code != Z_OK && code != Z_BUF_ERROR) throw InvalidDataException(DataErrorText(stream.msg));
    // Everything read and the member still open: it was cut short.
    if (stream.avail_in == 0 && unreadSize == 0) throw InvalidDataException(kTruncated);
    // No progress with input and room left cannot come from a sound member; stopping here also
    // means every turn of this loop reads or writes something, so it always ends.
    if (code == Z_BUF_ERROR) throw InvalidDataException(kUnsupported);
  }
  // zlib has matched the trailer's CRC-32 and size against the data; the field must match too.
  if (stream.total_out != static_cast<uLong>(length)) throw InvalidDataException(kLengthMismatch);
  return output;
}

const std::uint8_t* BytesOf(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

std::string Compression::CompressString(std::string_view context) {
  return Internal::Base64Encode(Compress(BytesOf(context), context.size()));
}

std::string Compression::DecompressString(std::string_view compressedContext) {
  const Bytes block = Internal::Base64Decode(compressedContext);
  const Bytes data = Decompress(block.data(), block.size());
  return detail::DecodeUtf8(data);
}

Bytes Compression::CompressBytes(const Bytes& bytes) {
  return Compress(bytes.data(), bytes.size());
}

Bytes Compression::DecompressBytes(const Bytes& compressedBytes) {
  return Decompress(compressedBytes.data(), compressedBytes.size());
}

}  // namespace CorvidFramework::Util
