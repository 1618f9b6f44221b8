#pragma once
// What one hot-update or sub-package run remembers between the queue's events. Internal to
// the hot-update module.
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"

namespace CorvidFramework::Core {

struct HotUpdateManager::HotUpdateRun {
  struct File {
    std::string storedPath;
    // The remote entry the downloaded file must match.
    AssetBundleMap::AssetMapping expected;
    // Every asset name that the bundle file carries.
    std::vector<std::string> names;
  };

  alder::Action<> completed;
  alder::Action<> failure;
  alder::Action<float> overallProgress;
  ChangedBundles requested;
  // By temporary download path.
  std::map<std::string, File> files;
  // Asset names whose bundle arrived and was verified.
  std::vector<std::string> arrived;
  int failed = 0;
};

struct HotUpdateManager::PackageRun {
  alder::Action<> completed;
  alder::Action<> failure;
  alder::Action<float> overallProgress;
  std::vector<std::string> archives;
  int failed = 0;
};

}  // namespace CorvidFramework::Core
