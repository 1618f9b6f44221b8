#include "tools/alder-pack/build.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tools/alder-pack/content_plan.hpp"
#include "tools/alder-pack/dependency_order.hpp"
#include "tools/alder-pack/file_io.hpp"
#include "tools/alder-pack/pack_error.hpp"
#include "tools/alder-pack/records.hpp"
#include "tools/alder-pack/rules.hpp"
#include "tools/alder-pack/zip_writer.hpp"

namespace alder::pack {

namespace fs = std::filesystem;

namespace {

// The platform folder of the bundles and the name of the manifest bundle in it.
constexpr const char* kPlatform = "Android";

std::string FormatSize(std::size_t bytes) {
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%zu B", bytes);
  } else if (bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  }
  return text;
}

std::string VersionOf(const BuiltBundle& bundle, const PreviousVersions& previous, const std::string& current) {
  const auto byName = previous.find(bundle.name);
  if (byName == previous.end()) return current;
  const auto byDigest = byName->second.find(bundle.md5);
  return byDigest == byName->second.end() ? current : byDigest->second;
}

std::vector<std::string> SubPackagesOf(const Rules& rules) {
  if (rules.gameVersion.subPackages) return *rules.gameVersion.subPackages;
  std::set<std::string> names;
  for (const BundleRule& bundle : rules.bundles) {
    if (!bundle.package.empty()) names.insert(bundle.package);
  }
  return {names.begin(), names.end()};
}

// A folder the build owns whole: emptied so bundles dropped from the rules do not linger.
void ResetFolder(const fs::path& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  if (error) throw PackError(folder.string() + ": cannot empty the folder (" + error.message() + ")");
  fs::create_directories(folder, error);
  if (error) throw PackError(folder.string() + ": cannot create the folder (" + error.message() + ")");
}

void WriteServerTree(const fs::path& server, const std::vector<BuiltBundle>& bundles,
                     const std::vector<std::uint8_t>& manifest, const std::string& versionJson,
                     const std::string& mapJson) {
  WriteFileText(server / "GameVersion.json", versionJson);
  WriteFileText(server / "HotUpdate_AssetBundleMap.json", mapJson);
  const fs::path latest = server / "AssetBundles" / kPlatform;
  WriteFileBytes(latest / kPlatform, manifest);
  std::map<std::string, std::vector<ZipEntry>> packages;
  for (const BuiltBundle& bundle : bundles) {
    WriteFileBytes(latest / bundle.name, bundle.bytes);
    // An unchanged bundle goes (again, with the same bytes) into the folder of the version it
    // last changed in, so a fresh server tree holds every file its bundle map points at.
    WriteFileBytes(server / ("HotUpdate_" + bundle.version) / "AssetBundles" / kPlatform / bundle.name, bundle.bytes);
    const std::string& package = bundle.plan->rule->package;
    if (!package.empty()) {
      packages[package].push_back({std::string("Package/AssetBundles/") + kPlatform + "/" + bundle.name, &bundle.bytes});
    }
  }
  for (auto& [name, entries] : packages) {
    std::sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    WriteZip(server / ("Package_" + name + ".zip"), entries);
  }
}

}  // namespace

void RunBuild(const BuildOptions& options, std::ostream& progress) {
  Rules rules = ReadRules(options.rules);
  if (options.remoteAddress) rules.gameVersion.remoteAddress = *options.remoteAddress;
  const fs::path content = options.content.empty() ? options.rules.parent_path() : options.content;
  AllDependencies(rules);  // refuses cycles before any content is read
  const ContentPlan plan = PlanContent(rules, content.empty() ? fs::path(".") : content);
  const PreviousVersions previous = options.previous ? ReadPreviousMap(*options.previous) : PreviousVersions{};

  std::vector<BuiltBundle> bundles;
  std::vector<bundlefile::ManifestEntry> manifestEntries;
  for (std::size_t i = 0; i < plan.bundles.size(); ++i) {
    const PlannedBundle& planned = plan.bundles[i];
    bundlefile::BundleSpec spec;
    spec.sceneBundle = planned.sceneBundle;
    spec.deflate = planned.rule->deflate;
    for (const PlannedAsset& asset : planned.assets) spec.assets.push_back(asset.asset);
    BuiltBundle built;
    built.plan = &planned;
    built.name = planned.rule->name;
    try {
      built.bytes = bundlefile::WriteBundle(spec);
      manifestEntries.push_back({built.name, bundlefile::ReadBundleInfo(built.bytes).contentHash, planned.rule->dependencies});
    } catch (const alder::Exception& error) {
      throw PackError(rules.file.string() + ": bundle '" + built.name + "': " + error.Message());
    }
    built.md5 = Md5Hex(built.bytes);
    built.version = VersionOf(built, previous, rules.gameVersion.version);
    progress << "[" << i + 1 << "/" << plan.bundles.size() << "] " << built.name << "  " << planned.assets.size()
             << (planned.assets.size() == 1 ? " asset  " : " assets  ") << FormatSize(built.bytes.size())
             << (planned.rule->package.empty() ? "" : "  package " + planned.rule->package) << "\n";
    bundles.push_back(std::move(built));
  }
  std::sort(manifestEntries.begin(), manifestEntries.end(),
            [](const bundlefile::ManifestEntry& a, const bundlefile::ManifestEntry& b) { return a.bundleName < b.bundleName; });
  const std::vector<std::uint8_t> manifest = bundlefile::WriteManifestBundle(manifestEntries);
  const std::string mapJson = AssetBundleMapJson(bundles);
  const std::string versionJson = GameVersionJson(rules.gameVersion, SubPackagesOf(rules));
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> resourceFiles;
  for (const PlannedResource& resource : plan.resources) resourceFiles.emplace_back(resource.storePath, ReadFileBytes(resource.source));

  const fs::path bundleFolder = options.out / "StreamingAssets" / "AssetBundles" / kPlatform;
  const fs::path resourceFolder = options.out / "Resources";
  ResetFolder(bundleFolder);
  ResetFolder(resourceFolder);
  for (const BuiltBundle& bundle : bundles) {
    // Sub-package bundles ship in their archive, not in the installed program.
    if (bundle.plan->rule->package.empty()) WriteFileBytes(bundleFolder / bundle.name, bundle.bytes);
  }
  WriteFileBytes(bundleFolder / kPlatform, manifest);
  WriteFileText(resourceFolder / "AssetBundleMap.json", mapJson);
  WriteFileText(resourceFolder / "ResourceMap.json", ResourceMapJson(plan.resources));
  WriteFileText(resourceFolder / "GameVersion.json", versionJson);
  for (const auto& [storePath, bytes] : resourceFiles) WriteFileBytes(resourceFolder / storePath, bytes);

  if (options.server) WriteServerTree(*options.server, bundles, manifest, versionJson, mapJson);
  progress << "built " << bundles.size() << (bundles.size() == 1 ? " bundle, " : " bundles, ") << plan.resources.size()
           << (plan.resources.size() == 1 ? " resource" : " resources") << " into " << options.out.string() << "\n";
}

}  // namespace alder::pack
