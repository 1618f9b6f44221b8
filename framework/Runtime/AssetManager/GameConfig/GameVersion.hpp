#pragma once
// Which content version the installed game has, where its content server is and whether hot
// update and sub-packages are on. The same JSON form (Util::PlainJson, keys in field order)
// serves the built-in text asset "GameVersion", the persisted "/GameVersion.json" in the
// persistent data folder and the server's copy:
//   {"Version":"1.0.2","AssetRemoteAddress":"http://cdn/Game","EnableHotUpdate":true,
//    "HotUpdateVersion":[],"EnablePackage":false,"SubPackage":["Level2"]}
// A record made without arguments has null texts and lists and false flags, and a key the text
// lacks keeps that value.
#include <optional>
#include <string>
#include <vector>

namespace CorvidFramework::Core {

struct GameVersion {
  // Dotted numbers such as 1.2.3 (GameConfig::CompareVersions).
  std::optional<std::string> Version;
  // Without a closing "/".
  std::optional<std::string> AssetRemoteAddress;
  bool EnableHotUpdate = false;
  // Emptied when a hot update completes; nothing else reads it.
  std::optional<std::vector<std::string>> HotUpdateVersion;
  bool EnablePackage = false;
  // Sub-packages not yet installed.
  std::optional<std::vector<std::string>> SubPackage;

  GameVersion() = default;
  GameVersion(std::optional<std::string> version, std::optional<std::string> assetRemoteAddress,
              bool enableHotUpdate, std::optional<std::vector<std::string>> hotUpdateVersion,
              bool enablePackage, std::optional<std::vector<std::string>> subPackage);

  bool operator==(const GameVersion&) const = default;
};

}  // namespace CorvidFramework::Core
