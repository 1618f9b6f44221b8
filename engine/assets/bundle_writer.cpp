/*
 * Builds a complete bundle in memory from a list of source assets. WriteBundle sorts and checks
 * the assets, then makes one pass that hashes and optionally deflates them and sums the index
 * size, and only then writes header, index and payloads in that order. The sizes must be known
 * first because the index holds absolute payload offsets, while the CRC is patched in last.
 * TypeNameOf supplies the type names that the reader compares with each entry's kind, so both
 * sides must agree on them.
 */
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/assets/bundle_format.hpp"
#include "engine/assets/byte_io.hpp"
#include "engine/assets/content_hash.hpp"
#include "engine/assets/crc32.hpp"
#include "engine/core/base/exceptions.hpp"

namespace alder::bundlefile {

namespace {

// Level 6 is zlib's default; the output only has to be stable for a given zlib, not minimal.
constexpr int kDeflateLevel = 6;

// compressBound gives the worst-case size, so compress2 has room even for data that grows. It
// replaces bound with the real length, to which the buffer is then cut.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> data) {
  uLongf bound = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(bound);
  if (compress2(out.data(), &bound, data.data(), static_cast<uLong>(data.size()), kDeflateLevel) !=
      Z_OK)
    throw InvalidOperationException("deflate failed");
  out.resize(bound);
  return out;
}

}  // namespace

// These names are stored in the file, so changing one makes existing bundles fail the reader's
// check. Text and Bytes share a name, which is why the kind is stored beside it. A value outside
// the enum gives an empty name.
std::string_view TypeNameOf(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text:
    case AssetKind::Bytes:
      return "TextAsset";
    case AssetKind::Texture:
      return "Texture2D";
    case AssetKind::Sprite:
      return "Sprite";
    case AssetKind::AudioClip:
      return "AudioClip";
    case AssetKind::Template:
      return "SceneObject";
    case AssetKind::Scene:
      return "Scene";
    case AssetKind::Manifest:
      return "AssetBundleManifest";
  }
  return "";
}

// Unlike TypeNameOf, this gives Text and Bytes different names.
std::string_view KindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text:
      return "text";
    case AssetKind::Bytes:
      return "bytes";
    case AssetKind::Texture:
      return "texture";
    case AssetKind::Sprite:
      return "sprite";
    case AssetKind::AudioClip:
      return "audio";
    case AssetKind::Template:
      return "template";
    case AssetKind::Scene:
      return "scene";
    case AssetKind::Manifest:
      return "manifest";
  }
  return "";
}

