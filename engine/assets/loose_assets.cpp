/*
 * Keeps ownership of assets without a bundle in one process-wide list until they are destroyed
 * singly or all together.
 */
#include "engine/assets/loose_assets.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/object/object.hpp"

namespace alder::detail {

namespace {
std::vector<std::unique_ptr<Object>>& Loose() {
  static std::vector<std::unique_ptr<Object>> assets;
  return assets;
}
}  // namespace

void AdoptLooseAsset(std::unique_ptr<Object> asset) {
  if (asset) Loose().push_back(std::move(asset));
}

bool DestroyLooseAsset(const Object* asset) {
  auto& loose = Loose();
  auto it =
      std::find_if(loose.begin(), loose.end(), [&](const auto& a) { return a.get() == asset; });
  if (it == loose.end()) return false;
  // Taken out before the erase, so the asset's destructor runs when the list no longer contains
  // it.
  std::unique_ptr<Object> doomed = std::move(*it);
  loose.erase(it);
  return true;
}

void DestroyAllLooseAssets() {
  std::vector<std::unique_ptr<Object>> doomed;
  doomed.swap(Loose());
}

}  // namespace alder::detail
