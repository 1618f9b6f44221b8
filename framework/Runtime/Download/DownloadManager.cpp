/*
 * Keeps the downloaders under unique names and answers file size queries through two replaceable
 * helpers. OnInit installs the default helpers, so it has to run, or both setters be called,
 * before a size is asked for. A query for a whole URL first lets the URL helper list the files,
 * then passes the list to the requester. OnTermination cancels the registered downloaders before
 * it calls Destroy.
 */
#include "framework/Runtime/Download/DownloadManager.hpp"

#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Download/DefaultDownloadRequester.hpp"
#include "framework/Runtime/Download/DefaultDownloadUrlHelper.hpp"
#include "framework/Runtime/Download/DownloadDataProxy.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

ALDER_TYPE(CorvidFramework::Core::DownloadManager, void, "CorvidFramework.Core.DownloadManager",
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

DownloadManager::DownloadManager() = default;
DownloadManager::~DownloadManager() = default;

void DownloadManager::OnInit(const std::any&) {
  SetUrlHelper(std::make_unique<DefaultDownloadUrlHelper>());
  SetRequesterHelper(std::make_unique<DefaultDownloadRequester>());
}

IDownloader* DownloadManager::CreateDownloader(const std::string& downloaderName,
                                               std::unique_ptr<IDownloader> downloader) {
  ALDER_ASSERT_MAIN_THREAD();
  // Checked before anything is moved: on a duplicate name the existing downloader stays, and the
  // new one is destroyed with the parameter.
  if (downloaderDict.contains(downloaderName)) {
    LogCorvid::LogError("已存在同名的下载器！");
    return nullptr;
  }
  // Taken before the move, which leaves the parameter null; the dictionary owns the object and the
  // caller only borrows it.
  IDownloader* registered = downloader.get();
  downloaderDict.emplace(downloaderName, std::move(downloader));
  return registered;
}

void DownloadManager::SetUrlHelper(std::unique_ptr<IDownloadUrlHelper> helper) {
  // The previous helper, if there is one, is destroyed here.
  downloadUrlHelper = std::move(helper);
}

void DownloadManager::SetRequesterHelper(std::unique_ptr<IDownloadRequester> helper) {
  downloadRequester = std::move(helper);
}

void DownloadManager::GetUriFileSizeAsync(const std::string& downloadUri,
                                          IDownloadRequester::SizeCallback callback) {
  if (downloadUri.empty()) throw alder::ArgumentNullException("downloadUri", "URI is invalid !");
  if (!callback) throw alder::ArgumentNullException("callback", "Callback is invalid !");
  downloadRequester->GetUriFileSizeAsync(downloadUri, std::move(callback));
}

void DownloadManager::GetUrlFilesSizeAsync(const std::string& downloadUrl,
                                           IDownloadRequester::SizeCallback callback) {
  if (downloadUrl.empty()) throw alder::ArgumentNullException("downloadUrl", "URL is invalid !");
  // The listing is finished within this call, before the requester starts; when it is empty,
  // DefaultDownloadRequester reports 0.
  downloadRequester->GetUriFilesSizeAsync(downloadUrlHelper->ParseUrlToAbsoluteUris(downloadUrl),
                                          std::move(callback));
}

bool DownloadManager::DeleteFileOnAbort() const noexcept {
  return DownloadDataProxy::DeleteFileOnAbort();
}
void DownloadManager::set_DeleteFileOnAbort(bool value) noexcept {
  DownloadDataProxy::set_DeleteFileOnAbort(value);
}

void DownloadManager::OnTermination() {
  for (auto& [name, downloader] : downloaderDict) downloader->CancelDownload();
  Destroy();
}

}  // namespace CorvidFramework::Core
