#pragma once
// The build manifest: every bundle of a build, its content hash and its dependencies. Loaded as
// the asset "AssetBundleManifest" of the manifest bundle.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/object/object.hpp"

namespace alder {

class AssetBundleManifest : public Object {
 public:
  AssetBundleManifest() = default;
  // Out of line: it anchors the class (and its registration) in the library.
  ~AssetBundleManifest() override;
  explicit AssetBundleManifest(std::vector<bundlefile::ManifestEntry> entries);

  // Bundle names sorted.
  std::vector<std::string> GetAllAssetBundles() const;
  // Direct and indirect dependencies, each listed after the bundles it depends on; a cycle is
  // cut where it closes. Empty for an unknown bundle.
  std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
  std::vector<std::string> GetDirectDependencies(std::string_view bundleName) const;
  // All zero for an unknown bundle.
  Hash128 GetAssetBundleHash(std::string_view bundleName) const;

 private:
  const bundlefile::ManifestEntry* Find(std::string_view bundleName) const;
  std::vector<bundlefile::ManifestEntry> _entries;  // sorted by name
};

}  // namespace alder
