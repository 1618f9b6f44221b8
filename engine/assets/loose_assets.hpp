#pragma once
// Assets whose bundle was unloaded with Unload(false): alive, owned by no bundle, destroyed by
// Resources::UnloadAsset / UnloadAll.
#include <memory>

namespace alder {
class Object;
namespace detail {

void AdoptLooseAsset(std::unique_ptr<Object> asset);
// True when the asset was loose (it is destroyed now).
bool DestroyLooseAsset(const Object* asset);
void DestroyAllLooseAssets();

}  // namespace detail
}  // namespace alder
