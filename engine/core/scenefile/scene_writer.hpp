#pragma once
// Writes scene objects and everything below them as one scene file document.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/scenefile/asset_hooks.hpp"

namespace alder {

class SceneObject;

namespace scenefile {

// Ids follow the traversal: each object, then its components, then its children. Roots that
// are null, destroyed, repeated or below another given root are skipped (the latter are written
// under that root).
nlohmann::json WriteScene(const std::vector<SceneObject*>& roots, const AssetNamer& namer);

}  // namespace scenefile
}  // namespace alder
