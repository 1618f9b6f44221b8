// The queue routine and the routine of one file.
#include <string>
#include <utility>

#include "framework/Runtime/Download/DownloadDataProxy.hpp"
#include "framework/Runtime/Download/DownloadTransferCheck.hpp"
#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/Extensions/Collections/ListExts.hpp"

namespace CorvidFramework::Core {

// Runs a launched queue from its first pending task to the completion event. The outer routine
// takes one task at a time and yields to the file routine, which sends the request, reports
// progress once per step and judges the result; CompleteRun then closes the run. Both routines
// carry the serial of their run and compare it with the member to detect a cancel. Since a
// listener or a pause between steps may end the queue, isAlive must be checked after every yield
// and event before a member is touched again.
alder::Routine Downloader::DownloadRoutine(std::shared_ptr<bool> isAlive) {
  for (;;) {
    downloading = true;
    const std::uint64_t serial = runSerial;
    // Copied because a relaunch overwrites startTime while this run is still winding down.
    const alder::DateTime runStart = startTime;
    // After a cancel the pending list holds only tasks of the next run.
    while (!pendingTasks.empty() && serial == runSerial) {
      DownloadTask task = ListExts::RemoveFirst(pendingTasks);
      // The position counts from 1: with three tasks added, taking the first leaves two pending,
      // and 3 - 2 gives 1.
      currentDownloadTaskIndex = downloadTaskCount - static_cast<int>(pendingTasks.size());
      const std::int64_t id = task.DownloadId;
      co_yield DownloadFileRoutine(std::move(task), serial, runStart, isAlive);
      if (!*isAlive) co_return;
      if (serial == runSerial) downloadTaskMap.erase(id);
    }
    const bool cancelled = serial != runSerial;
    CompleteRun(cancelled, runStart, isAlive);
    if (!*isAlive) co_return;
    if (!cancelled) {
      // Still true while the completion listeners run, so a LaunchDownload call from one of them
      // returns at once.
      downloading = false;
      co_return;
    }
    // A cancelled run: Downloading is already false unless a launch came in meanwhile.
    if (!relaunchRequested) co_return;
    // The next pass picks up the new serial and start time, and with them the tasks added since
    // the cancel.
    relaunchRequested = false;
  }
}

alder::Routine Downloader::DownloadFileRoutine(DownloadTask task, std::uint64_t serial,
                                               alder::DateTime runStart,
                                               std::shared_ptr<bool> isAlive) {
  const alder::DateTime fileStart = alder::DateTime::Now();
  // Measured before the transfer can append anything, as CheckTransfer compares against it: a file
  // of 1000 bytes that receives 500 more must hold 1500.
  const std::uint64_t lengthBefore =
      task.DownloadAppend ? detail::DownloadFileLength(task.DownloadPath) : 0;
  alder::WebRequest fileRequest =
      alder::WebRequest::GetFile(task.DownloadUrl, task.DownloadPath, task.DownloadAppend,
                                 DownloadDataProxy::DeleteFileOnAbort());
  fileRequest.SetRequestHeader("Range", "bytes=" + std::to_string(task.DownloadByteOffset) + "-");
  // Shared through the member so that CancelDownload and the destructor can reach the transfer in
  // flight.
  request = fileRequest;
  fileRequest.set_timeout(DownloadTimeout());
  fileRequest.set_redirectLimit(DownloadDataProxy::RedirectLimit());

  // One info for the whole file, updated in place: the progress of every frame copies nothing new.
  DownloadInfo info(task.DownloadId, task.DownloadUrl, task.DownloadPath, 0, 0,
                    alder::DateTime::Now() - fileStart);
  auto* startArgs =
      DownloadStartEventArgs::Create(info, currentDownloadTaskIndex, downloadTaskCount);
  onDownloadStart.Invoke(*startArgs);
  DownloadStartEventArgs::Release(startArgs);
  if (!*isAlive) co_return;

  fileRequest.SendWebRequest();
  // The serial is compared as well as canDownload, because a relaunch after a cancel sets
  // canDownload back to true before this loop runs again.
  while (!fileRequest.isDone() && canDownload && serial == runSerial) {
    info.DownloadedLength = fileRequest.downloadedBytes();
    info.DownloadProgress = fileRequest.downloadProgress();
    info.DownloadTimeSpan = alder::DateTime::Now() - fileStart;
    SendOverallProgress(info, downloadTaskCount, runStart);
    co_yield nullptr;
    if (!*isAlive) co_return;
  }

  const bool cancelled = !canDownload || serial != runSerial;
  // Tasks added since a cancel count for the next run, not for this one.
  const int taskCount = serial == runSerial ? downloadTaskCount : 0;
  // A cancelled transfer skips CheckTransfer, so its file is neither measured nor repaired and the
  // outcome is a failure whatever arrived.
  const detail::TransferOutcome outcome =
      cancelled ? detail::TransferOutcome{false, fileRequest.downloadedBytes(), fileRequest.error()}
                : detail::CheckTransfer(fileRequest, task, lengthBefore);
  const alder::TimeSpan fileTime = alder::DateTime::Now() - fileStart;
  info.DownloadedLength = outcome.downloadedLength;
  info.DownloadTimeSpan = fileTime;
  if (!outcome.success) {
    info.DownloadProgress = fileRequest.downloadProgress();
    auto* failureArgs = DownloadFailureEventArgs::Create(info, currentDownloadTaskIndex, taskCount,
                                                         outcome.errorMessage, fileTime);
    onDownloadFailure.Invoke(*failureArgs);
    DownloadFailureEventArgs::Release(failureArgs);
    if (!*isAlive) co_return;
    // Added after the listeners have run, so when a cancel has emptied the lists, the completion
    // event still names this file as failed.
    failedInfos.push_back(info);
    SendOverallProgress(info, taskCount, runStart);
  } else {
    // Set outright, since a file that was already complete (416) succeeds with a downloaded length
    // of 0.
    info.DownloadProgress = 1.0f;
    auto* successArgs =
        DownloadSuccessEventArgs::Create(info, currentDownloadTaskIndex, taskCount, fileTime);
    onDownloadSuccess.Invoke(*successArgs);
    DownloadSuccessEventArgs::Release(successArgs);
    if (!*isAlive) co_return;
    successedInfos.push_back(info);
    SendOverallProgress(info, taskCount, runStart);
  }
  if (!*isAlive) co_return;
  // The member is reset only while it still refers to this file's request; the local handle is
  // disposed either way.
  if (request == fileRequest) request = alder::WebRequest();
  fileRequest.Dispose();
}

// The info describes the current file alone, while the index, the count and the time since
// runStart place it within the whole run.
void Downloader::SendOverallProgress(const DownloadInfo& info, int taskCount,
                                     alder::DateTime runStart) {
  auto* updateArgs = DonwloadUpdateEventArgs::Create(info, currentDownloadTaskIndex, taskCount,
                                                     alder::DateTime::Now() - runStart);
  onDownloadOverallProgress.Invoke(*updateArgs);
  DonwloadUpdateEventArgs::Release(updateArgs);
}

void Downloader::CompleteRun(bool cancelled, alder::DateTime runStart,
                             const std::shared_ptr<bool>& isAlive) {
  // A relaunch made while a cancelled run wound down has set the flag for its own run.
  if (!cancelled) canDownload = false;
  endTime = alder::DateTime::Now();
  // The event is built from the result lists, so they are cleared only after the listeners have
  // returned and the queue is known to be alive.
  auto* completedArgs = DownloadTasksCompletedEventArgs::Create(
      successedInfos, failedInfos, endTime - runStart, cancelled ? 0 : downloadTaskCount);
  onAllDownloadTaskCompleted.Invoke(*completedArgs);
  DownloadTasksCompletedEventArgs::Release(completedArgs);
  if (!*isAlive) return;
  successedInfos.clear();
  failedInfos.clear();
  // The tasks pending after a cancel belong to the next run.
  if (cancelled) return;
  pendingTasks.clear();
  downloadTaskMap.clear();
  downloadTaskCount = 0;
}

}  // namespace CorvidFramework::Core
