/*
 * Walks a bundle held in memory: loads it, then its assets, then its scenes, and finally unloads
 * it and resets the engine. A refused bundle ends the walk at once. Scene errors are caught one by
 * one, so a bad scene does not hide the next.
 */
#include "fuzz/support/bundle_walk.hpp"

#include <string>
#include <string_view>

#include "engine/assets/asset_bundle.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/scenefile/scene_files.hpp"
#include "fuzz/support/fuzz_files.hpp"

namespace alder::fuzz {

namespace {

// "scenes/Level1.scene.json" -> "Level1", as the bundle names its scenes.
std::string SceneName(std::string_view path) {
  // Without a slash the whole path is kept, and a name lacking the suffix stays as it is:
  // "a/b.json" gives "b.json".
  const std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  constexpr std::string_view kSuffix = ".scene.json";
  if (path.ends_with(kSuffix)) path.remove_suffix(kSuffix.size());
  return std::string(path);
}

}  // namespace

void LoadEverything(std::vector<std::uint8_t> bytes) {
  AssetBundle* bundle = AssetBundle::LoadFromMemory(std::move(bytes));
  if (!bundle) return;  // refused and logged: the expected answer to most inputs
  for (const std::string& name : bundle->GetAllAssetNames()) bundle->LoadAsset(name);
  for (const std::string& path : bundle->GetAllScenePaths()) {
    const std::string scene = SceneName(path);
    if (!bundle->HasScene(scene)) continue;
    try {
      SceneFiles::LoadTextInto(bundle->SceneText(scene), scene);
    } catch (const alder::Exception&) {
    }
  }
  bundle->Unload(true);
  ResetEngine();
}

}  // namespace alder::fuzz
