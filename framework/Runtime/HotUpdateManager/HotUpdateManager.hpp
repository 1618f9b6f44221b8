#pragma once
// The hot-update module: brings the installed content up to the version on the content server.
//
//   auto* hot = FCorvid::HotUpdate();            // reads the built-in "GameVersion"
//   hot->InitLocalVersion();                      // settles it against the persisted copy
//   co_yield hot->InitRemoteVersion();            // the server's version record
//   co_yield hot->InitAssetVersion();             // the server's bundle map
//   auto [changed, bytes] = hot->CheckHotUpdate();
//   hot->StartHotUpdate(changed, onDone, onFailed, onProgress);
//   hot->StartPackageUpdate(hot->CheckPackageUpdate({"Level2"}), onDone, onFailed, onProgress);
//
// The content server is not trusted. A remote record or map that is missing or malformed means
// "no update" (logged); bundle names and versions become paths and URLs only in the narrow form
// of HotUpdatePaths; every bundle is downloaded under a temporary name and moved into the
// hot-update folder only once its size and MD5 match the remote entry; sub-package archives are
// measured, capped and extracted through a staging folder (PackageExtraction).
//
// A run in which any file failed records only what arrived: the version stays, the bundle map
// takes the entries of the bundles that arrived (marked updated), `failure` has been called once
// per failed file and `completed` is not called. See docs/hot-update.md.
//
// Main thread only, apart from the extraction work of UnZipPackagePaths.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

class Downloader;
class DownloadStartEventArgs;
class DownloadSuccessEventArgs;
class DownloadFailureEventArgs;
class DonwloadUpdateEventArgs;
class DownloadTasksCompletedEventArgs;

class HotUpdateManager final : public ModuleSingleton<HotUpdateManager>, public IModule {
 public:
  // Asset name -> Version + "/AssetBundles/" + platform folder + "/" + AbName.
  using ChangedBundles = std::map<std::string, std::string>;

  static inline const std::string Separator = "_";
  static inline const std::string PackageSplit = "Package" + Separator;
  static inline const std::string HotUpdateDirName = "/HotUpdate";
  static inline const std::string PackageDirName = "/Package";
  // Caps on one sub-package archive: entries, and bytes its entries inflate to.
  static inline std::int64_t PackageEntryLimit = 100000;
  static inline std::int64_t PackageSizeLimit = std::int64_t{4} << 30;

  HotUpdateManager();
  ~HotUpdateManager() override;

  // Loads the built-in "GameVersion" into GameConfig::LocalGameVersion.
  void OnInit(const std::any& createParam) override;
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // Cancels the queues this module made and stops listening to them.
  void OnTermination() override;

  // The persisted record wins over the built-in one, unless the built-in Version is newer (a
  // newer package was installed): then the persisted record and map are discarded and the
  // hot-update folder is cleared. An unreadable persisted record falls back to the built-in one.
  void InitLocalVersion();
  // Frame routines for the caller to run: the server's version record and bundle map.
  alder::Routine InitRemoteVersion();
  alder::Routine InitAssetVersion();
  // Empties the hot-update and package folders, deletes the persisted records and the
  // downloaded sub-package archives, and goes back to the built-in version record and map.
  void GameRepairAssetClean();

  // The changed bundles and their total size in bytes, each bundle file counted once.
  std::pair<ChangedBundles, std::int64_t> CheckHotUpdate();
  void StartHotUpdate(const ChangedBundles& hotUpdateAssetUrl, alder::Action<> completed = nullptr,
                      alder::Action<> failure = nullptr,
                      alder::Action<float> overallProgress = nullptr);

  // The names of `subPackage` that the local record still lists as not installed.
  std::vector<std::string> CheckPackageUpdate(const std::vector<std::string>& subPackage) const;
  void StartPackageUpdate(const std::vector<std::string>& subPackages,
                          alder::Action<> completed = nullptr, alder::Action<> failure = nullptr,
                          alder::Action<float> overallProgress = nullptr);
  // Installs the archives one after another, each on a worker, the bookkeeping on the main
  // thread (started on the framework's task host). `completed` runs when every archive was
  // installed; `failure` once per archive that was not, whose name stays in SubPackage.
  static alder::Coroutine UnZipPackagePaths(std::vector<std::string> downloadPaths,
                                            alder::Action<> completed,
                                            alder::Action<> failure = nullptr);
  // The same as a frame routine that extracts within frames.
  static alder::Routine UnZipPackagePathsCo(std::vector<std::string> downloadPaths,
                                            alder::Action<> completed,
                                            alder::Action<> failure = nullptr);

  // The part of `fullPath` from "AssetBundles" and a following "\" or "/" to the end, with
  // slashes; "" when there is none.
  static std::string GetAssetBundlesPath(std::string_view fullPath);

  // The queues, null until the first StartHotUpdate / StartPackageUpdate.
  Downloader* hotUpdateDownloader() const noexcept { return _hotUpdateDownloader; }
  Downloader* packageDownloader() const noexcept { return _packageDownloader; }

 private:
  struct HotUpdateRun;
  struct PackageRun;

  Downloader* EnsureQueue(Downloader*& queue, const char* name, bool hotUpdate);
  void ForgetQueue(Downloader*& queue, bool hotUpdate);

  void OnHotUpdateStart(const DownloadStartEventArgs& e);
  void OnHotUpdateSuccess(const DownloadSuccessEventArgs& e);
  void OnHotUpdateFailure(const DownloadFailureEventArgs& e);
  void OnHotUpdateProgress(const DonwloadUpdateEventArgs& e);
  void OnHotUpdateCompleted(const DownloadTasksCompletedEventArgs& e);
  void OnPackageStart(const DownloadStartEventArgs& e);
  void OnPackageSuccess(const DownloadSuccessEventArgs& e);
  void OnPackageFailure(const DownloadFailureEventArgs& e);
  void OnPackageProgress(const DonwloadUpdateEventArgs& e);
  void OnPackageCompleted(const DownloadTasksCompletedEventArgs& e);

  Downloader* _hotUpdateDownloader = nullptr;
  Downloader* _packageDownloader = nullptr;
  std::unique_ptr<HotUpdateRun> _hotUpdateRun;
  std::unique_ptr<PackageRun> _packageRun;
};

}  // namespace CorvidFramework::Core
