#pragma once
// Where an asset name lives: the asset module resolves it, the bundle and resources modules
// act on it. Copied by value.
#include <optional>
#include <string>
#include <vector>

namespace CorvidFramework::Core {

enum class AssetTypeEnum : int { NONE = 0, RESOURCE = 1, ASSET_BUNDLE = 2 };

struct AssetInfo {
  AssetTypeEnum AssetType = AssetTypeEnum::NONE;
  // Absent (not merely empty) when the name resolved nowhere.
  std::optional<std::vector<std::string>> AssetPath;
  // The bundle folder followed directly by the bundle name; absent only in the empty info.
  std::optional<std::string> AssetBundlePath;
  std::optional<std::string> AbName;

  AssetInfo() = default;
  // A missing folder or name counts as empty text in AssetBundlePath, so a missing folder
  // leaves the bare bundle name and two missing parts leave empty text (present, not absent).
  AssetInfo(AssetTypeEnum assetType, std::optional<std::vector<std::string>> assetPath,
            const std::optional<std::string>& assetBundleFolder,
            const std::optional<std::string>& abName)
      : AssetType(assetType), AssetPath(std::move(assetPath)), AbName(abName) {
    AssetBundlePath = assetBundleFolder.value_or("") + abName.value_or("");
  }
};

}  // namespace CorvidFramework::Core
