#pragma once
// The build's own records, as the game reads them: the bundle map, the resource map and the
// version record (JSON, members in the order the game's records declare them), and the
// previous bundle map of an incremental build.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/alder-pack/content_plan.hpp"
#include "tools/alder-pack/rules.hpp"

namespace alder::pack {

struct BuiltBundle {
  const PlannedBundle* plan = nullptr;
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string md5;
  std::string version;  // the version in which the bundle file last changed
};

// One member per asset: {"AbName","AssetPath":[path],"Version","Size","MD5","Package","Updated"},
// sorted by asset name.
std::string AssetBundleMapJson(const std::vector<BuiltBundle>& bundles);
// Asset name -> store path without its extension, sorted by name.
std::string ResourceMapJson(const std::vector<PlannedResource>& resources);
// {"Version","AssetRemoteAddress","EnableHotUpdate","HotUpdateVersion":[],"EnablePackage","SubPackage"}
std::string GameVersionJson(const VersionRule& rule, const std::vector<std::string>& subPackages);

// The bundle versions of an earlier build: AbName -> MD5 -> Version.
using PreviousVersions = std::map<std::string, std::map<std::string, std::string>>;
// Throws PackError naming the file when it cannot be read or is not a bundle map.
PreviousVersions ReadPreviousMap(const std::filesystem::path& file);

}  // namespace alder::pack
