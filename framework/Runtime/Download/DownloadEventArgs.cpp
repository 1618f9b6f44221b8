/*
 * Fills and empties the pooled records that carry download events. For each type, Create takes a
 * record from ReferencePool and sets its fields, Release gives it back, and Clear returns the
 * fields to their defaults so that nothing from one event shows in the next. The infos are copied
 * in, so a record doesn't depend on the caller's objects. A pointer must not be used after
 * Release, since the pool may hand the same record to another Create.
 */
#include "framework/Runtime/Download/DownloadEventArgs.hpp"

#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

namespace CorvidFramework::Core {

namespace {
// Empties an info but keeps its texts' room, so that records reused every frame allocate
// nothing once warmed up.
void ClearInfo(DownloadInfo& info) {
  // Assigning a fresh DownloadInfo could give up the strings' buffers, so the fields are reset one
  // by one.
  info.DownloadId = 0;
  info.DownloadUrl.clear();
  info.DownloadPath.clear();
  info.DownloadedLength = 0;
  info.DownloadProgress = 0;
  info.DownloadTimeSpan = alder::TimeSpan::Zero;
}
}  // namespace

// The type is written Core::DownloadInfo because inside the class the plain name finds the
// accessor DownloadInfo().
DownloadStartEventArgs* DownloadStartEventArgs::Create(const Core::DownloadInfo& info,
                                                       int currentDownloadTaskIndex,
                                                       int downloadTaskCount) {
  auto* eventArgs = ReferencePool::Acquire<DownloadStartEventArgs>();
  eventArgs->downloadInfo = info;
  eventArgs->currentDownloadTaskIndex = currentDownloadTaskIndex;
  eventArgs->downloadTaskCount = downloadTaskCount;
  return eventArgs;
}

void DownloadStartEventArgs::Release(DownloadStartEventArgs* eventArgs) {
  ReferencePool::Release(eventArgs);
}

// A field added to the record has to be set in Create and reset here, or a reused record could
// carry its old value.
void DownloadStartEventArgs::Clear() {
  ClearInfo(downloadInfo);
  currentDownloadTaskIndex = 0;
  downloadTaskCount = 0;
}

// The elapsed time is measured by the caller; info carries its own DownloadTimeSpan, and the two
// are stored without being compared.
DownloadSuccessEventArgs* DownloadSuccessEventArgs::Create(const Core::DownloadInfo& info,
                                                           int currentDownloadTaskIndex,
                                                           int downloadTaskCount,
                                                           alder::TimeSpan timeSpan) {
  auto* eventArgs = ReferencePool::Acquire<DownloadSuccessEventArgs>();
  eventArgs->downloadInfo = info;
  eventArgs->currentDownloadTaskIndex = currentDownloadTaskIndex;
  eventArgs->downloadTaskCount = downloadTaskCount;
  eventArgs->timeSpan = timeSpan;
  return eventArgs;
}

void DownloadSuccessEventArgs::Release(DownloadSuccessEventArgs* eventArgs) {
  ReferencePool::Release(eventArgs);
}

void DownloadSuccessEventArgs::Clear() {
  ClearInfo(downloadInfo);
  currentDownloadTaskIndex = 0;
  downloadTaskCount = 0;
  timeSpan = alder::TimeSpan::Zero;
}

DownloadFailureEventArgs* DownloadFailureEventArgs::Create(const Core::DownloadInfo& info,
                                                           int currentDownloadTaskIndex,
                                                           int downloadTaskCount,
                                                           const std::string& errorMessage,
                                                           alder::TimeSpan timeSpan) {
  auto* eventArgs = ReferencePool::Acquire<DownloadFailureEventArgs>();
  eventArgs->downloadInfo = info;
  eventArgs->errorMessage = errorMessage;
  eventArgs->currentDownloadTaskIndex = currentDownloadTaskIndex;
  eventArgs->downloadTaskCount = downloadTaskCount;
  eventArgs->timeSpan = timeSpan;
  return eventArgs;
}

void DownloadFailureEventArgs::Release(DownloadFailureEventArgs* eventArgs) {
  ReferencePool::Release(eventArgs);
}

void DownloadFailureEventArgs::Clear() {
  ClearInfo(downloadInfo);
  // Cleared like the info's texts, so the buffer stays for the next failure message.
  errorMessage.clear();
  currentDownloadTaskIndex = 0;
  downloadTaskCount = 0;
  timeSpan = alder::TimeSpan::Zero;
}

// The index and the count are neighbouring ints, so swapped arguments would still compile: the
// third of five files is 3, then 5.
DonwloadUpdateEventArgs* DonwloadUpdateEventArgs::Create(const Core::DownloadInfo& info,
                                                         int currentDownloadTaskIndex,
                                                         int downloadTaskCount,
                                                         alder::TimeSpan timeSpan) {
  auto* eventArgs = ReferencePool::Acquire<DonwloadUpdateEventArgs>();
  eventArgs->downloadInfo = info;
  eventArgs->currentDownloadTaskIndex = currentDownloadTaskIndex;
  eventArgs->downloadTaskCount = downloadTaskCount;
  eventArgs->timeSpan = timeSpan;
  return eventArgs;
}

void DonwloadUpdateEventArgs::Release(DonwloadUpdateEventArgs* eventArgs) {
  ReferencePool::Release(eventArgs);
}

void DonwloadUpdateEventArgs::Clear() {
  ClearInfo(downloadInfo);
  currentDownloadTaskIndex = 0;
  downloadTaskCount = 0;
  timeSpan = alder::TimeSpan::Zero;
}

DownloadTasksCompletedEventArgs* DownloadTasksCompletedEventArgs::Create(
    const std::vector<Core::DownloadInfo>& successedInfos,
    const std::vector<Core::DownloadInfo>& failedInfos, alder::TimeSpan timeSpan,
    int downloadTaskCount) {
  auto* eventArgs = ReferencePool::Acquire<DownloadTasksCompletedEventArgs>();
  // Both lists are copied whole, with their strings, so the caller may empty its own lists
  // afterwards.
  eventArgs->successedInfos = successedInfos;
  eventArgs->failedInfos = failedInfos;
  eventArgs->timeSpan = timeSpan;
  // The count is taken as given, not worked out from the sizes of the lists.
  eventArgs->downloadTaskCount = downloadTaskCount;
  return eventArgs;
}

void DownloadTasksCompletedEventArgs::Release(DownloadTasksCompletedEventArgs* eventArgs) {
  ReferencePool::Release(eventArgs);
}

void DownloadTasksCompletedEventArgs::Clear() {
  // Clearing a vector keeps its array but destroys the infos, so unlike ClearInfo this frees their
  // strings' buffers.
  successedInfos.clear();
  failedInfos.clear();
  timeSpan = alder::TimeSpan::Zero;
  downloadTaskCount = 0;
}

}  // namespace CorvidFramework::Core
