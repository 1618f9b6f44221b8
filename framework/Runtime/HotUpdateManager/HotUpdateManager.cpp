// The module's life, the local version record, repair and the small queries.
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Download/DownloadManager.hpp"
#include "framework/Runtime/Download/DownloadModuleSlot.hpp"
#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdatePaths.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRuns.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

ALDER_TYPE(CorvidFramework::Core::HotUpdateManager, void, "CorvidFramework.Core.HotUpdateManager",
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

using namespace FileToolsIo;

HotUpdateManager::HotUpdateManager() = default;
// Defined where HotUpdateRuns.hpp is included, since destroying the unique_ptr _hotUpdateRun needs
// the complete HotUpdateRun type.
HotUpdateManager::~HotUpdateManager() = default;

// Installs only the built-in version; the record on disk is left to InitLocalVersion. When no
// built-in version loads, GameConfig keeps what it has.
void HotUpdateManager::OnInit(const std::any&) {
  if (std::optional<GameVersion> builtIn = HotUpdateRecords::LoadBuiltInVersion())
    GameConfig::set_LocalGameVersion(std::move(*builtIn));
}

void HotUpdateManager::OnTermination() {
  // In a full shutdown the download module may already be gone; its queues go with it.
  if (ModuleCenter::Contains<DownloadManager>()) {
    // The flag has to be the one the queue was made with in EnsureQueue, as it selects which
    // handlers are removed.
    ForgetQueue(_hotUpdateDownloader, true);
    ForgetQueue(_packageDownloader, false);
  }
  // ForgetQueue already nulls the pointers it handles; these lines matter when the download module
  // is gone and it was not called.
  _hotUpdateDownloader = nullptr;
  _packageDownloader = nullptr;
  Destroy();
}

namespace {

// An unreadable file, a parse exception and a malformed version number are each logged and give
// nullopt. A returned record therefore has a dotted Version, which InitLocalVersion dereferences
// without a test.
std::optional<GameVersion> ReadPersistedVersion(const std::string& path) {
  const std::optional<std::string> text = FileTools::SafeReadAllText(path);
  if (!text) {
    LogCorvid::LogError("本地版本文件无法读取，使用内置版本：" + path);
    return std::nullopt;
  }
  try {
    GameVersion persisted = Util::PlainJson::ToObject<GameVersion>(*text);
    if (persisted.Version && HotUpdatePaths::IsDottedVersion(*persisted.Version)) return persisted;
    LogCorvid::LogError("本地版本文件无法读取，使用内置版本：" + path + " ，错误：版本号无效");
  } catch (const std::exception& error) {
    LogCorvid::LogError("本地版本文件无法读取，使用内置版本：" + path + " ，错误：" + error.what());
  }
  return std::nullopt;
}

}  // namespace

// Settles whether the version in GameConfig or the one on disk counts. It takes GameConfig's
// current version as the built-in one, so OnInit has to run before it.
void HotUpdateManager::InitLocalVersion() {
  ALDER_ASSERT_MAIN_THREAD();
  const std::string path = HotUpdateRecords::VersionFilePath();
  if (!IsFile(ToPath(path))) {
    HotUpdateRecords::SaveLocalVersion();
    return;
  }
  std::optional<GameVersion> persisted = ReadPersistedVersion(path);
  // A record that cannot be used is overwritten with the version GameConfig holds, so the next
  // start finds a file written from it.
  if (!persisted) {
    HotUpdateRecords::SaveLocalVersion();
    return;
  }
  // This refers to GameConfig's own object, so it no longer stands for the built-in version once
  // set_LocalGameVersion has run.
  const GameVersion& builtIn = GameConfig::LocalGameVersion();
  // Strictly newer only: built-in "1.2.0" against a recorded "1.2.0" keeps the record and its
  // downloads, while "1.3.0" clears them. A missing or malformed built-in version never wins.
  const bool builtInIsNewer =
      builtIn.Version && HotUpdatePaths::IsDottedVersion(*builtIn.Version) &&
      GameConfig::CompareVersions(*builtIn.Version, *persisted->Version) > 0;
  if (!builtInIsNewer) {
    GameConfig::set_LocalGameVersion(std::move(*persisted));
    return;
  }
  // A newer package was installed over an older hot update: what was downloaded for the old
  // version must not shadow the new package's bundles.
  LogCorvid::LogVersion("内置版本 " + *builtIn.Version + " 高于本地记录 " + *persisted->Version +
                        "，清除热更资源");
  FileTools::SafeClearDir(HotUpdateRecords::HotUpdateFolder());
  // The map file is deleted before the reload at the end, which could otherwise read entries for
  // bundles that were just cleared.
  FileTools::SafeDeleteFile(HotUpdateRecords::BundleMapFilePath());
  HotUpdateRecords::SaveLocalVersion();
  HotUpdateRecords::ReloadBundleMap();
}

// Returns the installation to its built-in state: downloaded content and both records go first,
// then the version and the bundle map in memory are renewed. No version file is written here;
// InitLocalVersion writes one when it finds none.
void HotUpdateManager::GameRepairAssetClean() {
  FileTools::SafeClearDir(HotUpdateRecords::HotUpdateFolder());
  FileTools::SafeClearDir(HotUpdateRecords::PackageFolder());
  FileTools::SafeDeleteFile(HotUpdateRecords::VersionFilePath());
  FileTools::SafeDeleteFile(HotUpdateRecords::BundleMapFilePath());
  // A broken archive would otherwise be resumed from its full length and never fetched again.
  std::error_code error;
  // With the error_code argument, a folder that cannot be opened gives an end iterator, so the
  // loop body does not run and the repair goes on.
  for (const auto& entry :
       std::filesystem::directory_iterator(ToPath(HotUpdateRecords::PersistentFolder()), error)) {
    const std::string name = ToText(entry.path().filename());
    // Only regular files directly in this folder with both the prefix and the suffix are removed;
    // other files here are left alone.
    if (entry.is_regular_file() && name.starts_with(PackageSplit) && name.ends_with(".zip"))
      FileTools::SafeDeleteFile(ToText(entry.path()));
  }
  // Without this, GameConfig would still hold the updated version although its bundles are gone,
  // and a check against an equal remote version would fetch nothing.
  if (std::optional<GameVersion> builtIn = HotUpdateRecords::LoadBuiltInVersion())
    GameConfig::set_LocalGameVersion(std::move(*builtIn));
  HotUpdateRecords::ReloadBundleMap();
}

// Keeps the requested names that the local version's SubPackage still lists, in the order asked
// and with repeats. With "a" and "b" listed, asking for "b", "c", "b" gives "b", "b". An absent
// list means nothing is pending.
std::vector<std::string> HotUpdateManager::CheckPackageUpdate(
    const std::vector<std::string>& subPackage) const {
  std::vector<std::string> pending;
  const auto& notInstalled = GameConfig::LocalGameVersion().SubPackage;
  if (!notInstalled) return pending;
  for (const std::string& name : subPackage)
    if (std::find(notInstalled->begin(), notInstalled->end(), name) != notInstalled->end())
      pending.push_back(name);
  return pending;
}

// Cuts a path down to the part starting at the bundle folder, or gives "" when there is none. In
// "AssetBundlesOld/AssetBundles/ui" the first hit is followed by "O", so the search goes on and
// the result starts at the second.
std::string HotUpdateManager::GetAssetBundlesPath(std::string_view fullPath) {
  static constexpr std::string_view kFolder = "AssetBundles";
  for (std::size_t at = fullPath.find(kFolder); at != std::string_view::npos;
       at = fullPath.find(kFolder, at + 1)) {
    // The length test also keeps the index below in range: a path ending in "AssetBundles" or
    // "AssetBundles/" is no match.
    const std::size_t separator = at + kFolder.size();
    // The separator must be followed by at least one character.
    if (separator + 1 < fullPath.size() &&
        (fullPath[separator] == '/' || fullPath[separator] == '\\'))
      return FileTools::FormatToAlderPath(fullPath.substr(at));
  }
  return "";
}

// The queue parameter is a reference to the member pointer, so creation fills the member itself
// and later calls return early. That also keeps the handlers subscribed once; adding them on each
// call would make every event count several times.
Downloader* HotUpdateManager::EnsureQueue(Downloader*& queue, const char* name, bool hotUpdate) {
  ALDER_ASSERT_MAIN_THREAD();
  if (queue) return queue;
  // Made once and reused: the download module keeps a queue under its name for good.
  queue = DownloadModuleSlot().Get()->CreateDownloader(name, std::make_unique<Downloader>());
  // The member stays null after a failed creation, so the next call tries again; StartHotUpdate
  // reports this case through its failure callback.
  if (!queue) return nullptr;
  // The handlers are bound to this object, so each one added here needs its counterpart in
  // ForgetQueue, or the queue could call a module that has ended.
  if (hotUpdate) {
    queue->OnDownloadStart() +=
        alder::Action<const DownloadStartEventArgs&>(this, &HotUpdateManager::OnHotUpdateStart);
    queue->OnDownloadSuccess() +=
        alder::Action<const DownloadSuccessEventArgs&>(this, &HotUpdateManager::OnHotUpdateSuccess);
    queue->OnDownloadFailure() +=
        alder::Action<const DownloadFailureEventArgs&>(this, &HotUpdateManager::OnHotUpdateFailure);
    queue->OnDownloadOverallProgress() +=
        alder::Action<const DonwloadUpdateEventArgs&>(this, &HotUpdateManager::OnHotUpdateProgress);
    queue->OnAllDownloadTaskCompleted() += alder::Action<const DownloadTasksCompletedEventArgs&>(
        this, &HotUpdateManager::OnHotUpdateCompleted);
  } else {
    queue->OnDownloadStart() +=
        alder::Action<const DownloadStartEventArgs&>(this, &HotUpdateManager::OnPackageStart);
    queue->OnDownloadSuccess() +=
        alder::Action<const DownloadSuccessEventArgs&>(this, &HotUpdateManager::OnPackageSuccess);
    queue->OnDownloadFailure() +=
        alder::Action<const DownloadFailureEventArgs&>(this, &HotUpdateManager::OnPackageFailure);
    queue->OnDownloadOverallProgress() +=
        alder::Action<const DonwloadUpdateEventArgs&>(this, &HotUpdateManager::OnPackageProgress);
    queue->OnAllDownloadTaskCompleted() += alder::Action<const DownloadTasksCompletedEventArgs&>(
        this, &HotUpdateManager::OnPackageCompleted);
  }
  return queue;
}

// Undoes EnsureQueue for one queue and does nothing for one that was never made. Each removal
// builds its action from the same object and method as the subscription, because that pair
// identifies the handler to remove.
void HotUpdateManager::ForgetQueue(Downloader*& queue, bool hotUpdate) {
  if (!queue) return;
  queue->CancelDownload();
  // The cancelled run winds down at the queue's next step; this module must not hear of it.
  if (hotUpdate) {
    queue->OnDownloadStart() -=
        alder::Action<const DownloadStartEventArgs&>(this, &HotUpdateManager::OnHotUpdateStart);
    queue->OnDownloadSuccess() -=
        alder::Action<const DownloadSuccessEventArgs&>(this, &HotUpdateManager::OnHotUpdateSuccess);
    queue->OnDownloadFailure() -=
        alder::Action<const DownloadFailureEventArgs&>(this, &HotUpdateManager::OnHotUpdateFailure);
    queue->OnDownloadOverallProgress() -=
        alder::Action<const DonwloadUpdateEventArgs&>(this, &HotUpdateManager::OnHotUpdateProgress);
    queue->OnAllDownloadTaskCompleted() -= alder::Action<const DownloadTasksCompletedEventArgs&>(
        this, &HotUpdateManager::OnHotUpdateCompleted);
  } else {
    queue->OnDownloadStart() -=
        alder::Action<const DownloadStartEventArgs&>(this, &HotUpdateManager::OnPackageStart);
    queue->OnDownloadSuccess() -=
        alder::Action<const DownloadSuccessEventArgs&>(this, &HotUpdateManager::OnPackageSuccess);
    queue->OnDownloadFailure() -=
        alder::Action<const DownloadFailureEventArgs&>(this, &HotUpdateManager::OnPackageFailure);
    queue->OnDownloadOverallProgress() -=
        alder::Action<const DonwloadUpdateEventArgs&>(this, &HotUpdateManager::OnPackageProgress);
    queue->OnAllDownloadTaskCompleted() -= alder::Action<const DownloadTasksCompletedEventArgs&>(
        this, &HotUpdateManager::OnPackageCompleted);
  }
  // Only the pointer is dropped; ownership of the Downloader went to the download module when it
  // was created.
  queue = nullptr;
}

}  // namespace CorvidFramework::Core
