#pragma once
// The process-wide content records: the installed content's version record, the content
// server's record and the server's bundle map. The hot-update module loads, fetches and
// replaces them; the bundle folder helpers read the local record. Main thread only; the
// accessors hand out the live values, so a caller may edit them in place.
#include <string_view>

#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameVersion.hpp"

namespace CorvidFramework::Core {

class GameConfig {
 public:
  GameConfig() = delete;

  static GameVersion& LocalGameVersion();
  static void set_LocalGameVersion(GameVersion version);
  static GameVersion& RemoteGameVersion();
  static void set_RemoteGameVersion(GameVersion version);
  static AssetBundleMap::MappingTable& RemoteAssetBundleMap();
  static void set_RemoteAssetBundleMap(AssetBundleMap::MappingTable mappings);

  // -1 when version1 is lower, 1 when higher, 0 when equal. Parts split at "." and compared as
  // signed 32-bit integers (blanks around them allowed, a missing trailing part counts as 0),
  // so 1.2 == 1.2.0, 1.02 == 1.2 and 1.10 > 1.9. A part that is no number, an empty one too
  // ("1..2", ""), throws FormatException "Input string was not in a correct format."; one out of
  // range OverflowException "Value was either too large or too small for an Int32.".
  static int CompareVersions(std::string_view version1, std::string_view version2);

  // All three back to the empty values of a fresh process.
  static void ResetForTests();
};

}  // namespace CorvidFramework::Core
