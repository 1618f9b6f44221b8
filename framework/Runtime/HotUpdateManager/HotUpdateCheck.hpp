#pragma once
// Working out which bundles of the remote bundle map the hot update has to fetch. Internal to
// the hot-update module.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"

namespace CorvidFramework::Core::HotUpdateCheck {

enum class Outcome {
  NoUpdate,  // hot update off, no remote map, or the remote version is not newer
  Invalid,   // the remote (or local) data cannot be trusted; logged
  Update,    // the remote version is newer; `changed` may still be empty (all stored already)
};

struct Result {
  Outcome outcome = Outcome::NoUpdate;
  HotUpdateManager::ChangedBundles changed;
  std::int64_t totalSize = 0;
};

// Compares GameConfig's remote map with AssetBundleMap::Mappings. Updates the remote entries
// in place: an unchanged bundle keeps the local entry's older Version and its Updated and
// Package; a changed bundle whose verified file is already stored is marked Updated.
Result Run();

// Every entry usable as paths and URLs (safe AbName, dotted Version, decimal Size or none).
// Logs the first bad entry.
bool RemoteMapIsValid(const AssetBundleMap::MappingTable& mappings);
// The Size text as bytes: 0 when absent or empty, nullopt when it is not a decimal number >= 0.
std::optional<std::int64_t> ParseSize(const std::optional<std::string>& size);
// Where the verified file of an entry lives; nullopt for an unsafe AbName.
std::optional<std::string> StoredBundlePath(const std::string& abName);

}  // namespace CorvidFramework::Core::HotUpdateCheck
