// Downloading sub-package archives and installing them.
#include <algorithm>
#include <exception>

#include "engine/core/threads/worker_pool.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Download/DownloadEventArgs.hpp"
#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdatePaths.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRuns.hpp"
#include "framework/Runtime/HotUpdateManager/PackageExtraction.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Core {

using namespace FileToolsIo;

namespace {

void Call(const alder::Action<>& action) {
  if (action) action();
}

PackageLimits CurrentLimits() {
  return {HotUpdateManager::PackageEntryLimit, HotUpdateManager::PackageSizeLimit};
}

// The archive's name without extension and without "Package_" leaves SubPackage.
void MarkInstalled(const std::string& archive) {
  // "P/Package_Level2.zip" has the stem "Package_Level2", which the loop below reduces to
  // "Level2", the form used in SubPackage.
  std::string name = ToText(ToPath(archive).stem());
  const std::string& split = HotUpdateManager::PackageSplit;
  for (std::size_t at = name.find(split); at != std::string::npos; at = name.find(split, at))
    name.erase(at, split.size());
  GameVersion& local = GameConfig::LocalGameVersion();
  if (local.SubPackage) {
    std::vector<std::string>& pending = *local.SubPackage;
    // Going backwards, an erase shifts only entries already visited, so none is skipped and
    // duplicates of the name all go. The test on i-- ends the loop at 0 without the unsigned index
    // wrapping inside the body.
    for (std::size_t i = pending.size(); i-- > 0;)
      if (pending[i] == name) pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Saved after each archive, so those already installed stay recorded if the process ends before
  // the rest are done.
  HotUpdateRecords::SaveLocalVersion();
}

void ReportNotInstalled(const std::string& archive, const alder::Action<>& failure) {
  LogCorvid::LogError("分包解压失败：" + archive);
  Call(failure);
}

alder::Routine InstallOnWorkers(std::vector<std::string> archives, alder::Action<> completed,
                                alder::Action<> failure) {
  bool allInstalled = true;
  const std::string destination = HotUpdateRecords::PersistentFolder();
  // Folder and caps are read once, before any worker starts, so a change to the static limits
  // during a batch affects only later batches.
  const PackageLimits limits = CurrentLimits();
  for (const std::string& archive : archives) {
    // The lambda captures by value, so the worker holds its own copies and shares none of this
    // routine's variables.
    alder::Task<bool> task = alder::WorkerPool::Shared().Run([archive, destination, limits] {
      return PackageExtraction::Install(archive, destination, limits);
    });
    // The next archive is not started until this one has ended and its bookkeeping is done, so
    // installs within a batch do not overlap and the record is not touched from the worker.
    co_yield task;
    bool installed = false;
    try {
      // An exception out of Result() counts as one archive not installed, and the loop goes on
      // with the next. That branch has already logged and called failure, so it continues past
      // ReportNotInstalled to keep it at one call per archive.
      installed = task.Result();
    } catch (const std::exception& error) {
      LogCorvid::LogError("分包解压失败：" + archive + " ，错误：" + error.what());
      Call(failure);
      allInstalled = false;
      continue;
    }
    if (installed) {
      MarkInstalled(archive);
    } else {
      ReportNotInstalled(archive, failure);
      allInstalled = false;
    }
  }
  // With an empty list the flag is still true, so completed is called.
  if (allInstalled) Call(completed);
}

}  // namespace

alder::Coroutine HotUpdateManager::UnZipPackagePaths(std::vector<std::string> downloadPaths,
                                                     alder::Action<> completed,
                                                     alder::Action<> failure) {
  return Util::Alder::StartCoroutine(
      InstallOnWorkers(std::move(downloadPaths), std::move(completed), std::move(failure)));
}

alder::Routine HotUpdateManager::UnZipPackagePathsCo(std::vector<std::string> downloadPaths,
                                                     alder::Action<> completed,
                                                     alder::Action<> failure) {
  bool allInstalled = true;
  const std::string destination = HotUpdateRecords::PersistentFolder();
  const PackageLimits limits = CurrentLimits();
  for (const std::string& archive : downloadPaths) {
    // A new flag for each archive, shared with the install routine so that it stays valid across
    // frames on both sides.
    auto installed = std::make_shared<bool>(false);
    co_yield PackageExtraction::InstallCoroutine(archive, destination, limits, installed);
    if (*installed) {
      MarkInstalled(archive);
    } else {
      ReportNotInstalled(archive, failure);
      allInstalled = false;
    }
  }
  if (allInstalled) Call(completed);
}

void HotUpdateManager::StartPackageUpdate(const std::vector<std::string>& subPackages,
                                          alder::Action<> completed, alder::Action<> failure,
                                          alder::Action<float> overallProgress) {
  // Having nothing to do counts as success: completed runs at once, before this method returns.
  if (!GameConfig::LocalGameVersion().EnablePackage || subPackages.empty()) {
    Call(completed);
    return;
  }
  // The queue's events are credited to whichever run is in this slot, so a second run must not
  // replace the first. The refused call gets one failure and leaves the current run untouched. The
  // slot is freed when the downloads end, before unpacking.
  if (_packageRun) {
    LogCorvid::LogError("分包更新正在进行中，请等待其结束");
    Call(failure);
    return;
  }
  Downloader* queue = EnsureQueue(_packageDownloader, "packageDownloader", false);
  if (!queue) {
    Call(failure);
    return;
  }
  auto run = std::make_unique<PackageRun>();
  run->completed = std::move(completed);
  run->failure = std::move(failure);
  run->overallProgress = std::move(overallProgress);
  const std::string address = GameConfig::LocalGameVersion().AssetRemoteAddress.value_or("");
  std::vector<std::pair<std::string, std::string>> downloads;  // URL, archive
  for (const std::string& name : subPackages) {
    // The name goes into both the URL and the local path: "Level2" becomes "/Package_Level2.zip"
    // under each. A refused name raises the failed count, so completed is withheld even if the
    // other archives arrive.
    if (!HotUpdatePaths::IsSafeName(name)) {
      LogCorvid::LogError("分包名称无效：" + name);
      ++run->failed;
      Call(run->failure);
      continue;
    }
    const std::string file = PackageSplit + name + ".zip";
    downloads.emplace_back(address + "/" + file, HotUpdateRecords::PersistentFolder() + "/" + file);
  }
  // All names were refused and failure has been called for each. The run was never stored, so the
  // module stays idle; a stored run with no downloads would have no event to clear it.
  if (downloads.empty()) return;

  // Stored before anything is queued, so that an event raised by the calls below already finds its
  // run.
  _packageRun = std::move(run);
  for (const auto& [url, archive] : downloads) {
    // A partly downloaded archive is continued where it stopped.
    const std::int64_t offset = IsFile(ToPath(archive)) ? FileTools::GetFileSize(archive) : 0;
    queue->AddDownload(url, archive, offset, true);
  }
  queue->LaunchDownload();
}

void HotUpdateManager::OnPackageStart(const DownloadStartEventArgs& e) {
  LogCorvid::LogVersion("开始获取分包资源...：" + e.DownloadInfo().DownloadUrl);
}

void HotUpdateManager::OnPackageSuccess(const DownloadSuccessEventArgs& e) {
  LogCorvid::LogVersion("获取分包资源完成！：" + e.DownloadInfo().DownloadUrl);
  // Archives are kept in order of arrival, which is also the order in which they are installed.
  if (_packageRun) _packageRun->archives.push_back(e.DownloadInfo().DownloadPath);
}

void HotUpdateManager::OnPackageFailure(const DownloadFailureEventArgs& e) {
  LogCorvid::LogError("获取分包资源失败。：" + e.DownloadInfo().DownloadUrl + "\n" +
                      e.ErrorMessage());
  if (!_packageRun) return;
  ++_packageRun->failed;
  Call(_packageRun->failure);
}

void HotUpdateManager::OnPackageProgress(const DonwloadUpdateEventArgs& e) {
  if (!_packageRun || !_packageRun->overallProgress || e.DownloadTaskCount() <= 0) return;
  // Progress is a percentage counted in tasks, not bytes: index 1 of 4 gives 25. The casts avoid
  // integer division, and the guard above rules out a count of 0.
  _packageRun->overallProgress(static_cast<float>(e.CurrentDownloadTaskIndex()) /
                               static_cast<float>(e.DownloadTaskCount()) * 100.0f);
}

void HotUpdateManager::OnPackageCompleted(const DownloadTasksCompletedEventArgs& e) {
  // Moving the run out empties the slot first, so a callback reached from here can start a new
  // run. Archives that arrived are installed even when others failed; in that case the completed
  // callback passed on is null.
  const std::unique_ptr<PackageRun> run = std::move(_packageRun);
  if (!run) return;
  LogCorvid::LogVersion("所有分包资源获取完成！，用时：" + e.TimeSpan().ToString());
  // `completed` only for a run in which every archive arrived and is installed.
  UnZipPackagePaths(run->archives,
                    run->failed == 0 && e.FailedInfos().empty() ? run->completed : nullptr,
                    run->failure);
}

}  // namespace CorvidFramework::Core
