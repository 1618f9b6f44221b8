/*
 * Reads the two asset maps from JSON text and turns read and parse failures into a log line plus a
 * fallback. The bundle map is tried first from the persistent data folder and then from the
 * built-in text asset, while the resource map has only the built-in source. Both built-in reads
 * share one template, which ends in an empty map when the asset is missing or its text does not
 * parse.
 */
#include "framework/Runtime/AssetManager/AssetMap/AssetMapFiles.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/assets/resources.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

namespace CorvidFramework::Core {

namespace {

constexpr std::string_view kMissingAsset = "找不到文本资源";
constexpr std::string_view kUnreadableFile = "文件无法读取";

void LogPersistedFallback(const std::string& path, std::string_view reason) {
  LogCorvid::LogError("AssetBundleMap读取失败，改用内置的AssetBundleMap：" + path + " " +
                      std::string(reason));
}

void LogBuiltInEmpty(std::string_view name, std::string_view reason) {
  LogCorvid::LogError("内置资源映射读取失败，使用空映射：" + std::string(name) + " " +
                      std::string(reason));
}

// The map, or the reader's message.
template <class Map>
std::optional<Map> Parse(std::string_view text, std::string& error) {
  // The reader reports bad text by throwing; here that becomes an empty result. The error text is
  // written only on failure, so callers look at it only after testing the result.
  try {
    return Util::PlainJson::ToObject<Map>(text);
  } catch (const alder::Exception& e) {
    error = e.Message();
  }
  return std::nullopt;
}

template <class Map>
Map ReadBuiltIn(std::string_view name) {
  const auto* asset = alder::Resources::Load<alder::TextAsset>(name);
  if (!asset) {
    LogBuiltInEmpty(name, kMissingAsset);
    return {};
  }
  std::string error;
  std::optional<Map> map = Parse<Map>(asset->text(), error);
  if (!map) {
    LogBuiltInEmpty(name, error);
    return {};
  }
  return std::move(*map);
}

}  // namespace

std::string AssetMapFiles::PersistedAssetBundleMapPath() {
  return alder::Application::persistentDataPath() + "/AssetBundleMap.json";
}

AssetBundleMap::MappingTable AssetMapFiles::ReadAssetBundleMap() {
  const std::string path = PersistedAssetBundleMapPath();
  // With an error code, exists does not throw. A query that fails returns false and is treated
  // like a missing file.
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    if (std::optional<std::string> text = FileTools::SafeReadAllText(path)) {
      std::string error;
      // Success is judged by parsing, not by content: a persisted map without entries is returned
      // as it is and does not fall back to the built-in one.
      if (auto map = Parse<AssetBundleMap::MappingTable>(*text, error)) return std::move(*map);
      LogPersistedFallback(path, error);
    } else {
      LogPersistedFallback(path, kUnreadableFile);
    }
    // The persisted version was recorded together with this map: kept over the built-in map it
    // would tell every later check that the bundles of that version are in place.
    HotUpdateRecords::DropLocalVersion();
  }
  return ReadBuiltIn<AssetBundleMap::MappingTable>("AssetBundleMap");
}

ResourceMap::MappingTable AssetMapFiles::ReadResourceMap() {
  return ReadBuiltIn<ResourceMap::MappingTable>("ResourceMap");
}

}  // namespace CorvidFramework::Core
