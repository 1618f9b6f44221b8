#pragma once
// Fixed folder names and the platform-dependent places of asset bundles. The build targets
// Android, so the platform folder is "Android" whatever desktop runs the tests.
#include <string>

namespace CorvidFramework::Core {

class URLSetting {
 public:
  URLSetting() = delete;

  static inline const std::string AssetBundlesName = "AssetBundles";
  static inline const std::string AssetBundlesPath = "Assets/AssetBundles/";
  static inline const std::string AssetBundlesPathLower = "assets/assetbundles/";
  static inline const std::string ResourcesPath = "Resources/";

  // "jar:file://" + the application data path + "!/assets/": the packaged-assets address inside
  // the application package. Fixed on first read.
  static const std::string& STREAMINGASSETS_URL();
  // The four letters "null".
  static const std::string& CS_STREAMINGASSETS_URL();
  // Empty: error reporting is off in this build.
  static const std::string& REPORT_ERROR_URL();

  // "Android".
  static const std::string& GetPlatformName();
  // The application data path + "/AssetBundles".
  static std::string GetAssetBundlesFolder();
  // The application data path + "/StreamingAssets/AssetBundles/" + the platform name.
  static std::string GetAssetBundlesOutPath();
};

}  // namespace CorvidFramework::Core
