#pragma once
// The places the hot update keeps its records and bundles, and reading and writing the records
// there. P is the engine's persistent data folder; F the platform folder name.
//
//   P/GameVersion.json        the persisted version record
//   P/AssetBundleMap.json     the persisted bundle map
//   P/HotUpdate/AssetBundles/F/<AbName>   verified hot-update bundles
//   P/HotUpdate/Downloading/AssetBundles/F/<AbName>   bundles being downloaded or checked
//   P/Package_<name>.zip      sub-package archives
//
// Persisted files are written with FileTools::SafeWriteAllText, which puts a finished file in
// place in one rename, so a crash leaves the old record or the new one.
#include <optional>
#include <string>

#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameVersion.hpp"

namespace CorvidFramework::Core::HotUpdateRecords {

std::string PersistentFolder();
std::string VersionFilePath();
std::string BundleMapFilePath();
std::string HotUpdateFolder();
std::string PackageFolder();
// P/HotUpdate/AssetBundles/F: where verified bundles live.
std::string HotUpdateBundleFolder();
// P/HotUpdate/Downloading: where bundles arrive before they are checked.
std::string DownloadingFolder();

// The built-in text asset "GameVersion"; nullopt (after a logged error) when it is missing or
// not a record.
std::optional<GameVersion> LoadBuiltInVersion();
// Installs the bundle map the asset module would read at start (the persisted file when there
// is one, else the built-in map).
void ReloadBundleMap();

void SaveLocalVersion();
void SaveBundleMap(const AssetBundleMap::MappingTable& mappings);

}  // namespace CorvidFramework::Core::HotUpdateRecords
