#pragma once

// The asset-bundle file: writer and inspection. Layout in docs/asset-bundles.md.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/hash128.hpp"

namespace alder::bundlefile {

inline constexpr char kMagic[8] = {'A', 'L', 'D', 'R', 'B', 'N', 'D', 'L'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::uint16_t kFlagSceneBundle = 0x0001;
// magic 8, version 2, flags 2, content hash 16, crc 4, entry count 4, index size 4
inline constexpr std::size_t kHeaderSize = 40;
// Name of the single asset in a manifest bundle.
inline constexpr std::string_view kManifestAssetName = "AssetBundleManifest";

enum class AssetKind : std::uint8_t {
  Text,
  Bytes,
  Texture,
  Sprite,
  AudioClip,
  Template,
  Scene,
  Manifest
};

// Registered type name of the object a kind loads as ("TextAsset", "Texture2D", ...).
std::string_view TypeNameOf(AssetKind kind);
// "text", "bytes", "texture", "sprite", "audio", "template", "scene", "manifest".
std::string_view KindName(AssetKind kind);

struct SourceAsset {
  std::string path;  // as the bundle lists it, e.g. "assets/ui/icon.png"
  AssetKind kind;
  // Source bytes: text, raw bytes, a PNG file, a sprite description (JSON: "texture" = asset path
  // in the same bundle, "rect" {x,y,width,height}, "pivot" {x,y}, "pixelsPerUnit"), a WAV/OGG/FLAC
  // file, a template JSON, a scene JSON.
  std::vector<std::uint8_t> data;
};

struct BundleSpec {
  std::vector<SourceAsset> assets;
  bool sceneBundle = false;
  bool deflate = true;
};

// Deterministic: the same spec gives the same bytes. Entries are written sorted by path; a payload
// is stored deflated only when that makes it smaller. A scene bundle holds scenes only, and
// scenes go only into scene bundles. Throws alder::ArgumentException on an empty or duplicate
// path or a scene/non-scene mix.
std::vector<std::uint8_t> WriteBundle(const BundleSpec& spec);

struct ManifestEntry {
  std::string bundleName;
  Hash128 hash;
  std::vector<std::string> dependencies;  // direct dependencies only
};

// A bundle holding the single asset "AssetBundleManifest" (kind Manifest).
std::vector<std::uint8_t> WriteManifestBundle(const std::vector<ManifestEntry>& entries);

struct IndexEntry {
  std::string path;
  AssetKind kind;
  std::string typeName;
  std::uint64_t offset;      // of the stored payload, from the start of the file
  std::uint64_t storedSize;  // bytes in the file
  std::uint64_t size;        // bytes after inflating
  bool deflated;
};

struct BundleInfo {
  std::uint16_t version;
  std::uint16_t flags;
  Hash128 contentHash;
  std::uint32_t crc;
  std::vector<IndexEntry> entries;
};

// Reads and bounds-checks the header and index (not the payloads, not the CRC).
// Throws alder::FormatException with a clear text.
BundleInfo ReadBundleInfo(std::span<const std::uint8_t> bytes);

// Full check: header, index, CRC, every payload inflated to its declared size, content hash.
// "" when sound, else what is wrong.
std::string VerifyBundle(std::span<const std::uint8_t> bytes);

// zlib crc32 of the bytes after the header (what the header's crc must equal).
std::uint32_t ComputeCrc(std::span<const std::uint8_t> bytes);

// The payload of one entry, inflated (size capped by the entry's declared size).
// Throws alder::FormatException.
std::vector<std::uint8_t> ReadPayload(std::span<const std::uint8_t> bytes, const IndexEntry& entry);

// The payload without a copy when it is stored plainly (a view into `bytes`), else inflated into
// `scratch` (capped as ReadPayload). Throws alder::FormatException.
std::span<const std::uint8_t> PayloadView(std::span<const std::uint8_t> bytes,
                                          const IndexEntry& entry,
                                          std::vector<std::uint8_t>& scratch);

// Manifest asset bytes <-> entries.
std::vector<std::uint8_t> EncodeManifest(const std::vector<ManifestEntry>& entries);
std::vector<ManifestEntry> DecodeManifest(
    std::span<const std::uint8_t> bytes);  // throws FormatException

}  // namespace alder::bundlefile
