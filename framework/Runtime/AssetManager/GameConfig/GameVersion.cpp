/*
 * Registers the version record's fields for reflection and defines the constructor that fills all
 * of them at once.
 */
#include "framework/Runtime/AssetManager/GameConfig/GameVersion.hpp"

#include <utility>

#include "engine/core/reflection/reflect.hpp"

// The JSON form has its keys in field order, so a field added to the struct needs its place in
// this list too.
ALDER_TYPE(CorvidFramework::Core::GameVersion, void, "CorvidFramework.Core.GameVersion",
           fields(Version, AssetRemoteAddress, EnableHotUpdate, HotUpdateVersion, EnablePackage,
                  SubPackage));

namespace CorvidFramework::Core {

// Arguments are taken by value and moved into the fields, so a caller that passes temporaries pays
// for no copy of the texts and lists.
GameVersion::GameVersion(std::optional<std::string> version,
                         std::optional<std::string> assetRemoteAddress, bool enableHotUpdate,
                         std::optional<std::vector<std::string>> hotUpdateVersion,
                         bool enablePackage, std::optional<std::vector<std::string>> subPackage)
    : Version(std::move(version)),
      AssetRemoteAddress(std::move(assetRemoteAddress)),
      EnableHotUpdate(enableHotUpdate),
      HotUpdateVersion(std::move(hotUpdateVersion)),
      EnablePackage(enablePackage),
      SubPackage(std::move(subPackage)) {}

}  // namespace CorvidFramework::Core
