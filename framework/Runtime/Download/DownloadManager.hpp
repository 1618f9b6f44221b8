#pragma once
// The download module: the named download queues of the process and the two strategies that
// answer size and listing questions.
//
//   auto* downloads = ModuleCenter::CreateModule<DownloadManager>();
//   Downloader* queue = downloads->CreateDownloader("HotUpdate", std::make_unique<Downloader>());
//   downloads->GetUriFileSizeAsync(url, alder::Action<std::int64_t>([](std::int64_t size) { ...
//   }));
//
// Queues are registered once per name and live as long as the module: a taken name logs
// "已存在同名的下载器！" and gives null (the queue handed in is dropped). Main thread only.
#include <any>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/Download/IDownloadRequester.hpp"
#include "framework/Runtime/Download/IDownloadUrlHelper.hpp"
#include "framework/Runtime/Download/IDownloader.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

class DownloadManager final : public ModuleSingleton<DownloadManager>, public IModule {
 public:
  DownloadManager();
  ~DownloadManager() override;

  // The registered queue, or null when the name is taken.
  IDownloader* CreateDownloader(const std::string& downloaderName,
                                std::unique_ptr<IDownloader> downloader);
  template <std::derived_from<IDownloader> T>
  T* CreateDownloader(const std::string& downloaderName, std::unique_ptr<T> downloader) {
    return static_cast<T*>(
        CreateDownloader(downloaderName, std::unique_ptr<IDownloader>(std::move(downloader))));
  }

  // The module owns the strategy it is given; it must not be null.
  void SetUrlHelper(std::unique_ptr<IDownloadUrlHelper> helper);
  void SetRequesterHelper(std::unique_ptr<IDownloadRequester> helper);

  // ArgumentNullException "URI is invalid !" for an empty URI, "Callback is invalid !" for an
  // empty callback.
  void GetUriFileSizeAsync(const std::string& downloadUri,
                           IDownloadRequester::SizeCallback callback);
  // The summed size of every file the URL helper lists below `downloadUrl`. ArgumentNullException
  // "URL is invalid !" for an empty URL; an empty callback drops the total.
  void GetUrlFilesSizeAsync(const std::string& downloadUrl,
                            IDownloadRequester::SizeCallback callback);

  bool DeleteFileOnAbort() const noexcept;
  void set_DeleteFileOnAbort(bool value) noexcept;

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // Cancels every queue, then forgets the module instance.
  void OnTermination() override;

 private:
  std::map<std::string, std::unique_ptr<IDownloader>> downloaderDict;
  std::unique_ptr<IDownloadRequester> downloadRequester;
  std::unique_ptr<IDownloadUrlHelper> downloadUrlHelper;
};

}  // namespace CorvidFramework::Core
