#pragma once
// One input as one asset of a bundle, stored plainly, so the fuzzer works on the asset's own
// bytes (a PNG, a WAV) rather than on the bundle around them.
#include <cstddef>
#include <cstdint>

#include "engine/assets/bundle_format.hpp"

namespace alder::fuzz {

void LoadAsSingleAsset(bundlefile::AssetKind kind, const char* path, const std::uint8_t* data,
                       std::size_t size);

}  // namespace alder::fuzz
