/*
 * Derives the record and bundle locations from the engine's persistent data folder and carries the
 * records between memory and disk. Both saves turn their data into JSON and go through one write
 * function, where the hook may refuse them; deleting the version record does not ask the hook.
 * Paths are built anew on each call, so none is held from an earlier one.
 */
#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"

#include <exception>
#include <utility>

#include "engine/assets/resources.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/base/test_reset.hpp"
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
  // A parse error ends in the same nullopt as a missing asset, so callers have one failure case to
  // handle.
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

// Changes only the table in memory; nothing is written to disk here.
void ReloadBundleMap() { AssetBundleMap::set_Mappings(AssetMapFiles::ReadAssetBundleMap()); }

namespace {

// The hook sits in a function-local static, built on first use, so it does not depend on the
// initialisation order of other files.
PersistHook& Hook() {
  static PersistHook hook;
  return hook;
}

ALDER_REGISTER_RESET(alder::reset_order::kRecords, [] { Hook() = nullptr; });

void Persist(const std::string& path, const std::string& text) {
  // An empty hook lets the write through. A refused write is silent: the caller gets no sign of
  // it.
  if (Hook() && !Hook()(path)) return;
  FileTools::SafeWriteAllText(path, text);
}

}  // namespace

void SaveLocalVersion() {
  // Writes the whole record as it stands in memory, so change LocalGameVersion before calling.
  Persist(VersionFilePath(), Util::PlainJson::ToJson(GameConfig::LocalGameVersion()));
}

void SaveBundleMap(const AssetBundleMap::MappingTable& mappings) {
  Persist(BundleMapFilePath(), Util::PlainJson::ToJson(mappings));
}

void DropLocalVersion() { FileTools::SafeDeleteFile(VersionFilePath()); }

void SetPersistHookForTests(PersistHook hook) { Hook() = std::move(hook); }

}  // namespace CorvidFramework::Core::HotUpdateRecords
