#pragma once
// The asset-bundle GET: a WebRequest whose completion builds an AssetBundle from the body. With a
// valid hash it goes through the bundle cache "<persistentDataPath>/AssetBundleCache/<hash hex>":
// a cached copy is served without a transfer, and a download is stored there once it was
// verified. A non-zero crc must equal the bundle's CRC; a body that is not a sound bundle ends the
// request as DataProcessingError.
#include <cstdint>
#include <string>

#include "engine/assets/hash128.hpp"
#include "engine/web/web_request.hpp"

namespace alder {

class AssetBundle;

class WebRequestAssetBundle {
 public:
  static WebRequest GetAssetBundle(std::string url, std::uint32_t crc = 0);
  static WebRequest GetAssetBundle(std::string url, Hash128 hash, std::uint32_t crc = 0);
  // nullptr unless the request is done and built a bundle (which is still loaded).
  static AssetBundle* GetContent(const WebRequest& request);
  // "<persistentDataPath>/AssetBundleCache".
  static std::string cacheFolder();
};

}  // namespace alder
