/*
 * Turns the bytes of a bundle into a checked index and then into asset payloads. ReadBundleInfo
 * parses the header and validates each index entry against the file before returning it;
 * ReadPayload and PayloadView then use such an entry to reach its bytes, inflating them where the
 * entry says so. VerifyBundle runs the whole chain and compares both the CRC and the content hash.
 * Nothing is kept between calls: the caller holds the file bytes and passes the same span with the
 * entries that came from it.
 */
#include <zlib.h>

#include <limits>

#include "engine/assets/bundle_format.hpp"
#include "engine/assets/byte_io.hpp"
#include "engine/assets/content_hash.hpp"
#include "engine/assets/crc32.hpp"
#include "engine/core/base/exceptions.hpp"

namespace alder::bundlefile {

namespace {

// Smallest index entry: path length, kind, flags, type-name length, offset, stored size, size.
constexpr std::size_t kMinEntrySize = 2 + 1 + 1 + 2 + 24;
// Deflate cannot expand data by more than about 1032:1, so a declared size beyond that is a lie
// and is refused before anything is allocated for it.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint8_t kEntryDeflated = 0x01;

using detail::Crc32;

// Accepts values up to that of Manifest, so a kind numbered above it is refused until this bound
// moves.
bool IsKnownKind(std::uint8_t kind) {
  return kind <= static_cast<std::uint8_t>(AssetKind::Manifest);
}

}  // namespace

BundleInfo ReadBundleInfo(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize)
    throw FormatException("not an asset bundle: file too short for the header");
  detail::ByteReader r(bytes);
  auto magic = r.Bytes(sizeof kMagic, "header");
  if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
    throw FormatException("not an asset bundle: bad magic");
  BundleInfo info;
  info.version = r.Uint<std::uint16_t>("header");
  if (info.version != kVersion)
    throw FormatException("unsupported asset bundle version " + std::to_string(info.version));
  info.flags = r.Uint<std::uint16_t>("header");
  // Unknown bits are refused, not ignored, so a later meaning of a flag cannot be silently missed.
  if ((info.flags & ~kFlagSceneBundle) != 0) throw FormatException("unknown asset bundle flags");
  info.contentHash.u0 = r.Uint<std::uint64_t>("header");
  info.contentHash.u1 = r.Uint<std::uint64_t>("header");
  info.crc = r.Uint<std::uint32_t>("header");
  const std::uint32_t count = r.Uint<std::uint32_t>("header");
  const std::uint32_t indexSize = r.Uint<std::uint32_t>("header");
  // The subtraction cannot wrap because the length check at the top guarantees a full header.
  if (indexSize > bytes.size() - kHeaderSize) throw FormatException("index size exceeds the file");
  // Bounds the reserve below by real file content: an index of 95 bytes holds at most 95 / 30 = 3
  // entries.
  if (count > indexSize / kMinEntrySize) throw FormatException("entry count exceeds the index");

  const std::uint64_t payloadStart = kHeaderSize + static_cast<std::uint64_t>(indexSize);
  detail::ByteReader index(bytes.subspan(kHeaderSize, indexSize));
  info.entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    IndexEntry e;
    // The length argument is read before Text runs, so the cursor already stands on the first path
    // byte.
    e.path = index.Text(index.Uint<std::uint16_t>("index"), "index");
    if (e.path.empty())
      throw FormatException("index entry " + std::to_string(i) + " has an empty path");
    const std::uint8_t kind = index.Uint<std::uint8_t>("index");
    if (!IsKnownKind(kind))
      throw FormatException("unknown asset kind " + std::to_string(kind) + " for " + e.path);
    e.kind = static_cast<AssetKind>(kind);
    const std::uint8_t entryFlags = index.Uint<std::uint8_t>("index");
    if ((entryFlags & ~kEntryDeflated) != 0)
      throw FormatException("unknown entry flags for " + e.path);
    e.deflated = (entryFlags & kEntryDeflated) != 0;
    e.typeName = index.Text(index.Uint<std::uint16_t>("index"), "index");
    if (e.typeName != TypeNameOf(e.kind))
      throw FormatException("type name '" + e.typeName + "' does not match the kind of " + e.path);
    e.offset = index.Uint<std::uint64_t>("index");
    e.storedSize = index.Uint<std::uint64_t>("index");
    e.size = index.Uint<std::uint64_t>("index");
    // Compared by subtraction because offset + storedSize could wrap in 64 bits. In a 1000-byte
    // file, offset 900 leaves 100, so a stored size of 200 is refused; offset 1000 passes only
    // with a stored size of 0.
    if (e.offset < payloadStart || e.offset > bytes.size() ||
        e.storedSize > bytes.size() - e.offset)
      throw FormatException("payload of " + e.path + " lies outside the file");
    if (!e.deflated && e.storedSize != e.size)
      throw FormatException("stored size of " + e.path + " differs from its size");
    // Integer division leaves some slack: 10 stored bytes allow a size up to 11351, while 11352 /
    // 1032 = 11 is refused.
    if (e.deflated && e.size / kMaxDeflateRatio > e.storedSize)
      throw FormatException("declared size of " + e.path + " is impossible for its stored size");
    // Both sides are booleans, so the flag and the entry must agree: a scene bundle holds scenes
    // alone, another bundle none.
    if ((e.kind == AssetKind::Scene) != ((info.flags & kFlagSceneBundle) != 0))
      throw FormatException(e.kind == AssetKind::Scene
                                ? "scene " + e.path + " in a bundle not flagged as scene bundle"
                                : "scene bundle holds a non-scene asset: " + e.path);
    // A strict comparison with the previous path catches wrong order and duplicates at once, since
    // equal paths are not less.
    if (!info.entries.empty() && !(info.entries.back().path < e.path))
      throw FormatException("index not sorted or duplicate path at " + e.path);
    info.entries.push_back(std::move(e));
  }
  // Leftover bytes mean that the count and the index size disagree.
  if (index.remaining() != 0) throw FormatException("index size does not match its entries");
  return info;
}

