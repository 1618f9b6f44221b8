/*
 * Resolves a name and type by searching the loaded bundles, then the resource store. If both fail
 * and the type has a registered reader, the same search runs again for a text asset, which the
 * reader converts.
 */
#include "engine/assets/asset_resolver.hpp"

#include <map>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scenefile/scene_files.hpp"

namespace alder {

namespace {
// A local static, so registrations made during static initialisation find the map already built.
std::map<const TypeInfo*, TextFormReader>& TextForms() {
  static std::map<const TypeInfo*, TextFormReader> forms;
  return forms;
}

Object* Lookup(std::string_view name, const TypeInfo& wanted) {
  const std::vector<AssetBundle*> bundles = AssetBundle::GetAllLoadedAssetBundles();
  // A bundle that lists the name but yields nothing for the wanted type does not end the search.
  for (auto it = bundles.rbegin(); it != bundles.rend(); ++it)
    if ((*it)->Contains(name))
      if (Object* asset = (*it)->LoadAsset(name, wanted)) return asset;
  return Resources::Load(name, wanted);
}
}  // namespace

Object* ResolveAsset(std::string_view name, const TypeInfo& wanted) {
  if (Object* asset = Lookup(name, wanted)) return asset;
  const auto form = TextForms().find(&wanted);
  if (form == TextForms().end()) return nullptr;
  auto* text = static_cast<TextAsset*>(Lookup(name, TypeRegistry::Get<TextAsset>()));
  return text ? form->second(*text, wanted) : nullptr;
}

// Registering a type again replaces its reader.
void RegisterTextForm(const TypeInfo& type, TextFormReader reader) { TextForms()[&type] = reader; }

void InstallAssetResolver() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SceneFiles::SetAssetResolver(&ResolveAsset);
}

}  // namespace alder
