#pragma once
// The four places bundle files live, and which of them a full bundle path belongs to. Each
// folder is computed on first use and kept for the rest of the run (a later change of the
// paths or of the version record is not seen; tests call ResetForTests).
//
//   streaming   <streamingAssetsPath>/AssetBundles/Android/
//   remote      <AssetRemoteAddress>/AssetBundles/Android/
//   hot update  <persistentDataPath>/HotUpdate/AssetBundles/Android/
//   package     <persistentDataPath>/Package/AssetBundles/Android/
//
// Main thread only.
#include <optional>
#include <string>
#include <string_view>

namespace CorvidFramework::Core {

class AssetBundleHelper {
 public:
  AssetBundleHelper() = delete;

  enum class SourceType : int {
    NONE = 0,
    STREAMING_ASSETS = 1,
    HOT_UPDATE_PATH = 2,
    PACKAGE_PATH = 3,
    REMOTE_ADDRESS = 4
  };

  static const std::string& GetStreamingAssetsPath();
  static const std::string& GetRemoteAddress();
  static const std::string& GetHotUpdatePath();
  static const std::string& GetPackagePath();

  // The folder of that source; none for NONE. REMOTE_ADDRESS logs an error when no remote
  // address is configured and still gives the (then address-less) remote folder.
  static std::optional<std::string> GetAssetBundlePath(SourceType type);
  // The folder followed by the platform folder name: the manifest bundle file.
  static std::optional<std::string> GetAssetBundleManifestPath(SourceType type);
  static std::optional<std::string> GetAssetBundleManifestPathWithSuffix(SourceType type);
  static std::optional<std::string> GetAssetBundleFullName(std::string_view assetBundleFileName,
                                                           SourceType type);
  static SourceType GetAssetBundleSourceType(std::string_view assetBundleFullName);

  // Forgets the cached folders.
  static void ResetForTests();
};

}  // namespace CorvidFramework::Core
