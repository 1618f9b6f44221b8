#pragma once
// The five pooled records a download queue announces. Each comes from ReferencePool through its
// static Create and goes back through its static Release right after the listeners have run:
// a listener reads the record during the call and copies what it wants to keep.
#include <vector>

#include "engine/core/base/timespan.hpp"
#include "framework/Runtime/Download/DownloadInfo.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"

namespace CorvidFramework::Core {

// A file's request is about to be sent.
class DownloadStartEventArgs final : public IReference {
 public:
  const Core::DownloadInfo& DownloadInfo() const noexcept { return downloadInfo; }
  // 1 for the first file of a run, DownloadTaskCount for the last.
  int CurrentDownloadTaskIndex() const noexcept { return currentDownloadTaskIndex; }
  int DownloadTaskCount() const noexcept { return downloadTaskCount; }

  static DownloadStartEventArgs* Create(const Core::DownloadInfo& info,
                                        int currentDownloadTaskIndex, int downloadTaskCount);
  static void Release(DownloadStartEventArgs* eventArgs);
  void Clear() override;

 private:
  Core::DownloadInfo downloadInfo;
  int currentDownloadTaskIndex = 0;
  int downloadTaskCount = 0;
};

// A file finished.
class DownloadSuccessEventArgs final : public IReference {
 public:
  const Core::DownloadInfo& DownloadInfo() const noexcept { return downloadInfo; }
  int CurrentDownloadTaskIndex() const noexcept { return currentDownloadTaskIndex; }
  int DownloadTaskCount() const noexcept { return downloadTaskCount; }
  // Time since the file's request was made.
  alder::TimeSpan TimeSpan() const noexcept { return timeSpan; }

  static DownloadSuccessEventArgs* Create(const Core::DownloadInfo& info,
                                          int currentDownloadTaskIndex, int downloadTaskCount,
                                          alder::TimeSpan timeSpan);
  static void Release(DownloadSuccessEventArgs* eventArgs);
  void Clear() override;

 private:
  Core::DownloadInfo downloadInfo;
  int currentDownloadTaskIndex = 0;
  int downloadTaskCount = 0;
  alder::TimeSpan timeSpan;
};

// A file failed or was cancelled.
class DownloadFailureEventArgs final : public IReference {
 public:
  const Core::DownloadInfo& DownloadInfo() const noexcept { return downloadInfo; }
  const std::string& ErrorMessage() const noexcept { return errorMessage; }
  int CurrentDownloadTaskIndex() const noexcept { return currentDownloadTaskIndex; }
  int DownloadTaskCount() const noexcept { return downloadTaskCount; }
  alder::TimeSpan TimeSpan() const noexcept { return timeSpan; }

  // Note the order: the error text comes after the index and count.
  static DownloadFailureEventArgs* Create(const Core::DownloadInfo& info,
                                          int currentDownloadTaskIndex, int downloadTaskCount,
                                          const std::string& errorMessage,
                                          alder::TimeSpan timeSpan);
  static void Release(DownloadFailureEventArgs* eventArgs);
  void Clear() override;

 private:
  Core::DownloadInfo downloadInfo;
  std::string errorMessage;
  int currentDownloadTaskIndex = 0;
  int downloadTaskCount = 0;
  alder::TimeSpan timeSpan;
};

// Overall progress of a run: sent every frame a file is in flight and once when it ends.
class DonwloadUpdateEventArgs final : public IReference {
 public:
  const Core::DownloadInfo& DownloadInfo() const noexcept { return downloadInfo; }
  int CurrentDownloadTaskIndex() const noexcept { return currentDownloadTaskIndex; }
  int DownloadTaskCount() const noexcept { return downloadTaskCount; }
  // Time since the run was launched.
  alder::TimeSpan TimeSpan() const noexcept { return timeSpan; }

  static DonwloadUpdateEventArgs* Create(const Core::DownloadInfo& info,
                                         int currentDownloadTaskIndex, int downloadTaskCount,
                                         alder::TimeSpan timeSpan);
  static void Release(DonwloadUpdateEventArgs* eventArgs);
  void Clear() override;

 private:
  Core::DownloadInfo downloadInfo;
  int currentDownloadTaskIndex = 0;
  int downloadTaskCount = 0;
  alder::TimeSpan timeSpan;
};

// The queue ran empty. The infos are in the order in which the transfers ended.
class DownloadTasksCompletedEventArgs final : public IReference {
 public:
  const std::vector<Core::DownloadInfo>& SuccessedInfos() const noexcept { return successedInfos; }
  const std::vector<Core::DownloadInfo>& FailedInfos() const noexcept { return failedInfos; }
  // Time from the launch to the end of the run.
  alder::TimeSpan TimeSpan() const noexcept { return timeSpan; }
  int DownloadTaskCount() const noexcept { return downloadTaskCount; }

  static DownloadTasksCompletedEventArgs* Create(
      const std::vector<Core::DownloadInfo>& successedInfos,
      const std::vector<Core::DownloadInfo>& failedInfos, alder::TimeSpan timeSpan,
      int downloadTaskCount);
  static void Release(DownloadTasksCompletedEventArgs* eventArgs);
  void Clear() override;

 private:
  std::vector<Core::DownloadInfo> successedInfos;
  std::vector<Core::DownloadInfo> failedInfos;
  alder::TimeSpan timeSpan;
  int downloadTaskCount = 0;
};

}  // namespace CorvidFramework::Core
