/*
 * Decides which content file goes into which bundle or into the resource store, and loads and
 * checks the bytes on the way. The folder is listed once; Select then applies each rule's patterns
 * to that sorted list, and PlanBundle or the resource loop reads what was chosen. Name registries
 * catch two files that would answer to one name. The planned bundles keep pointers to their rules,
 * so the Rules object must outlive the plan.
 */
#include "tools/alder-pack/content_plan.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "framework/ConfigData/ConfigTableAssets.hpp"
#include "tools/alder-pack/content_check.hpp"
#include "tools/alder-pack/file_io.hpp"
#include "tools/alder-pack/glob.hpp"
#include "tools/alder-pack/pack_error.hpp"
#include "tools/alder-pack/path_names.hpp"

namespace alder::pack {

namespace fs = std::filesystem;

namespace {

// Every regular file below the root, as "/"-separated relative paths in byte order, so the
// build never depends on the order the file system lists a folder in.
std::vector<std::string> ListFiles(const fs::path& root) {
  std::error_code error;
  if (!fs::is_directory(root, error)) throw PackError(root.string() + ": no such folder");
  std::vector<std::string> files;
  // A failed step leaves the iterator at the end with the error set, so the check after the loop
  // turns a partial listing into a refusal.
  for (fs::recursive_directory_iterator it(root, error), end; it != end; it.increment(error)) {
    if (error) break;
    if (it->is_regular_file(error))
      files.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (error) throw PackError(root.string() + ": cannot list the folder (" + error.message() + ")");
  std::sort(files.begin(), files.end());
  return files;
}

bool IsLiteral(std::string_view pattern) {
  return pattern.find_first_of("*?") == std::string_view::npos;
}

std::vector<std::string> Select(const std::vector<std::string>& files,
                                const std::vector<std::string>& patterns, const fs::path& root,
                                const std::string& prefix, const std::string& owner,
                                const Rules& rules) {
  std::set<std::string> chosen;
  for (const std::string& pattern : patterns) {
    bool any = false;
    for (const std::string& file : files) {
      if (file.compare(0, prefix.size(), prefix) != 0) continue;
      if (GlobMatch(pattern, std::string_view(file).substr(prefix.size()))) {
        chosen.insert(file);
        any = true;
      }
    }
    // The test is made per pattern, so one that matches only files already chosen still counts as
    // used.
    if (any) continue;
    // A pattern without wildcards names one file: the error names that file.
    if (IsLiteral(pattern)) {
      throw PackError((root / (prefix + pattern)).string() + ": no such file (listed by " + owner +
                      ")");
    }
    throw PackError(rules.file.string() + ": " + owner + ": pattern '" + pattern +
                    "' matches no file");
  }
  return {chosen.begin(), chosen.end()};
}

// The asset name of a file: its name up to the first ".", so "hero.sprite.json" is "hero".
std::string AssetNameOf(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  const std::string_view file =
      slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  // Without a dot, find gives npos and the whole file name is kept.
  return std::string(file.substr(0, file.find('.')));
}

// The slash stays on, so a file name can be appended directly: "tables/items.xlsx" gives
// "tables/", and a file at the root gives an empty string.
std::string FolderOf(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(relative.substr(0, slash + 1));
}

// PlanBundle takes tables out before it asks for a kind, so its calls never reach the Table case.
// The last return serves values outside the enumeration.
bundlefile::AssetKind AssetKindOf(ContentKind kind) {
  switch (kind) {
    case ContentKind::Text:
      return bundlefile::AssetKind::Text;
    case ContentKind::Bytes:
      return bundlefile::AssetKind::Bytes;
    case ContentKind::Texture:
      return bundlefile::AssetKind::Texture;
    case ContentKind::Sprite:
      return bundlefile::AssetKind::Sprite;
    case ContentKind::AudioClip:
      return bundlefile::AssetKind::AudioClip;
    case ContentKind::Template:
      return bundlefile::AssetKind::Template;
    case ContentKind::Scene:
      return bundlefile::AssetKind::Scene;
    case ContentKind::Table:
      return bundlefile::AssetKind::Bytes;  // config tables are text assets of bytes
  }
  return bundlefile::AssetKind::Bytes;
}

// The bundle's overrides come before the file name, and the first matching one wins, so a narrow
// pattern must stand ahead of a broad one. The pattern is held against the whole path from the
// content root.
ContentKind KindOf(const BundleRule& bundle, const std::string& file, const fs::path& source) {
  for (const KindOverride& entry : bundle.kinds) {
    if (GlobMatch(entry.pattern, file)) return entry.kind;
  }
  if (const std::optional<ContentKind> kind = KindFromFileName(file)) return *kind;
  throw PackError(source.string() + ": unknown kind of file (name one under \"kinds\" of bundle '" +
                  bundle.name + "')");
}

// Remembers which file gave each name, to name both files of a clash.
class NameRegistry {
 public:
  explicit NameRegistry(const char* what) : _what(what) {}
  void Add(const std::string& name, const fs::path& source) {
    // On a clash emplace leaves the first entry alone, so the error can name the file that had the
    // name first.
    const auto [it, inserted] = _sources.emplace(name, source);
    if (!inserted) {
      throw PackError(source.string() + ": duplicate " + _what + " '" + name + "' (also from " +
                      it->second.string() + ")");
    }
  }

 private:
  const char* _what;
  std::map<std::string, fs::path> _sources;
};

// Loads one bundle in two passes: ordinary files become assets one by one, while workbooks are
// gathered and converted together into one asset per table. The registry comes from the caller and
// is shared, so asset names must be unique across all bundles.
PlannedBundle PlanBundle(const BundleRule& rule, const std::vector<std::string>& files,
                         const fs::path& root, const Rules& rules, NameRegistry& names) {
  PlannedBundle bundle;
  bundle.rule = &rule;
  std::vector<std::string> workbooks;
  for (const std::string& file :
       Select(files, rule.assets, root, "", "bundle '" + rule.name + "'", rules)) {
    const fs::path source = root / file;
    const ContentKind kind = KindOf(rule, file, source);
    if (kind == ContentKind::Table) {
      // Only the path is noted; a workbook's own bytes never go into the bundle.
      workbooks.push_back(file);
      continue;
    }
    PlannedAsset planned;
    planned.name = AssetNameOf(file);
    planned.source = source;
    planned.asset = {file, AssetKindOf(kind), ReadFileBytes(source)};
    // The kind from the rules is checked, not the bundle's asset kind, which no longer tells a
    // table from plain bytes.
    CheckDecodes(kind, source, planned.asset.data);
    bundle.assets.push_back(std::move(planned));
  }
  if (!workbooks.empty()) {
    std::vector<std::string> paths;
    for (const std::string& file : workbooks) {
      // Each workbook is checked first, so an unreadable one is reported under its own path before
      // the joint conversion starts.
      CheckWorkbook(root / file);
      paths.push_back((root / file).string());
    }
    std::map<std::string, std::vector<std::uint8_t>> tables;
    try {
      tables = CorvidFramework::Core::BuildConfigTableAssets(paths);
    } catch (const alder::Exception& error) {
      // The message is passed on as it is, since with several workbooks this place cannot tell
      // which one failed.
      throw PackError(error.Message());
    }
    // Which workbook a sheet came from is not reported back; the tables take the folder of the
    // first workbook, so a bundle mixing workbook folders gets one place for its tables.
    const std::string folder = FolderOf(workbooks.front());
    for (auto& [sheet, bytes] : tables) {
      PlannedAsset planned;
      planned.name = sheet;
      planned.source = root / workbooks.front();
      // With first workbook "tables/items.xlsx" and sheet "Item" the path is "tables/Item.bytes".
      planned.asset = {folder + sheet + ".bytes", bundlefile::AssetKind::Bytes, std::move(bytes)};
      bundle.assets.push_back(std::move(planned));
    }
  }
  // The tables were appended after the files, so sorting by path makes one order of both, the same
  // on every machine.
  std::sort(
      bundle.assets.begin(), bundle.assets.end(),
      [](const PlannedAsset& a, const PlannedAsset& b) { return a.asset.path < b.asset.path; });
  std::size_t scenes = 0;
  for (const PlannedAsset& asset : bundle.assets) {
    names.Add(asset.name, asset.source);
    if (asset.asset.kind == bundlefile::AssetKind::Scene) ++scenes;
  }
  // With three assets of which one is a scene, the count is neither 0 nor 3 and the bundle is
  // refused. An empty bundle passes as an ordinary one.
  if (scenes != 0 && scenes != bundle.assets.size()) {
    throw PackError(rules.file.string() + ": bundle '" + rule.name +
                    "' mixes scenes with other assets; a scene bundle holds scenes only");
  }
  bundle.sceneBundle = scenes != 0;
  return bundle;
}

}  // namespace

ContentPlan PlanContent(const Rules& rules, const fs::path& contentRoot) {
  const std::vector<std::string> files = ListFiles(contentRoot);
  ContentPlan plan;

  // This pass runs over all bundles before any content file is read, so a file listed twice is
  // reported with both bundle names and not as a duplicate asset name. Two patterns of the same
  // bundle may overlap, because Select returns each file once.
  std::map<std::string, std::string> claimedBy;
  // One file in two bundles would give one asset name two homes.
  for (const BundleRule& rule : rules.bundles) {
    const std::string owner = "bundle '" + rule.name + "'";
    for (const std::string& file : Select(files, rule.assets, contentRoot, "", owner, rules)) {
      const auto [it, inserted] = claimedBy.emplace(file, rule.name);
      if (!inserted) {
        throw PackError((contentRoot / file).string() + ": listed by bundles '" + it->second +
                        "' and '" + rule.name + "'");
      }
    }
  }

  NameRegistry bundleNames("asset name");
  for (const BundleRule& rule : rules.bundles)
    plan.bundles.push_back(PlanBundle(rule, files, contentRoot, rules, bundleNames));

  // Resources have a registry of their own, so a resource may share its name with a bundled asset.
  NameRegistry resourceNames("resource name");
  std::set<std::string> storePaths;
  for (std::size_t i = 0; i < rules.resources.size(); ++i) {
    const ResourceRule& rule = rules.resources[i];
    // The slash keeps root "ui" from also taking files of a folder "ui2".
    const std::string prefix = rule.root.empty() ? std::string() : rule.root + "/";
    const std::string owner = "resources[" + std::to_string(i) + "]";
    for (const std::string& file : Select(files, rule.assets, contentRoot, prefix, owner, rules)) {
      const fs::path source = contentRoot / file;
      // The store path drops the root: with root "builtin", "builtin/ui/logo.png" is stored as
      // "ui/logo.png".
      const std::string storePath = file.substr(prefix.size());
      if (!IsSafeRelativePath(storePath)) {
        throw PackError(source.string() + ": resource path '" + storePath +
                        "' is not a relative path of [A-Za-z0-9._-] segments");
      }
      // Resources have no overrides, so the file name alone decides the kind. Scenes and tables
      // are refused even though the kind is known.
      const std::optional<ContentKind> kind = KindFromFileName(storePath);
      if (!kind || *kind == ContentKind::Scene || *kind == ContentKind::Table) {
        throw PackError(source.string() + ": unknown kind of file for the resource store");
      }
      if (!storePaths.insert(storePath).second) continue;  // two rules naming the same file
      const std::string name = AssetNameOf(storePath);
      // The comparison is by asset name, so "GameVersion.txt" is refused as well as
      // "GameVersion.json".
      if (name == "AssetBundleMap" || name == "ResourceMap" || name == "GameVersion") {
        throw PackError(source.string() + ": resource name '" + name +
                        "' is taken by the build's own records");
      }
      resourceNames.Add(name, source);
      std::vector<std::uint8_t> bytes = ReadFileBytes(source);
      CheckDecodes(*kind, source, bytes);
      // The bytes are moved into the plan only after the check has read them.
      plan.resources.push_back({name, storePath, source, std::move(bytes)});
    }
  }
  // The order of the resource rules leaves no trace in the plan; the bundles, in contrast, keep
  // the order of their rules.
  std::sort(
      plan.resources.begin(), plan.resources.end(),
      [](const PlannedResource& a, const PlannedResource& b) { return a.storePath < b.storePath; });
  return plan;
}

}  // namespace alder::pack
