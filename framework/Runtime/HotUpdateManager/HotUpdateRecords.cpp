#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"

#include <exception>

#include "engine/assets/resources.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/app/application.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetMapFiles.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/URLSetting.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

namespace CorvidFramework::Core::HotUpdateRecords {

std::optional<GameVersion> LoadBuiltInVersion() {
  const auto* asset = alder::Resources::Load<alder::TextAsset>("GameVersion");
  if (!asset) {
    LogCorvid::LogError("找不到内置资源：GameVersion");
    return std::nullopt;
  }
  try {
    return Util::PlainJson::ToObject<GameVersion>(asset->text());
  } catch (const std::exception& error) {
    LogCorvid::LogError(std::string("内置资源无法解析：GameVersion ，错误：") + error.what());
    return std::nullopt;
  }
}

std::string PersistentFolder() { return alder::Application::persistentDataPath(); }
std::string VersionFilePath() { return PersistentFolder() + "/GameVersion.json"; }
std::string BundleMapFilePath() { return PersistentFolder() + "/AssetBundleMap.json"; }
std::string HotUpdateFolder() { return PersistentFolder() + HotUpdateManager::HotUpdateDirName; }
std::string PackageFolder() { return PersistentFolder() + HotUpdateManager::PackageDirName; }
std::string HotUpdateBundleFolder() {
  return HotUpdateFolder() + "/" + URLSetting::AssetBundlesName + "/" +
         URLSetting::GetPlatformName();
}
std::string DownloadingFolder() { return HotUpdateFolder() + "/Downloading"; }

void ReloadBundleMap() { AssetBundleMap::set_Mappings(AssetMapFiles::ReadAssetBundleMap()); }

void SaveLocalVersion() {
  FileTools::SafeWriteAllText(VersionFilePath(),
                              Util::PlainJson::ToJson(GameConfig::LocalGameVersion()));
}

void SaveBundleMap(const AssetBundleMap::MappingTable& mappings) {
  FileTools::SafeWriteAllText(BundleMapFilePath(), Util::PlainJson::ToJson(mappings));
}

}  // namespace CorvidFramework::Core::HotUpdateRecords