std::vector<std::uint8_t> WriteBundle(const BundleSpec& spec) {
  // Sorting pointers leaves the spec untouched and copies no asset data. The order makes the
  // result independent of how the caller listed the assets, and the reader requires it.
  std::vector<const SourceAsset*> assets;
  assets.reserve(spec.assets.size());
  for (const SourceAsset& a : spec.assets) assets.push_back(&a);
  std::sort(assets.begin(), assets.end(),
            [](const SourceAsset* a, const SourceAsset* b) { return a->path < b->path; });
  for (std::size_t i = 0; i < assets.size(); ++i) {
    const std::string& path = assets[i]->path;
    if (path.empty()) throw ArgumentException("bundle asset with an empty path");
    // The index stores the path length in 16 bits; a longer path would be written with a truncated
    // length.
    if (path.size() > 0xFFFF)
      throw ArgumentException("bundle asset path too long: " + path.substr(0, 64) + "...");
    // After the sort equal paths are neighbours, so comparing with the previous one finds every
    // duplicate.
    if (i > 0 && assets[i - 1]->path == path)
      throw ArgumentException("duplicate bundle asset path: " + path);
    // Scenes are streamed, not loaded as objects, so they travel in bundles of their own.
    if ((assets[i]->kind == AssetKind::Scene) != spec.sceneBundle)
      throw ArgumentException(spec.sceneBundle
                                  ? "scene bundle with a non-scene asset: " + path
                                  : "scene " + path + " in a bundle that is not a scene bundle");
  }
  if (assets.size() > 0xFFFFFFFFu) throw ArgumentException("too many assets for one bundle");

  const std::uint16_t flags = spec.sceneBundle ? kFlagSceneBundle : 0;
  detail::ContentHasher hasher(flags);
  // Holds the compressed bytes between the sizing pass and the payload pass, so each asset is
  // deflated once.
  struct Stored {
    std::vector<std::uint8_t> deflated;
    bool useDeflated = false;
  };
  std::vector<Stored> stored(assets.size());
  std::size_t indexSize = 0;
  for (std::size_t i = 0; i < assets.size(); ++i) {
    const SourceAsset& a = *assets[i];
    // Added in sorted order and uncompressed, just as VerifyBundle feeds them back from the index.
    hasher.Add(a.path, a.kind, a.data);
    // Empty data is skipped because even an empty zlib stream takes some bytes.
    if (spec.deflate && !a.data.empty()) {
      stored[i].deflated = Deflate(a.data);
      // Data that does not shrink (PNG, OGG) is kept as it is: inflating it would buy nothing.
      stored[i].useDeflated = stored[i].deflated.size() < a.data.size();
      if (!stored[i].useDeflated) stored[i].deflated.clear();
    }
    // Must equal what the index loop below writes, or the payload offsets shift and the reader
    // refuses the file. An 11-character path to a Texture takes 2 + 11 + 1 + 1 + 2 + 9 + 24 = 50
    // bytes.
    indexSize += 2 + a.path.size() + 1 + 1 + 2 + TypeNameOf(a.kind).size() + 24;
  }
  if (indexSize > 0xFFFFFFFFu) throw ArgumentException("bundle index too large");

  std::vector<std::uint8_t> out;
  detail::ByteWriter w(out);
  w.Bytes({reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic});
  w.Uint<std::uint16_t>(kVersion);
  w.Uint<std::uint16_t>(flags);
  const Hash128 hash = hasher.Finish();
  w.Uint<std::uint64_t>(hash.u0);
  w.Uint<std::uint64_t>(hash.u1);
  // Remembers where the CRC belongs; the 0 written here holds its place until the contents exist.
  const std::size_t crcAt = out.size();
  w.Uint<std::uint32_t>(0);
  w.Uint<std::uint32_t>(static_cast<std::uint32_t>(assets.size()));
  w.Uint<std::uint32_t>(static_cast<std::uint32_t>(indexSize));

  // Offsets count from the start of the file, and payloads follow the index without gaps: if the
  // first takes 100 bytes, the second starts 100 further on.
  std::uint64_t offset = kHeaderSize + indexSize;
  for (std::size_t i = 0; i < assets.size(); ++i) {
    const SourceAsset& a = *assets[i];
    const std::string_view typeName = TypeNameOf(a.kind);
    const std::uint64_t storedSize =
        stored[i].useDeflated ? stored[i].deflated.size() : a.data.size();
    w.Uint<std::uint16_t>(static_cast<std::uint16_t>(a.path.size()));
    w.Text(a.path);
    w.Uint<std::uint8_t>(static_cast<std::uint8_t>(a.kind));
    // The 1 is the bit that the reader tests as kEntryDeflated.
    w.Uint<std::uint8_t>(stored[i].useDeflated ? 1 : 0);
    w.Uint<std::uint16_t>(static_cast<std::uint16_t>(typeName.size()));
    w.Text(typeName);
    w.Uint<std::uint64_t>(offset);
    w.Uint<std::uint64_t>(storedSize);
    w.Uint<std::uint64_t>(a.data.size());
    offset += storedSize;
  }
  // After the loop offset equals the final file size, so appending the payloads needs no further
  // reallocation.
  out.reserve(offset);
  // Must follow the same order as the index loop, which assigned the offsets.
  for (std::size_t i = 0; i < assets.size(); ++i)
    w.Bytes(stored[i].useDeflated ? std::span<const std::uint8_t>(stored[i].deflated)
                                  : std::span<const std::uint8_t>(assets[i]->data));

  // Runs after the last payload byte. The patched field lies inside the header, outside the summed
  // range, so writing it does not change the sum.
  w.PatchUint<std::uint32_t>(
      crcAt, detail::Crc32(std::span<const std::uint8_t>(out).subspan(kHeaderSize)));
  return out;
}

// The manifest travels as the single asset of an ordinary bundle, so the normal reader and its
// checks apply to it too.
std::vector<std::uint8_t> WriteManifestBundle(const std::vector<ManifestEntry>& entries) {
  BundleSpec spec;
  spec.assets.push_back(
      {std::string(kManifestAssetName), AssetKind::Manifest, EncodeManifest(entries)});
  return WriteBundle(spec);
}

}  // namespace alder::bundlefile
