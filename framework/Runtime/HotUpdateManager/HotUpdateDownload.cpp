// Downloading changed bundles and recording what arrived.
#include <optional>

#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Download/DownloadEventArgs.hpp"
#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateCheck.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdatePaths.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRuns.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

void Call(const alder::Action<>& action) {
  if (action) action();
}

// The version folder and the path below the hot-update folder of a changed-bundle path.
struct BundleLocation {
  std::string storedPath;
  std::string temporaryPath;
};

std::optional<BundleLocation> Locate(const std::string& relative) {
  const std::size_t slash = relative.find('/');
  if (!HotUpdatePaths::IsSafeRelativePath(relative) || slash == std::string::npos ||
      !HotUpdatePaths::IsDottedVersion(std::string_view(relative).substr(0, slash)))
    return std::nullopt;
  const std::string below = relative.substr(slash + 1);
  std::optional<std::string> stored =
      HotUpdatePaths::JoinInside(HotUpdateRecords::HotUpdateFolder(), below);
  std::optional<std::string> temporary =
      HotUpdatePaths::JoinInside(HotUpdateRecords::DownloadingFolder(), below);
  if (!stored || !temporary) return std::nullopt;
  return BundleLocation{std::move(*stored), std::move(*temporary)};
}

bool Matches(const std::string& file, const AssetBundleMap::AssetMapping& expected) {
  const std::optional<std::int64_t> size = HotUpdateCheck::ParseSize(expected.Size);
  if (expected.Size && !expected.Size->empty() && (!size || FileTools::GetFileSize(file) != *size))
    return false;
  return expected.MD5 && FileTools::CreateMd5ForFile(file) == *expected.MD5;
}

// Every changed bundle arrived: the remote map (with the fetched entries marked) becomes the
// bundle map, then the local record takes the remote version. The map is persisted first: a
// process killed between the two writes keeps the old version, whose next check finds every
// bundle stored and records the version then. The other order would leave the new version
// over the old map, and no later check would ever look again.
void RecordCompletedUpdate(const HotUpdateManager::ChangedBundles& requested) {
  AssetBundleMap::MappingTable& remoteMap = GameConfig::RemoteAssetBundleMap();
  for (const auto& [name, relative] : requested) {
    const auto found = remoteMap.find(name);
    if (found != remoteMap.end()) found->second.Updated = "1";
  }
  HotUpdateRecords::SaveBundleMap(remoteMap);
  AssetBundleMap::set_Mappings(remoteMap);
  GameVersion& local = GameConfig::LocalGameVersion();
  local.Version = GameConfig::RemoteGameVersion().Version;
  local.HotUpdateVersion = std::vector<std::string>{};
  HotUpdateRecords::SaveLocalVersion();
}

// Some files failed: the version stays, so the next check asks for the rest; the bundles that
// arrived are in the hot-update folder and the map says so, entry by entry.
void RecordPartialUpdate(const std::vector<std::string>& arrived) {
  if (arrived.empty()) return;
  const AssetBundleMap::MappingTable& remoteMap = GameConfig::RemoteAssetBundleMap();
  AssetBundleMap::MappingTable mappings = AssetBundleMap::Mappings();
  for (const std::string& name : arrived) {
    const auto found = remoteMap.find(name);
    if (found == remoteMap.end()) continue;
    AssetBundleMap::AssetMapping entry = found->second;
    entry.Updated = "1";
    mappings[name] = std::move(entry);
  }
  HotUpdateRecords::SaveBundleMap(mappings);
  AssetBundleMap::set_Mappings(std::move(mappings));
}

}  // namespace

