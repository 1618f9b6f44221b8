#include "engine/assets/asset_resolver.hpp"

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/scenefile/scene_files.hpp"

namespace alder {

Object* ResolveAsset(std::string_view name, const TypeInfo& wanted) {
  const std::vector<AssetBundle*> bundles = AssetBundle::GetAllLoadedAssetBundles();
  for (auto it = bundles.rbegin(); it != bundles.rend(); ++it)
    if ((*it)->Contains(name))
      if (Object* asset = (*it)->LoadAsset(name, wanted)) return asset;
  return Resources::Load(name, wanted);
}

void InstallAssetResolver() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SceneFiles::SetAssetResolver(&ResolveAsset);
}

}  // namespace alder
