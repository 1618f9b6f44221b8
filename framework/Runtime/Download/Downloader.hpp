#pragma once
// The download queue. One frame routine on the shared task host (Util::Alder) runs a launched
// queue: it takes the pending tasks in order, one transfer at a time, and ends with the
// completion event, after which the queue is empty and can be filled and launched again.
//
// A file counts as downloaded only when its transfer completed with a 2xx answer and every byte
// of the body is in the target file. A resumed file (offset > 0, appending) takes a 206 answer
// only when its Content-Range starts at the offset; a server that ignores Range (200) has its
// whole body written from the start of the file instead of after the old bytes; a 416 answer
// "bytes */<offset>" means the file was already complete and counts as a success with nothing
// written.
//
// Cancelling empties the queue at once; the transfer in flight is aborted and reported as
// failed at the routine's next step, followed by a completion event with task count 0. A launch
// made before that step waits for it: the new run starts in the same routine right after, so a
// queue never runs two routines. See docs/downloads.md.
//
// Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/routine/routine.hpp"
#include "engine/web/web_request.hpp"
#include "framework/Runtime/Download/DownloadTask.hpp"
#include "framework/Runtime/Download/IDownloader.hpp"

namespace CorvidFramework::Core {

class Downloader final : public IDownloader {
 public:
  Downloader();
  ~Downloader() override;
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  alder::Event<const DownloadStartEventArgs&>& OnDownloadStart() override {
    return onDownloadStart;
  }
  alder::Event<const DownloadSuccessEventArgs&>& OnDownloadSuccess() override {
    return onDownloadSuccess;
  }
  alder::Event<const DownloadFailureEventArgs&>& OnDownloadFailure() override {
    return onDownloadFailure;
  }
  alder::Event<const DonwloadUpdateEventArgs&>& OnDownloadOverallProgress() override {
    return onDownloadOverallProgress;
  }
  alder::Event<const DownloadTasksCompletedEventArgs&>& OnAllDownloadTaskCompleted() override {
    return onAllDownloadTaskCompleted;
  }

  bool Downloading() const override { return downloading; }
  int DownloadingCount() const override { return static_cast<int>(pendingTasks.size()); }

  std::int64_t AddDownload(const std::string& downloadUri, const std::string& downloadPath,
                           std::int64_t downloadByteOffset, bool downloadAppend) override;
  bool RemoveDownload(std::int64_t downloadId) override;
  void RemoveDownloads(std::span<const std::int64_t> downloadIds);
  void RemoveAllDownload() override { CancelDownload(); }
  void LaunchDownload() override;
  void CancelDownload() override;
  void Release() override;

  // Request time-out in whole seconds, 0 for none. One value for every queue of the process.
  int DownloadTimeout() const noexcept;
  void set_DownloadTimeout(int seconds) noexcept;

 private:
  alder::Routine DownloadRoutine(std::shared_ptr<bool> alive);
  alder::Routine DownloadFileRoutine(DownloadTask task, std::uint64_t runSerial,
                                     alder::DateTime runStart, std::shared_ptr<bool> alive);
  // The completion step; `isAlive` is the routine's flag, since listeners may end the queue.
  void CompleteRun(bool cancelled, alder::DateTime runStart, const std::shared_ptr<bool>& isAlive);
  void SendOverallProgress(const DownloadInfo& info, int taskCount, alder::DateTime runStart);

  alder::Event<const DownloadStartEventArgs&> onDownloadStart;
  alder::Event<const DownloadSuccessEventArgs&> onDownloadSuccess;
  alder::Event<const DownloadFailureEventArgs&> onDownloadFailure;
  alder::Event<const DonwloadUpdateEventArgs&> onDownloadOverallProgress;
  alder::Event<const DownloadTasksCompletedEventArgs&> onAllDownloadTaskCompleted;

  bool downloading = false;
  std::deque<DownloadTask> pendingTasks;
  // Every task pending or in flight, by id.
  std::unordered_map<std::int64_t, DownloadTask> downloadTaskMap;
  std::vector<DownloadInfo> successedInfos;
  std::vector<DownloadInfo> failedInfos;
  alder::DateTime startTime;
  alder::DateTime endTime;
  alder::WebRequest request;
  int currentDownloadTaskIndex = 0;
  int downloadTaskCount = 0;
  bool canDownload = false;

  // The routine, while it runs (also while a cancelled run winds down).
  alder::Coroutine routine;
  // Grows with every cancel: a routine whose run serial is behind has been cancelled.
  std::uint64_t runSerial = 0;
  // A launch made while a cancelled run was still winding down.
  bool relaunchRequested = false;
  // Turned false by the destructor, so that a routine outliving its queue ends without touching it.
  std::shared_ptr<bool> alive;
};

}  // namespace CorvidFramework::Core
