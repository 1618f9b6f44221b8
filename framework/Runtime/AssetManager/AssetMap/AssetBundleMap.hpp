#pragma once
// The bundle map: for every asset name, the bundle that carries it, the paths inside that
// bundle and the hot update's bookkeeping. Process-wide; the asset module installs it at start
// and the hot update replaces it after an update or a sub-package install. Main thread only.
//
// JSON form (Util::PlainJson, the nested entry is a registered record):
//   {"hero":{"AbName":"chars/hero.ab","AssetPath":["Assets/Hero.prefab"],"Version":"1.0.1",
//            "Size":"2048","MD5":"...","Package":null,"Updated":"1"}}
//   auto map = Util::PlainJson::ToObject<AssetBundleMap::MappingTable>(text);
//   std::string text = Util::PlainJson::ToJson(map);   // absent fields written as null
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace CorvidFramework::Core {

class AssetBundleMap {
 public:
  AssetBundleMap() = delete;

  // Every field may be absent (a member the JSON text lacked, or null); lookups treat an absent
  // Package or Updated as empty text.
  struct AssetMapping {
    // Relative to a bundle folder; the full path is the folder followed directly by this name.
    std::optional<std::string> AbName;
    // An asset entry: its path inside the bundle in the first element. A folder entry: the
    // asset names (keys of this map) of its members.
    std::optional<std::vector<std::string>> AssetPath;
    // Content version (dotted numbers) in which the bundle file last changed.
    std::optional<std::string> Version;
    // Bundle file size in decimal digits; empty counts as 0 where sizes are summed.
    std::optional<std::string> Size;
    // 32 lower-case hex digits, compared as text.
    std::optional<std::string> MD5;
    // Sub-package carrying the bundle; empty for the application package.
    std::optional<std::string> Package;
    // "1" once the hot update stored the bundle in the hot-update folder.
    std::optional<std::string> Updated;

    AssetMapping() = default;
    AssetMapping(std::optional<std::string> abName,
                 std::optional<std::vector<std::string>> assetPath,
                 std::optional<std::string> version, std::optional<std::string> size,
                 std::optional<std::string> md5, std::optional<std::string> package,
                 std::optional<std::string> updated);

    bool operator==(const AssetMapping&) const = default;
  };

  // Asset name (exact, case-sensitive) -> entry.
  using MappingTable = std::map<std::string, AssetMapping>;

  static MappingTable& Mappings();
  static void set_Mappings(MappingTable mappings);

  // Back to the empty map of a fresh process.
  static void ResetForTests();
};

}  // namespace CorvidFramework::Core
