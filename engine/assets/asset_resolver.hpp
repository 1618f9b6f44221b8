#pragma once
// Lets scene and template files name assets ({"asset": "name"}): first the asset paths of the
// loaded bundles (newest bundle first), then the resource store's paths. The asset area installs
// it with SceneFiles::SetAssetResolver the first time a bundle or resource is loaded; code that
// installs a resolver of its own can call ResolveAsset from it.
#include <string_view>

namespace alder {

class Object;
class TextAsset;
class TypeInfo;

Object* ResolveAsset(std::string_view name, const TypeInfo& wanted);

// Asset types stored as text assets whose reader lives in a library above this one (animation
// controllers and clips). ResolveAsset asked for such a type (exactly) finds the text asset of
// that name and returns what the reader makes of it; the reader owns its result. Registered
// during static initialisation.
using TextFormReader = Object* (*)(TextAsset& text, const TypeInfo& wanted);
void RegisterTextForm(const TypeInfo& type, TextFormReader reader);
// Installs ResolveAsset once per process (later calls do nothing).
void InstallAssetResolver();

}  // namespace alder