std::vector<std::uint8_t> ReadPayload(std::span<const std::uint8_t> bytes,
                                      const IndexEntry& entry) {
  if (entry.offset > bytes.size() || entry.storedSize > bytes.size() - entry.offset)
    throw FormatException("payload of " + entry.path + " lies outside the file");
  auto stored = bytes.subspan(entry.offset, entry.storedSize);
  if (!entry.deflated) return {stored.begin(), stored.end()};
  // Checked again here because the entry is the caller's and may not come from ReadBundleInfo. The
  // uInt limit is that of avail_out, which would otherwise be cut short.
  if (entry.size / kMaxDeflateRatio > entry.storedSize ||
      entry.size > std::numeric_limits<uInt>::max())
    throw FormatException("declared size of " + entry.path + " is impossible for its stored size");

  std::vector<std::uint8_t> out(entry.size);
  z_stream z{};
  // The zeroed stream selects zlib's default allocators. inflateInit expects the zlib wrapper that
  // compress2 writes, not raw deflate data.
  if (inflateInit(&z) != Z_OK) throw FormatException("cannot inflate " + entry.path);
  z.next_in = const_cast<Bytef*>(stored.data());
  z.avail_in = static_cast<uInt>(stored.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // The output buffer is the declared size: a stream that wants more stops with the buffer full
  // and is refused, so no payload grows past what the index promised.
  const int status = inflate(&z, Z_FINISH);
  // Each condition refuses a different fault: an incomplete or corrupt stream, output shorter than
  // declared, and stored bytes left over after the stream's end.
  const bool exact = status == Z_STREAM_END && z.total_out == entry.size && z.avail_in == 0;
  // Released before the throw below, so a refused payload does not leak zlib's state.
  inflateEnd(&z);
  if (!exact)
    throw FormatException("payload of " + entry.path + " does not inflate to its declared size");
  return out;
}

// Avoids a copy for plain entries by returning a view into the file bytes. A deflated entry is
// viewed in scratch instead, so the result lasts only until scratch is next changed or the file
// bytes go away.
std::span<const std::uint8_t> PayloadView(std::span<const std::uint8_t> bytes,
                                          const IndexEntry& entry,
                                          std::vector<std::uint8_t>& scratch) {
  if (entry.deflated) {
    scratch = ReadPayload(bytes, entry);
    return scratch;
  }
  if (entry.offset > bytes.size() || entry.storedSize > bytes.size() - entry.offset)
    throw FormatException("payload of " + entry.path + " lies outside the file");
  return bytes.subspan(entry.offset, entry.storedSize);
}

// Returns an empty string for an intact bundle, else the reason. Format errors become text here,
// while other exceptions pass through.
std::string VerifyBundle(std::span<const std::uint8_t> bytes) {
  try {
    const BundleInfo info = ReadBundleInfo(bytes);
    // The CRC field sits in the header and cannot cover itself, so the sum starts after it, over
    // index and payloads as stored.
    const std::uint32_t crc = Crc32(bytes.subspan(kHeaderSize));
    if (crc != info.crc)
      return "CRC mismatch (header " + std::to_string(info.crc) + ", contents " +
             std::to_string(crc) + ")";
    detail::ContentHasher hasher(info.flags);
    std::vector<std::uint8_t> scratch;
    // One scratch buffer serves all entries, because Add consumes each view before the next is
    // made.
    for (const IndexEntry& e : info.entries)
      hasher.Add(e.path, e.kind, PayloadView(bytes, e, scratch));
    if (!(hasher.Finish() == info.contentHash)) return "content hash mismatch";
    return "";
  } catch (const FormatException& e) {
    return e.what();
  }
}

// Does not parse anything; input too short for a header gives 0.
std::uint32_t ComputeCrc(std::span<const std::uint8_t> bytes) {
  return bytes.size() < kHeaderSize ? 0 : Crc32(bytes.subspan(kHeaderSize));
}

}  // namespace alder::bundlefile
