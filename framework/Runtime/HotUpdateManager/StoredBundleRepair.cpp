/*
 * Takes the path of a local bundle that failed to load, decides from its folder and its bytes
 * whether the stored copy is at fault, and if so renames it away and rewrites the saved records.
 * OnLoadFailed is the way in: it sorts the path into the hot-update or the sub-package branch and
 * uses the part below that folder as the bundle name to match against map entries. The helpers
 * share two in-memory records, the bundle map and the local game version, and save each one after
 * changing it.
 */
#include "framework/Runtime/HotUpdateManager/StoredBundleRepair.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleHelper.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdatePaths.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core::StoredBundleRepair {

namespace {

using SourceType = AssetBundleHelper::SourceType;

bool IsSoundBundle(const std::string& path) {
  // No bytes at all counts as not sound, just like a non-empty result from VerifyBundle.
  const std::optional<std::vector<std::uint8_t>> bytes = FileTools::SafeReadAllBytes(path);
  return bytes && alder::bundlefile::VerifyBundle(std::span<const std::uint8_t>(*bytes)).empty();
}

bool IsInstalled(const std::string& package) {
  // SubPackage lists the packages still to be fetched, so with {"a"} in it "a" is not installed
  // and "b" is. With no list at all nothing is pending and every name counts as installed.
  const auto& pending = GameConfig::LocalGameVersion().SubPackage;
  return !pending || std::find(pending->begin(), pending->end(), package) == pending->end();
}

// The sub-packages named by the entries of this bundle file.
std::set<std::string> PackagesOf(const std::string& abName) {
  std::set<std::string> packages;
  // Several entries can share one bundle file, so the whole map is scanned and the set folds
  // repeated package names into one.
  for (const auto& [name, entry] : AssetBundleMap::Mappings())
    if (entry.AbName == abName && !entry.Package.value_or("").empty())
      packages.insert(*entry.Package);
  return packages;
}

void MoveAside(const std::string& path, const std::string& root, const std::string& abName) {
  const std::optional<std::string> aside = HotUpdatePaths::JoinInside(root + "/Damaged", abName);
  if (!aside) return;
  // The bundle name may contain subfolders, so the directory of the target has to exist before the
  // rename.
  FileTools::CheckFileAndCreateDirWhenNeeded(*aside);
  FileTools::SafeRenameFile(path, *aside);
  LogCorvid::LogWarning("本地资源包已损坏，已移出，将重新下载：" + path);
}

// A non-empty Updated marks an entry as served by a hot update. ForgetHotUpdate clears that field,
// so a second failure of the same bundle finds no stored entry and changes nothing.
bool IsStoredEntry(const AssetBundleMap::AssetMapping& entry, const std::string& abName) {
  return entry.AbName == abName && !entry.Updated.value_or("").empty();
}

// Only a bundle the map names can be fetched again; one without entries just falls back to its
// packaged copy once it is moved aside.
void ForgetHotUpdate(const std::string& abName) {
  AssetBundleMap::MappingTable& mappings = AssetBundleMap::Mappings();
  if (std::none_of(mappings.begin(), mappings.end(),
                   [&](const auto& item) { return IsStoredEntry(item.second, abName); }))
    return;
  GameVersion& local = GameConfig::LocalGameVersion();
  if (std::optional<GameVersion> builtIn = HotUpdateRecords::LoadBuiltInVersion()) {
    // Both versions must be present and dotted before they are compared; otherwise the local one
    // stays. Built-in 1.0.0 against local 1.0.3 sets the local version to 1.0.0, while equal
    // versions leave it alone.
    const bool lower = builtIn->Version && HotUpdatePaths::IsDottedVersion(*builtIn->Version) &&
                       local.Version && HotUpdatePaths::IsDottedVersion(*local.Version) &&
                       GameConfig::CompareVersions(*builtIn->Version, *local.Version) < 0;
    if (lower) {
      local.Version = builtIn->Version;
      HotUpdateRecords::SaveLocalVersion();
    }
  }
  // Only field values change: lookups holding an entry keep a valid reference.
  for (auto& [name, entry] : mappings) {
    if (!IsStoredEntry(entry, abName)) continue;
    entry.Updated = std::nullopt;
    entry.MD5 = std::nullopt;
  }
  HotUpdateRecords::SaveBundleMap(mappings);
}

void ForgetPackage(const std::string& package) {
  // The name becomes part of the path of a file to delete, so a name that IsSafeName rejects
  // changes neither disk nor records.
  if (!HotUpdatePaths::IsSafeName(package)) return;
  FileTools::SafeDeleteFile(HotUpdateRecords::PersistentFolder() + "/" +
                            HotUpdateManager::PackageSplit + package + ".zip");
  GameVersion& local = GameConfig::LocalGameVersion();
  if (!local.SubPackage) local.SubPackage = std::vector<std::string>{};
  // OnLoadFailed passes only names that IsInstalled did not find in this list, so the push adds no
  // duplicate.
  local.SubPackage->push_back(package);
  HotUpdateRecords::SaveLocalVersion();
}

}  // namespace

void OnLoadFailed(const std::string& bundlePath) {
  ALDER_ASSERT_MAIN_THREAD();
  const SourceType type = AssetBundleHelper::GetAssetBundleSourceType(bundlePath);
  if (type != SourceType::HOT_UPDATE_PATH && type != SourceType::PACKAGE_PATH) return;
  const bool hotUpdate = type == SourceType::HOT_UPDATE_PATH;
  const std::string& folder =
      hotUpdate ? AssetBundleHelper::GetHotUpdatePath() : AssetBundleHelper::GetPackagePath();
  // The path must go on past the folder, or there would be no bundle name: with folder "/p/H/" the
  // path "/p/H/ui/a" gives "ui/a", and "/p/H/" alone is ignored.
  if (!bundlePath.starts_with(folder) || bundlePath.size() == folder.size()) return;
  const std::string abName = bundlePath.substr(folder.size());
  const bool present = FileToolsIo::IsFile(FileToolsIo::ToPath(bundlePath));
  // Only a file that exists can be checked; a missing one goes on, because the records may still
  // claim it is there.
  if (present && IsSoundBundle(bundlePath)) return;

  if (hotUpdate) {
    if (present) MoveAside(bundlePath, HotUpdateRecords::HotUpdateFolder(), abName);
    ForgetHotUpdate(abName);
    return;
  }
  std::set<std::string> installed;
  for (const std::string& package : PackagesOf(abName))
    if (IsInstalled(package)) installed.insert(package);
  // A missing file matters only if one of its packages counts as installed. A damaged file that is
  // present is moved even when none does, and the last loop then has no record to change.
  if (installed.empty() && !present) return;
  if (present) MoveAside(bundlePath, HotUpdateRecords::PackageFolder(), abName);
  for (const std::string& package : installed) ForgetPackage(package);
}

}  // namespace CorvidFramework::Core::StoredBundleRepair
