#pragma once
// Internal: what the resource store may do to loaded bundles.
#include <cstdint>
#include <string>
#include <vector>

namespace alder {
class Object;
struct AssetBundleAccess {
  // Destroys an asset a loaded bundle owns (the bundle decodes it again when asked). False when
  // no bundle owns it.
  static bool DestroyAsset(const Object* asset);
};
class AssetBundle;
// Internal: what the bundle GET may do.
struct AssetBundleBuild {
  // A bundle from bytes that came from `source` (a URL): no already-loaded check. nullptr and
  // one logged error on failure.
  static AssetBundle* FromBytes(std::vector<std::uint8_t> bytes, std::string source,
                                std::uint32_t crc);
};
}  // namespace alder
