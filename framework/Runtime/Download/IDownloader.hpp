#pragma once
// A download queue: files downloaded one after another, each announced by start, progress and
// success or failure events, and the whole run by a completion event.
//
//   queue->OnDownloadSuccess() += alder::Action<const DownloadSuccessEventArgs&>(this,
//   &Updater::OnFile); queue->AddDownload(url, path, 0, false); queue->LaunchDownload();
//
// Events are `alder::Event`s: `+=` adds a listener, `-=` removes it. Listeners run inside the
// queue's frame step on the main thread and must not keep the record they are given.
#include <cstdint>
#include <string>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Download/DownloadEventArgs.hpp"

namespace CorvidFramework::Core {

class IDownloader {
 public:
  virtual ~IDownloader() = default;

  virtual alder::Event<const DownloadStartEventArgs&>& OnDownloadStart() = 0;
  virtual alder::Event<const DownloadSuccessEventArgs&>& OnDownloadSuccess() = 0;
  virtual alder::Event<const DownloadFailureEventArgs&>& OnDownloadFailure() = 0;
  virtual alder::Event<const DonwloadUpdateEventArgs&>& OnDownloadOverallProgress() = 0;
  virtual alder::Event<const DownloadTasksCompletedEventArgs&>& OnAllDownloadTaskCompleted() = 0;

  virtual bool Downloading() const = 0;
  // Tasks still waiting; the one in flight is not counted.
  virtual int DownloadingCount() const = 0;

  // ArgumentNullException "URI is invalid !" / "DownloadPath is invalid !" for an empty URI or
  // path. Ids are unique across every queue of the process, the first being 0.
  virtual std::int64_t AddDownload(const std::string& downloadUri, const std::string& downloadPath,
                                   std::int64_t downloadByteOffset, bool downloadAppend) = 0;
  virtual bool RemoveDownload(std::int64_t downloadId) = 0;
  // The same as CancelDownload.
  virtual void RemoveAllDownload() = 0;
  virtual void LaunchDownload() = 0;
  virtual void CancelDownload() = 0;
  // Removes every listener and zeroes the task count; queued tasks stay.
  virtual void Release() = 0;
};

}  // namespace CorvidFramework::Core
