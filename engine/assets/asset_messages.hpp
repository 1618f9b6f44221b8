#pragma once
// Texts the asset area logs, in one place so callers and docs/asset-bundles.md agree.
#include <cstdint>
#include <string>
#include <string_view>

namespace alder::assetmsg {

// A missing or unreadable bundle file.
inline std::string CannotOpen(std::string_view path) {
  return "Unable to open asset bundle '" + std::string(path) + "'";
}
// Anything the reader refuses (truncated, bad magic, bad CRC, impossible counts or sizes).
inline std::string Damaged(std::string_view path, std::string_view reason) {
  return "Asset bundle '" + std::string(path) + "' is damaged: " + std::string(reason);
}
inline std::string CrcMismatch(std::string_view path, std::uint32_t expected,
                               std::uint32_t actual) {
  return "CRC mismatch for asset bundle '" + std::string(path) + "': expected " +
         std::to_string(expected) + ", the bundle has " + std::to_string(actual);
}
inline std::string AlreadyLoaded(std::string_view path) {
  return "Asset bundle '" + std::string(path) + "' can't be loaded because it is already loaded";
}
inline std::string AssetFailed(std::string_view asset, std::string_view bundle,
                               std::string_view reason) {
  return "Asset '" + std::string(asset) + "' of asset bundle '" + std::string(bundle) +
         "' could not be loaded: " + std::string(reason);
}
// Bundles loaded from memory or the network are named like this in messages.
inline constexpr std::string_view kMemoryBundle = "<memory>";

inline std::string ResourcePathRejected(std::string_view path) {
  return "Resources path '" + std::string(path) + "' leaves the resource folder and is ignored";
}
inline std::string ResourceFailed(std::string_view file, std::string_view reason) {
  return "Resource '" + std::string(file) + "' could not be loaded: " + std::string(reason);
}
inline constexpr std::string_view kUnloadAssetRefused =
    "UnloadAsset may only be used on individual assets, not on scene objects, templates, "
    "components or asset "
    "bundles";

}  // namespace alder::assetmsg
