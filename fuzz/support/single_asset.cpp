/*
 * Builds a bundle in memory with the input as its only asset, writes it out with deflate off and
 * passes the written bundle to LoadEverything.
 */
#include "fuzz/support/single_asset.hpp"

#include "fuzz/support/bundle_walk.hpp"
#include "fuzz/support/fuzz_files.hpp"

namespace alder::fuzz {

void LoadAsSingleAsset(bundlefile::AssetKind kind, const char* path, const std::uint8_t* data,
                       std::size_t size) {
  bundlefile::BundleSpec spec;
  spec.deflate = false;
  spec.assets.push_back({path, kind, Copy(data, size)});
  LoadEverything(bundlefile::WriteBundle(spec));
}

}  // namespace alder::fuzz
