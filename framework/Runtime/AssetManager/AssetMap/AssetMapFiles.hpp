#pragma once
// Where the asset module's start-up takes the two maps from.
//   bundle map:   "<persistentDataPath>/AssetBundleMap.json" when the file exists, else the
//                 built-in text asset "AssetBundleMap"
//   resource map: the built-in text asset "ResourceMap"
// Nothing here throws. A persisted file that cannot be read or parsed is logged and the
// built-in map is used, and the persisted version record made with it is deleted (the next
// start takes the built-in record, whose check finds what the map no longer says); a built-in
// map that is missing or cannot be parsed is logged and that map is left empty:
//   "AssetBundleMap读取失败，改用内置的AssetBundleMap：{path} {reason}"
//   "内置资源映射读取失败，使用空映射：{name} {reason}"
// where {reason} is "找不到文本资源", "文件无法读取" or the JSON reader's message.
#include <string>

#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"

namespace CorvidFramework::Core {

class AssetMapFiles {
 public:
  AssetMapFiles() = delete;

  static std::string PersistedAssetBundleMapPath();
  static AssetBundleMap::MappingTable ReadAssetBundleMap();
  static ResourceMap::MappingTable ReadResourceMap();
};

}  // namespace CorvidFramework::Core
