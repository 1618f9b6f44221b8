#pragma once
// The rules file: which content files go into which bundle, which into the built-in resource
// store, and the version record the build ships. Format in docs/alder-pack.md.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace alder::pack {

// What a content file turns into. Table is a workbook whose sheets become config-table assets.
enum class ContentKind { Text, Bytes, Texture, Sprite, AudioClip, Template, Scene, Table };

std::optional<ContentKind> ParseContentKind(std::string_view name);
const char* ContentKindName(ContentKind kind);
// From the file name: ".txt"/".json" Text, ".bytes" Bytes, ".png" Texture, ".sprite.json"
// Sprite, ".wav"/".ogg"/".flac" AudioClip, ".template.json" Template, ".scene.json" Scene,
// ".xlsx"/".xls" Table.
std::optional<ContentKind> KindFromFileName(std::string_view fileName);

struct KindOverride {
  std::string pattern;
  ContentKind kind;
};

struct BundleRule {
  std::string name;                       // AbName, relative to the platform folder
  std::vector<std::string> assets;        // patterns relative to the content folder
  std::vector<KindOverride> kinds;        // first matching pattern wins
  std::vector<std::string> dependencies;  // direct
  std::string package;                    // "" = application package
  bool deflate = true;
};

struct ResourceRule {
  std::string root;                 // folder of the content, "" = the content folder itself
  std::vector<std::string> assets;  // patterns relative to root
};

struct VersionRule {
  std::string version;
  std::string remoteAddress;
  bool enableHotUpdate = false;
  bool enablePackage = false;
  std::optional<std::vector<std::string>> subPackages;  // absent: every package the bundles name
};

struct Rules {
  std::filesystem::path file;  // where they were read from, for messages
  VersionRule gameVersion;
  std::vector<BundleRule> bundles;
  std::vector<ResourceRule> resources;
  // The project settings file in the content folder ("" for none): checked with
  // ProjectSettings::Parse and copied to <out>/project.json, which the program loads.
  std::string projectSettings;
};

// Throws PackError naming the file: unreadable, invalid JSON, a key or value of the wrong kind,
// an unsafe name, a duplicate bundle.
Rules ReadRules(const std::filesystem::path& file);

}  // namespace alder::pack
