/*
 * Fills, launches and cancels the queue, while the transfers themselves run in the coroutine that
 * LaunchDownload starts. Each added task is held twice, by id in a map and in order in the pending
 * list, with a running count that feeds the task indices in the events. Cancelling empties this
 * state at once but leaves the coroutine to notice the changed runSerial at its next step.
 */
#include "framework/Runtime/Download/Downloader.hpp"

#include <algorithm>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Core {

namespace {
// Shared by every queue of the process, so that ids never repeat across queues.
std::int64_t nextDownloadId = 0;
int downloadTimeout = 0;
}  // namespace

Downloader::Downloader() : alive(std::make_shared<bool>(true)) {}

// The routine holds its own copy of the flag, so it can still read it once the queue is gone.
Downloader::~Downloader() {
  *alive = false;
  if (request) request.Dispose();
}

int Downloader::DownloadTimeout() const noexcept { return downloadTimeout; }
// Read as each file's request is set up, so a new value applies from the next file on.
void Downloader::set_DownloadTimeout(int seconds) noexcept { downloadTimeout = seconds; }

std::int64_t Downloader::AddDownload(const std::string& downloadUri,
                                     const std::string& downloadPath,
                                     std::int64_t downloadByteOffset, bool downloadAppend) {
  ALDER_ASSERT_MAIN_THREAD();
  if (downloadUri.empty()) throw alder::ArgumentNullException("downloadUri", "URI is invalid !");
  if (downloadPath.empty())
    throw alder::ArgumentNullException("downloadPath", "DownloadPath is invalid !");
  const std::int64_t id = nextDownloadId++;
  DownloadTask task{id, downloadUri, downloadPath, downloadByteOffset, downloadAppend};
  downloadTaskMap.emplace(id, task);
  pendingTasks.push_back(std::move(task));
  ++downloadTaskCount;
  return id;
}

bool Downloader::RemoveDownload(std::int64_t downloadId) {
  const auto found = downloadTaskMap.find(downloadId);
  if (found == downloadTaskMap.end()) return false;
  // Moved out before the erase, because the search through the pending list still needs the task
  // to compare with.
  const DownloadTask task = std::move(found->second);
  downloadTaskMap.erase(found);
  // The task in flight is no longer pending: its transfer goes on.
  const auto pending = std::find(pendingTasks.begin(), pendingTasks.end(), task);
  if (pending != pendingTasks.end()) pendingTasks.erase(pending);
  --downloadTaskCount;
  return true;
}

void Downloader::RemoveDownloads(std::span<const std::int64_t> downloadIds) {
  for (const std::int64_t id : downloadIds) RemoveDownload(id);
}

void Downloader::LaunchDownload() {
  ALDER_ASSERT_MAIN_THREAD();
  if (downloading) return;
  canDownload = true;
  if (pendingTasks.empty()) {
    canDownload = false;
    return;
  }
  // Set before the running check, so a relaunch that has to wait also gets its own start time.
  startTime = alder::DateTime::Now();
  if (routine.IsRunning()) {
    // A cancelled run has not wound down yet; the routine starts this run once it has.
    relaunchRequested = true;
    downloading = true;
    return;
  }
  routine = Util::Alder::StartCoroutine(DownloadRoutine(alive));
}

void Downloader::CancelDownload() {
  if (downloading) {
    if (request) request.Abort();
  } else if (request) {
    request.Dispose();
  }
  pendingTasks.clear();
  downloadTaskMap.clear();
  successedInfos.clear();
  failedInfos.clear();
  downloadTaskCount = 0;
  canDownload = false;
  downloading = false;
  relaunchRequested = false;
  // A run that began with serial 4 now finds 5 and ends as cancelled, even if a relaunch has set
  // canDownload again.
  ++runSerial;
}

void Downloader::Release() {
  onDownloadStart.Clear();
  onDownloadSuccess.Clear();
  onDownloadFailure.Clear();
  onDownloadOverallProgress.Clear();
  onAllDownloadTaskCompleted.Clear();
  downloadTaskCount = 0;
}

}  // namespace CorvidFramework::Core
