/*
 * Compares the remote bundle map with the local one and works out which bundles to download and
 * how many bytes they take. Run passes the switch, version and validity gates first, then walks
 * the remote entries and edits some of them in place, so that GameConfig's remote map can later be
 * installed as the local one. Validation has to precede the walk, which dereferences optionals
 * untested. CheckHotUpdate drops the outcome, so its callers get an empty list for invalid data as
 * well as for no update.
 */
#include "framework/Runtime/HotUpdateManager/HotUpdateCheck.hpp"

#include <limits>
#include <set>

#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Common/URLSetting.hpp"
#include "framework/Runtime/Extensions/BaseType/NumberParsing.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdatePaths.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core::HotUpdateCheck {

namespace {

std::string TextOf(const std::optional<std::string>& text) { return text ? *text : "null"; }

// An entry without MD5 never matches, so a stored file alone does not spare it the download.
bool StoredFileMatches(const std::string& path, const std::optional<std::string>& md5) {
  if (!md5 || !FileToolsIo::IsFile(FileToolsIo::ToPath(path))) return false;
  return FileTools::CreateMd5ForFile(path) == *md5;
}

}  // namespace

std::optional<std::int64_t> ParseSize(const std::optional<std::string>& size) {
  if (!size || size->empty()) return 0;
  // Digits only: a size never carries a sign or blanks.
  for (char c : *size)
    if (c < '0' || c > '9') return std::nullopt;
  // Parsed in 128 bits with int64 bounds, so the cast below loses nothing.
  CorvidFramework::Decimal::Int128 value = 0;
  if (CorvidFramework::detail::ParseInteger(*size, 0, std::numeric_limits<std::int64_t>::max(),
                                            value) != CorvidFramework::detail::ParseStatus::Ok)
    return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<std::string> StoredBundlePath(const std::string& abName) {
  return HotUpdatePaths::JoinInside(HotUpdateRecords::HotUpdateBundleFolder(), abName);
}

// One bad entry rejects the whole map; an empty map passes. A missing MD5 is not an error here.
bool RemoteMapIsValid(const AssetBundleMap::MappingTable& mappings) {
  for (const auto& [name, entry] : mappings) {
    const bool valid = entry.AbName && HotUpdatePaths::IsSafeRelativePath(*entry.AbName) &&
                       entry.Version && HotUpdatePaths::IsDottedVersion(*entry.Version) &&
                       ParseSize(entry.Size).has_value();
    if (!valid) {
      LogCorvid::LogError("远程资源清单条目无效：" + name);
      return false;
    }
  }
  return true;
}

Result Run() {
  Result result;
  const GameVersion& local = GameConfig::LocalGameVersion();
  const GameVersion& remote = GameConfig::RemoteGameVersion();
  // Not const: the edits in the loop land in GameConfig's own map, which RecordCompletedUpdate
  // later saves and installs.
  AssetBundleMap::MappingTable& remoteMap = GameConfig::RemoteAssetBundleMap();
  if (!local.EnableHotUpdate || remoteMap.empty()) return result;
  if (!local.Version || !HotUpdatePaths::IsDottedVersion(*local.Version)) {
    LogCorvid::LogError("本地版本号无效：" + TextOf(local.Version));
    result.outcome = Outcome::Invalid;
    return result;
  }
  if (!remote.Version || !HotUpdatePaths::IsDottedVersion(*remote.Version)) {
    LogCorvid::LogError("远程版本号无效：" + TextOf(remote.Version));
    result.outcome = Outcome::Invalid;
    return result;
  }
  if (GameConfig::CompareVersions(*local.Version, *remote.Version) >= 0) return result;
  if (!RemoteMapIsValid(remoteMap)) {
    result.outcome = Outcome::Invalid;
    return result;
  }

  result.outcome = Outcome::Update;
  const AssetBundleMap::MappingTable& localMap = AssetBundleMap::Mappings();
  const std::string platform = URLSetting::GetPlatformName();
  // Several asset names may share one bundle file: it is fetched and counted once.
  std::set<std::string> countedFiles;
  for (auto& [name, entry] : remoteMap) {
    const auto found = localMap.find(name);
    // Content decides, not the version: an entry with a newer Version but the same MD5 counts as
    // unchanged.
    if (found == localMap.end() || found->second.MD5 != entry.MD5) {
      const std::string stored = *StoredBundlePath(*entry.AbName);
      if (StoredFileMatches(stored, entry.MD5)) {
        // Left out of the list, so a repeated check after a partial update asks only for the rest.
        entry.Updated = "1";
        continue;
      }
      // Version "1.3.0" and AbName "ui/a" give "1.3.0/<AssetBundlesName>/<platform>/ui/a"; Locate
      // later cuts off the version segment to find the stored path.
      result.changed[name] = *entry.Version + "/" + URLSetting::AssetBundlesName + "/" + platform +
                             "/" + *entry.AbName;
      if (countedFiles.insert(stored).second) {
        const std::int64_t size = *ParseSize(entry.Size);
        // Compared by subtraction because the sum itself could overflow. The partial list is
        // discarded, but entries already edited stay edited.
        if (size > std::numeric_limits<std::int64_t>::max() - result.totalSize) {
          LogCorvid::LogError("远程资源清单条目无效：" + name);
          return Result{Outcome::Invalid, {}, 0};
        }
        result.totalSize += size;
      }
      continue;
    }
    // Unchanged: the local copy stays where it is, so its place and version folder carry over.
    const AssetBundleMap::AssetMapping& localEntry = found->second;
    // Local "1.1.0" against remote "1.3.0" keeps "1.1.0"; an equal, newer or malformed local
    // version leaves the remote one.
    if (localEntry.Version && HotUpdatePaths::IsDottedVersion(*localEntry.Version) &&
        GameConfig::CompareVersions(*localEntry.Version, *entry.Version) < 0)
      entry.Version = localEntry.Version;
    entry.Updated = localEntry.Updated;
    entry.Package = localEntry.Package;
  }
  return result;
}

}  // namespace CorvidFramework::Core::HotUpdateCheck

namespace CorvidFramework::Core {

std::pair<HotUpdateManager::ChangedBundles, std::int64_t> HotUpdateManager::CheckHotUpdate() {
  HotUpdateCheck::Result result = HotUpdateCheck::Run();
  return {std::move(result.changed), result.totalSize};
}

}  // namespace CorvidFramework::Core
