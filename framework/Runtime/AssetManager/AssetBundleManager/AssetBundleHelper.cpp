/*
 * Works out the bundle folder of each source and, in the other direction, the source a full bundle
 * path belongs to. The four folder getters go through Cached, which fills a slot of one shared
 * CachedFolders on first use and returns a reference to it. GetAssetBundlePath picks the getter
 * for a source type, and the manifest and full-name functions append to its result, passing on
 * nullopt when there is no folder. GetAssetBundleSourceType does not use the cache: it compares
 * against the current application paths.
 */
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleHelper.hpp"

#include "engine/core/app/application.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/URLSetting.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

// An empty slot means not computed yet, which is different from a folder computed from an empty
// root.
struct CachedFolders {
  std::optional<std::string> streamingAssetsPath;
  std::optional<std::string> remoteAddress;
  std::optional<std::string> hotUpdatePath;
  std::optional<std::string> packagePath;
};

CachedFolders& Cache() {
  ALDER_ASSERT_MAIN_THREAD();
  static CachedFolders cache;
  return cache;
}

// The result ends with a slash, so callers append a file name directly: the root "/data/HotUpdate"
// gives "/data/HotUpdate/AssetBundles/Android/".
std::string BundleFolderBelow(const std::string& root) {
  return root + "/" + URLSetting::AssetBundlesName + "/" + URLSetting::GetPlatformName() + "/";
}

// Compute runs only while the slot is empty. The returned reference points into the shared cache,
// so it must not be used after ResetForTests has emptied the slot.
template <class Compute>
const std::string& Cached(std::optional<std::string>& slot, Compute compute) {
  if (!slot) slot = compute();
  return *slot;
}

}  // namespace

const std::string& AssetBundleHelper::GetStreamingAssetsPath() {
  return Cached(Cache().streamingAssetsPath,
                [] { return BundleFolderBelow(alder::Application::streamingAssetsPath()); });
}

const std::string& AssetBundleHelper::GetRemoteAddress() {
  return Cached(Cache().remoteAddress, [] {
    // With no address configured the root is an empty string, and the folder becomes
    // "/AssetBundles/Android/".
    return BundleFolderBelow(GameConfig::LocalGameVersion().AssetRemoteAddress.value_or(""));
  });
}

const std::string& AssetBundleHelper::GetHotUpdatePath() {
  return Cached(Cache().hotUpdatePath, [] {
    // No separator is added between the two parts, so the directory constant has to bring its own
    // leading slash to give the folder layout described in the header.
    return BundleFolderBelow(alder::Application::persistentDataPath() +
                             HotUpdateManager::HotUpdateDirName);
  });
}

const std::string& AssetBundleHelper::GetPackagePath() {
  return Cached(Cache().packagePath, [] {
    return BundleFolderBelow(alder::Application::persistentDataPath() +
                             HotUpdateManager::PackageDirName);
  });
}

std::optional<std::string> AssetBundleHelper::GetAssetBundlePath(SourceType type) {
  switch (type) {
    case SourceType::STREAMING_ASSETS:
      return GetStreamingAssetsPath();
    case SourceType::HOT_UPDATE_PATH:
      return GetHotUpdatePath();
    case SourceType::PACKAGE_PATH:
      return GetPackagePath();
    case SourceType::REMOTE_ADDRESS:
      // The folder may be cached, but this check runs on each call, so the error is logged again
      // each time.
      if (GameConfig::LocalGameVersion().AssetRemoteAddress.value_or("").empty())
        LogCorvid::LogError("加载远程包需要配置远程地址：AssetRemoteAddress");
      return GetRemoteAddress();
    case SourceType::NONE:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> AssetBundleHelper::GetAssetBundleManifestPath(SourceType type) {
  auto folder = GetAssetBundlePath(type);
  if (!folder) return std::nullopt;
  // The folder already ends with the platform name, so it appears twice: ".../Android/Android",
  // and with the suffix ".../Android/Android.manifest".
  return *folder + URLSetting::GetPlatformName();
}

std::optional<std::string> AssetBundleHelper::GetAssetBundleManifestPathWithSuffix(
    SourceType type) {
  auto path = GetAssetBundleManifestPath(type);
  if (!path) return std::nullopt;
  return *path + ".manifest";
}

std::optional<std::string> AssetBundleHelper::GetAssetBundleFullName(
    std::string_view assetBundleFileName, SourceType type) {
  auto folder = GetAssetBundlePath(type);
  if (!folder) return std::nullopt;
  return *folder + std::string(assetBundleFileName);
}

// The first match wins, and a root may appear anywhere in the name, not just at its start. The
// HTTP test comes last, after the local roots. A file below the persistent path but in neither the
// hot-update nor the package directory falls through to NONE.
AssetBundleHelper::SourceType AssetBundleHelper::GetAssetBundleSourceType(
    std::string_view assetBundleFullName) {
  const std::string persistent = alder::Application::persistentDataPath();
  if (assetBundleFullName.find(alder::Application::streamingAssetsPath()) != std::string_view::npos)
    return SourceType::STREAMING_ASSETS;
  if (assetBundleFullName.find(persistent + HotUpdateManager::HotUpdateDirName) !=
      std::string_view::npos)
    return SourceType::HOT_UPDATE_PATH;
  if (assetBundleFullName.find(persistent + HotUpdateManager::PackageDirName) !=
      std::string_view::npos)
    return SourceType::PACKAGE_PATH;
  if (FileTools::IsLegalHTTPURI(assetBundleFullName)) return SourceType::REMOTE_ADDRESS;
  return SourceType::NONE;
}

void AssetBundleHelper::ResetForTests() { Cache() = CachedFolders{}; }
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &AssetBundleHelper::ResetForTests);

}  // namespace CorvidFramework::Core
