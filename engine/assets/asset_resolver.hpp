#pragma once
// Lets scene and template files name assets ({"asset": "name"}): first the asset paths of the
// loaded bundles (newest bundle first), then the resource store's paths. The asset area installs
// it with SceneFiles::SetAssetResolver the first time a bundle or resource is loaded; code that
// installs a resolver of its own can call ResolveAsset from it.
#include <string_view>

namespace alder {

class Object;
class TypeInfo;

Object* ResolveAsset(std::string_view name, const TypeInfo& wanted);
// Installs ResolveAsset once per process (later calls do nothing).
void InstallAssetResolver();

}  // namespace alder
