#pragma once
// From the rules and the content folder to the list of assets of every bundle and of the
// resource store, with their names and bytes: everything is read and checked here, before the
// build writes a single file, so a bad input leaves the output folders as they were.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/bundle_format.hpp"
#include "tools/alder-pack/rules.hpp"

namespace alder::pack {

struct PlannedAsset {
  std::string name;               // key of the asset map
  std::filesystem::path source;   // the content file it comes from
  bundlefile::SourceAsset asset;  // path inside the bundle, kind, bytes
};

struct PlannedBundle {
  const BundleRule* rule = nullptr;
  std::vector<PlannedAsset> assets;  // sorted by path inside the bundle
  bool sceneBundle = false;
};

struct PlannedResource {
  std::string name;       // key of the resource map
  std::string storePath;  // relative to Resources/, with extension
  std::filesystem::path source;
  std::vector<std::uint8_t> bytes;
};

struct ContentPlan {
  std::vector<PlannedBundle> bundles;      // in the rules' order
  std::vector<PlannedResource> resources;  // sorted by store path
};

// Throws PackError naming the file at fault: a pattern that matches nothing (a pattern without
// wildcards: the missing file), a file claimed by two bundles, a file of no known kind, a file
// that does not decode (content_check.hpp), a duplicate asset name, a scene bundle holding other
// kinds, a workbook that does not convert.
ContentPlan PlanContent(const Rules& rules, const std::filesystem::path& contentRoot);

}  // namespace alder::pack
