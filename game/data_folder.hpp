#pragma once
// The program's data folder (Application::dataPath()) checked before the launcher starts, so
// that a copy of the program without its content stops with one line rather than running on
// empty maps and missing scenes.
#include <string>

namespace Platformer {

// Why `folder` cannot serve as the data folder ("it does not exist", "Resources/GameVersion.json
// is missing", ...), or "" when it can: it is a folder this process may list and enter, and
// holds the built-in records the launcher reads at start (GameVersion, AssetBundleMap,
// ResourceMap) as files it may read.
std::string DataFolderProblem(const std::string& folder);

}  // namespace Platformer
