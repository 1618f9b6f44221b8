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
#include <functional>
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

// The version record is true only together with the bundle map it was recorded with, and on
// disk it never claims more than that map: a completed update persists the map before it raises
// the version, a repair lowers the version before it changes the map (StoredBundleRepair), and
// whoever finds the map unusable drops the version (DropLocalVersion), so the next start settles
// on the built-in record and its check compares against the server again.
void SaveLocalVersion();
void SaveBundleMap(const AssetBundleMap::MappingTable& mappings);
void DropLocalVersion();

// Asked before each write of SaveLocalVersion / SaveBundleMap with the file's path; false skips
// the write. Tests stop the process between two writes with it (a hook that refuses from the
// k-th write on leaves the disk as a kill after k writes would). Reset between tests.
using PersistHook = std::function<bool(const std::string& path)>;
void SetPersistHookForTests(PersistHook hook);

}  // namespace CorvidFramework::Core::HotUpdateRecords