void HotUpdateManager::StartHotUpdate(const ChangedBundles& hotUpdateAssetUrl,
                                      alder::Action<> completed, alder::Action<> failure,
                                      alder::Action<float> overallProgress) {
  if (!GameConfig::LocalGameVersion().EnableHotUpdate) {
    Call(completed);
    return;
  }
  if (hotUpdateAssetUrl.empty()) {
    // Nothing to fetch, yet the remote version may be newer with every changed bundle stored
    // and verified already (an earlier run fetched them): record that update.
    const HotUpdateCheck::Result check = HotUpdateCheck::Run();
    if (check.outcome == HotUpdateCheck::Outcome::Update && check.changed.empty())
      RecordCompletedUpdate({});
    Call(completed);
    return;
  }
  if (_hotUpdateRun) {
    LogCorvid::LogError("热更新正在进行中，请等待其结束");
    Call(failure);
    return;
  }
  Downloader* queue = EnsureQueue(_hotUpdateDownloader, "hotUpdateDownloader", true);
  if (!queue) {
    Call(failure);
    return;
  }

  auto run = std::make_unique<HotUpdateRun>();
  run->completed = std::move(completed);
  run->failure = std::move(failure);
  run->overallProgress = std::move(overallProgress);
  run->requested = hotUpdateAssetUrl;
  const std::string address = GameConfig::LocalGameVersion().AssetRemoteAddress.value_or("");
  const AssetBundleMap::MappingTable& remoteMap = GameConfig::RemoteAssetBundleMap();
  std::vector<std::pair<std::string, std::string>> downloads;  // URL, temporary path
  for (const auto& [name, relative] : hotUpdateAssetUrl) {
    const std::optional<BundleLocation> location = Locate(relative);
    const auto remote = remoteMap.find(name);
    if (!location || remote == remoteMap.end()) {
      LogCorvid::LogError("热更资源路径无效：" + name + " ：" + relative);
      ++run->failed;
      Call(run->failure);
      continue;
    }
    // A bundle file shared by several asset names is fetched once.
    auto [file, added] = run->files.try_emplace(location->temporaryPath);
    file->second.names.push_back(name);
    if (!added) continue;
    file->second.storedPath = location->storedPath;
    file->second.expected = remote->second;
    downloads.emplace_back(address + HotUpdateDirName + Separator + relative,
                           location->temporaryPath);
  }
  if (downloads.empty()) return;  // every entry failed and was reported

  _hotUpdateRun = std::move(run);
  for (const auto& [url, temporaryPath] : downloads) {
    FileTools::CheckFileAndCreateDirWhenNeeded(temporaryPath);
    queue->AddDownload(url, temporaryPath, 0, false);
  }
  queue->LaunchDownload();
}

void HotUpdateManager::OnHotUpdateStart(const DownloadStartEventArgs& e) {
  LogCorvid::LogVersion("开始获取热更资源...：" + e.DownloadInfo().DownloadUrl);
}

void HotUpdateManager::OnHotUpdateSuccess(const DownloadSuccessEventArgs& e) {
  const DownloadInfo& info = e.DownloadInfo();
  LogCorvid::LogVersion("获取热更资源完成！：" + info.DownloadUrl);
  if (!_hotUpdateRun) return;
  const auto file = _hotUpdateRun->files.find(info.DownloadPath);
  if (file == _hotUpdateRun->files.end()) return;
  // Only a file that is exactly the remote entry's reaches the folder the bundle manager reads.
  bool placed = false;
  if (Matches(info.DownloadPath, file->second.expected)) {
    FileTools::CheckFileAndCreateDirWhenNeeded(file->second.storedPath);
    placed = FileTools::SafeRenameFile(info.DownloadPath, file->second.storedPath);
  } else {
    LogCorvid::LogError("热更资源校验失败：" + info.DownloadUrl);
  }
  if (!placed) {
    FileTools::SafeDeleteFile(info.DownloadPath);
    ++_hotUpdateRun->failed;
    Call(_hotUpdateRun->failure);
    return;
  }
  for (const std::string& name : file->second.names) _hotUpdateRun->arrived.push_back(name);
}

void HotUpdateManager::OnHotUpdateFailure(const DownloadFailureEventArgs& e) {
  LogCorvid::LogError("获取热更资源失败。：" + e.DownloadInfo().DownloadUrl + "\n" +
                      e.ErrorMessage());
  if (!_hotUpdateRun) return;
  // What a failed transfer left is of no use: the next run fetches the file from its start.
  const std::string& path = e.DownloadInfo().DownloadPath;
  if (_hotUpdateRun->files.contains(path)) FileTools::SafeDeleteFile(path);
  ++_hotUpdateRun->failed;
  Call(_hotUpdateRun->failure);
}

void HotUpdateManager::OnHotUpdateProgress(const DonwloadUpdateEventArgs& e) {
  if (!_hotUpdateRun || !_hotUpdateRun->overallProgress || e.DownloadTaskCount() <= 0) return;
  _hotUpdateRun->overallProgress(static_cast<float>(e.CurrentDownloadTaskIndex()) /
                                 static_cast<float>(e.DownloadTaskCount()) * 100.0f);
}

void HotUpdateManager::OnHotUpdateCompleted(const DownloadTasksCompletedEventArgs& e) {
  const std::unique_ptr<HotUpdateRun> run = std::move(_hotUpdateRun);
  if (!run) return;
  // The map about to be installed names the bundle files the bundle manager opens.
  if (!HotUpdateCheck::RemoteMapIsValid(GameConfig::RemoteAssetBundleMap())) {
    Call(run->failure);
    return;
  }
  if (run->failed > 0 || !e.FailedInfos().empty()) {
    RecordPartialUpdate(run->arrived);
    return;
  }
  LogCorvid::LogVersion("所有热更资源获取完成！，用时：" + e.TimeSpan().ToString());
  RecordCompletedUpdate(run->requested);
  Call(run->completed);
}

}  // namespace CorvidFramework::Core
