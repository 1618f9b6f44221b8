/*
 * Builds the JSON texts that describe a finished build, and reads an earlier bundle map back. The
 * writers return strings and write no file. ReadPreviousMap takes the AbName, MD5 and Version
 * fields that AssetBundleMapJson puts in each entry, so a change to those names or their string
 * type must be made in both.
 */
#include "tools/alder-pack/records.hpp"

#include <nlohmann/json.hpp>

#include <utility>

#include "tools/alder-pack/file_io.hpp"
#include "tools/alder-pack/pack_error.hpp"
#include "tools/alder-pack/path_names.hpp"

namespace alder::pack {

namespace {

using ordered = nlohmann::ordered_json;

std::string Dump(const ordered& document) { return document.dump(2) + "\n"; }

// Cuts at the first dot of the file name, not the last, and ignores dots in folders:
// "ui.v2/icon.tar.gz" becomes "ui.v2/icon". A name without a dot is returned unchanged.
std::string WithoutExtension(const std::string& storePath) {
  const std::size_t slash = storePath.rfind('/');
  const std::size_t dot = storePath.find('.', slash == std::string::npos ? 0 : slash + 1);
  return dot == std::string::npos ? storePath : storePath.substr(0, dot);
}

}  // namespace

// Writes one entry per asset, not per bundle: version, size and MD5 belong to the whole bundle and
// are repeated for each asset in it. `plan` and its `rule` are followed without a test and must be
// set.
std::string AssetBundleMapJson(const std::vector<BuiltBundle>& bundles) {
  std::map<std::string, ordered> entries;  // sorted by asset name
  for (const BuiltBundle& bundle : bundles) {
    for (const PlannedAsset& asset : bundle.plan->assets) {
      ordered entry = ordered::object();
      entry["AbName"] = bundle.name;
      entry["AssetPath"] = ordered::array({asset.asset.path});
      entry["Version"] = bundle.version;
      // Written as a string of decimal digits, not as a JSON number.
      entry["Size"] = std::to_string(bundle.bytes.size());
      entry["MD5"] = bundle.md5;
      entry["Package"] = bundle.plan->rule->package;
      entry["Updated"] = "";
      // emplace keeps the first entry of a name, so asset names have to be unique across bundles;
      // PlanContent refuses duplicates.
      entries.emplace(asset.name, std::move(entry));
    }
  }
  ordered document = ordered::object();
  // ordered_json keeps the order of insertion, so the map's sorting carries over to the text and
  // the same input gives the same bytes.
  for (auto& [name, entry] : entries) document[name] = std::move(entry);
  return Dump(document);
}

std::string ResourceMapJson(const std::vector<PlannedResource>& resources) {
  std::map<std::string, std::string> entries;
  for (const PlannedResource& resource : resources)
    entries.emplace(resource.name, WithoutExtension(resource.storePath));
  ordered document = ordered::object();
  for (const auto& [name, path] : entries) document[name] = path;
  return Dump(document);
}

std::string GameVersionJson(const VersionRule& rule, const std::vector<std::string>& subPackages) {
  ordered document = ordered::object();
  document["Version"] = rule.version;
  document["AssetRemoteAddress"] = rule.remoteAddress;
  document["EnableHotUpdate"] = rule.enableHotUpdate;
  document["HotUpdateVersion"] = ordered::array();
  document["EnablePackage"] = rule.enablePackage;
  // Becomes a JSON array, also when there are no sub-packages.
  document["SubPackage"] = subPackages;
  return Dump(document);
}

// Returns bundle name -> MD5 -> version, so a bundle whose bytes are unchanged can be found by its
// digest. Any malformed entry fails the whole read.
PreviousVersions ReadPreviousMap(const std::filesystem::path& file) {
  const std::string text = ReadFileText(file);
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    throw PackError(file.string() + ": invalid JSON at byte " + std::to_string(error.byte));
  }
  if (!document.is_object())
    throw PackError(file.string() + ": not a bundle map (a JSON object of entries)");
  PreviousVersions versions;
  for (const auto& [name, entry] : document.items()) {
    const auto text = [&](const char* key) -> std::string {
      // An entry that is no object, a missing key and a value of another type all lead to the one
      // message below.
      const auto it = entry.is_object() ? entry.find(key) : entry.end();
      if (!entry.is_object() || it == entry.end() || !it->is_string()) {
        throw PackError(file.string() + ": entry '" + name + "': \"" + key + "\" must be a string");
      }
      return it->get<std::string>();
    };
    const std::string version = text("Version");
    if (!IsDottedVersion(version)) {
      throw PackError(file.string() + ": entry '" + name + "': \"Version\" '" + version +
                      "' is not dotted numbers");
    }
    // The assets of one bundle repeat the same three values, so three entries with the same name
    // and MD5 collapse into one; if their versions differ, the last one read stays.
    versions[text("AbName")][text("MD5")] = version;
  }
  return versions;
}

}  // namespace alder::pack
