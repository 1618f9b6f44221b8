/*
 * Turns a rules file and its content folder into packed bundles, their manifest and the JSON
 * records, and on request into a content-server tree. RunBuild first reads and checks every input,
 * then builds all bundles in memory, and only then writes into staged folders that are committed
 * at the end. Each built bundle points back to its plan, and the plan to its rule, so the rules
 * and the plan must stay in place until the writing is over. Failures found here leave as a
 * PackError that starts with the path concerned.
 */
#include "tools/alder-pack/build.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "tools/alder-pack/content_plan.hpp"
#include "tools/alder-pack/dependency_order.hpp"
#include "tools/alder-pack/file_io.hpp"
#include "tools/alder-pack/pack_error.hpp"
#include "tools/alder-pack/records.hpp"
#include "tools/alder-pack/rules.hpp"
#include "tools/alder-pack/staged_folder.hpp"
#include "tools/alder-pack/zip_writer.hpp"

namespace alder::pack {

namespace fs = std::filesystem;

namespace {

// The platform folder of the bundles and the name of the manifest bundle in it.
constexpr const char* kPlatform = "Android";

// Units are powers of 1024 with one decimal: 1023 gives "1023 B", 1536 gives "1.5 KiB" and 1048576
// gives "1.0 MiB".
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

// A bundle keeps the version recorded for the same name and the same MD5, else it gets the current
// one. If the previous map holds this digest under "1.0.0" and the build is "1.0.1", the answer is
// "1.0.0"; one changed byte makes it "1.0.1". The digest must be set before the call.
std::string VersionOf(const BuiltBundle& bundle, const PreviousVersions& previous,
                      const std::string& current) {
  const auto byName = previous.find(bundle.name);
  if (byName == previous.end()) return current;
  const auto byDigest = byName->second.find(bundle.md5);
  return byDigest == byName->second.end() ? current : byDigest->second;
}

// A list given in the rules wins, even an empty one. Otherwise the names come from the bundles'
// packages, each once and in byte order, because the set sorts them.
std::vector<std::string> SubPackagesOf(const Rules& rules) {
  if (rules.gameVersion.subPackages) return *rules.gameVersion.subPackages;
  std::set<std::string> names;
  for (const BundleRule& bundle : rules.bundles) {
    if (!bundle.package.empty()) names.insert(bundle.package);
  }
  return {names.begin(), names.end()};
}

// A part of the server tree that holds only what this build writes: removed first, so bundles
// and packages dropped from the rules do not linger.
void Remove(const fs::path& path) {
  std::error_code error;
  // A path that does not exist is no error for remove_all, so the first build into a fresh tree
  // passes here.
  fs::remove_all(path, error);
  if (error) throw PackError(path.string() + ": cannot remove it (" + error.message() + ")");
}

// Works inside the staged copy of the server tree, not in the folder being served. The old parts
// must go before the new files are written, as both use the same paths.
void WriteServerTree(const fs::path& server, const std::vector<BuiltBundle>& bundles,
                     const std::vector<std::uint8_t>& manifest, const std::string& version,
                     const std::string& versionJson, const std::string& mapJson) {
  // The newest bundles, this version's folder and the package archives are this build's alone;
  // the folders of earlier versions stay for the devices still on them.
  Remove(server / "AssetBundles" / kPlatform);
  Remove(server / ("HotUpdate_" + version));
  std::error_code error;
  // The archives are collected first and removed after the loop, because it is unspecified whether
  // a running directory iterator notices entries removed under it.
  std::vector<fs::path> archives;
  // The folder must exist by now: a missing one sets the error and is reported below. A failed
  // increment also ends the loop through the error.
  for (fs::directory_iterator it(server, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("Package_") && name.ends_with(".zip")) archives.push_back(it->path());
  }
  if (error)
    throw PackError(server.string() + ": cannot list the folder (" + error.message() + ")");
  for (const fs::path& archive : archives) Remove(archive);
  WriteFileText(server / "GameVersion.json", versionJson);
  WriteFileText(server / "HotUpdate_AssetBundleMap.json", mapJson);
  const fs::path latest = server / "AssetBundles" / kPlatform;
  // The manifest bundle carries the platform's name inside the platform's folder, so its path ends
  // in "Android/Android".
  WriteFileBytes(latest / kPlatform, manifest);
  std::map<std::string, std::vector<ZipEntry>> packages;
  for (const BuiltBundle& bundle : bundles) {
    WriteFileBytes(latest / bundle.name, bundle.bytes);
    // An unchanged bundle goes (again, with the same bytes) into the folder of the version it
    // last changed in, so a fresh server tree holds every file its bundle map points at.
    WriteFileBytes(
        server / ("HotUpdate_" + bundle.version) / "AssetBundles" / kPlatform / bundle.name,
        bundle.bytes);
    const std::string& package = bundle.plan->rule->package;
    if (!package.empty()) {
      // The entry borrows the bundle's bytes by pointer, so the bundles must not be moved or
      // changed until WriteZip has run.
      packages[package].push_back(
          {std::string("Package/AssetBundles/") + kPlatform + "/" + bundle.name, &bundle.bytes});
    }
  }
  for (auto& [name, entries] : packages) {
    // Sorting by name keeps the archive's layout independent of the order of the bundles in the
    // rules.
    std::sort(entries.begin(), entries.end(),
              [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    WriteZip(server / ("Package_" + name + ".zip"), entries);
  }
}

// The file's bytes as they are, once ProjectSettings::Parse takes them: the program reads the
// same file at start-up and must not be the first to find it wrong.
std::vector<std::uint8_t> ReadProjectSettings(const Rules& rules, const fs::path& content) {
  // Empty bytes stand for "no settings named" here; RunBuild asks the rules again, not the bytes,
  // whether to write the file.
  if (rules.projectSettings.empty()) return {};
  const fs::path path = content / rules.projectSettings;
  std::error_code error;
  // With the error-code overload a path that cannot be examined also counts as missing.
  if (!fs::is_regular_file(path, error))
    throw PackError(path.string() + ": no such file (named by \"projectSettings\")");
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  try {
    (void)ProjectSettings::Parse(bytes);
  } catch (const FormatException& e) {
    // The parser's own heading would repeat what the line already says, so it is cut off when
    // present.
    constexpr std::string_view prefix = "project settings: ";
    std::string_view reason = e.Message();
    if (reason.starts_with(prefix)) reason.remove_prefix(prefix.size());
    throw PackError(path.string() + ": does not decode as project settings (" +
                    std::string(reason) + ")");
  }
  return bytes;
}

}  // namespace

void RunBuild(const BuildOptions& options, std::ostream& progress) {
  // Each folder is swapped in as a whole, so if one lay inside the other, replacing the outer
  // would also replace the inner.
  if (options.server && FoldersOverlap(options.out, *options.server)) {
    throw PackError(options.server->string() + ": the server tree and the output folder " +
                    options.out.string() + " must lie apart");
  }
  Rules rules = ReadRules(options.rules);
  // This has to happen before GameVersionJson turns the rules into the version record.
  if (options.remoteAddress) rules.gameVersion.remoteAddress = *options.remoteAddress;
  // A bare "rules.json" has no parent path, so the result can still be empty; the calls below then
  // use the current folder.
  const fs::path content = options.content.empty() ? options.rules.parent_path() : options.content;
  AllDependencies(rules);  // refuses cycles before any content is read
  const ContentPlan plan = PlanContent(rules, content.empty() ? fs::path(".") : content);
  // Without a previous map every bundle counts as changed and gets the current version.
  const PreviousVersions previous =
      options.previous ? ReadPreviousMap(*options.previous) : PreviousVersions{};
  const std::vector<std::uint8_t> projectSettings =
      ReadProjectSettings(rules, content.empty() ? fs::path(".") : content);

  std::vector<BuiltBundle> bundles;
  std::vector<bundlefile::ManifestEntry> manifestEntries;
  for (std::size_t i = 0; i < plan.bundles.size(); ++i) {
    const PlannedBundle& planned = plan.bundles[i];
    bundlefile::BundleSpec spec;
    spec.sceneBundle = planned.sceneBundle;
    spec.deflate = planned.rule->deflate;
    for (const PlannedAsset& asset : planned.assets) spec.assets.push_back(asset.asset);
    BuiltBundle built;
    // The pointer leads into plan.bundles, which must not grow or be reordered from here on.
    built.plan = &planned;
    built.name = planned.rule->name;
    try {
      built.bytes = bundlefile::WriteBundle(spec);
      // The hash is read back from the finished bytes, so the manifest describes the bundle as it
      // was really written.
      manifestEntries.push_back({built.name, bundlefile::ReadBundleInfo(built.bytes).contentHash,
                                 planned.rule->dependencies});
    } catch (const alder::Exception& error) {
      // A bundle that cannot be written is blamed on the rules file and the bundle's name, since
      // no single content file is known to be at fault.
      throw PackError(rules.file.string() + ": bundle '" + built.name + "': " + error.Message());
    }
    built.md5 = Md5Hex(built.bytes);
    built.version = VersionOf(built, previous, rules.gameVersion.version);
    progress << "[" << i + 1 << "/" << plan.bundles.size() << "] " << built.name << "  "
             << planned.assets.size() << (planned.assets.size() == 1 ? " asset  " : " assets  ")
             << FormatSize(built.bytes.size())
             << (planned.rule->package.empty() ? "" : "  package " + planned.rule->package) << "\n";
    // The move comes last because the progress line above still reads the name and the size.
    bundles.push_back(std::move(built));
  }
  // Only the manifest is put in name order; the bundles themselves stay in the order of the rules.
  std::sort(manifestEntries.begin(), manifestEntries.end(),
            [](const bundlefile::ManifestEntry& a, const bundlefile::ManifestEntry& b) {
              return a.bundleName < b.bundleName;
            });
  const std::vector<std::uint8_t> manifest = bundlefile::WriteManifestBundle(manifestEntries);
  // The map needs each bundle's final version and digest, so it is made after the loop.
  const std::string mapJson = AssetBundleMapJson(bundles);
  const std::string versionJson = GameVersionJson(rules.gameVersion, SubPackagesOf(rules));

  // Both trees are written aside and swapped in only once everything is written.
  StagedFolder out(options.out, false);
  std::optional<StagedFolder> server;
  if (options.server) server.emplace(*options.server, true);
  const fs::path bundleFolder = out.path() / "StreamingAssets" / "AssetBundles" / kPlatform;
  const fs::path resourceFolder = out.path() / "Resources";
  for (const BuiltBundle& bundle : bundles) {
    // Sub-package bundles ship in their archive, not in the installed program.
    if (bundle.plan->rule->package.empty())
      WriteFileBytes(bundleFolder / bundle.name, bundle.bytes);
  }
  // The manifest lists the sub-package bundles too, though their files are not in this folder.
  WriteFileBytes(bundleFolder / kPlatform, manifest);
  WriteFileText(resourceFolder / "AssetBundleMap.json", mapJson);
  WriteFileText(resourceFolder / "ResourceMap.json", ResourceMapJson(plan.resources));
  WriteFileText(resourceFolder / "GameVersion.json", versionJson);
  // The target name is fixed, whatever the file is called in the content folder.
  if (!rules.projectSettings.empty()) WriteFileBytes(out.path() / "project.json", projectSettings);
  for (const PlannedResource& resource : plan.resources) {
    WriteFileBytes(resourceFolder / resource.storePath, resource.bytes);
  }
  if (server)
    WriteServerTree(server->path(), bundles, manifest, rules.gameVersion.version, versionJson,
                    mapJson);
  // Both trees are complete at this point, so an error while writing the server tree also keeps
  // the output folder from being replaced.
  out.Commit();
  if (server) server->Commit();
  progress << "built " << bundles.size() << (bundles.size() == 1 ? " bundle, " : " bundles, ")
           << plan.resources.size() << (plan.resources.size() == 1 ? " resource" : " resources")
           << " into " << options.out.string() << "\n";
}

}  // namespace alder::pack
