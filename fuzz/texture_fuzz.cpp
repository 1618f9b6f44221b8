// Images inside a bundle (PNG through libpng): the file's bytes as a bundle carries them,
// decoded when the texture is loaded; and the same bytes as a downloaded image body
// (Texture2D::LoadImage: PNG or JPEG through libjpeg).
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/texture2d.hpp"
#include "fuzz/support/fuzz_files.hpp"
#include "fuzz/support/single_asset.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  alder::fuzz::LoadAsSingleAsset(alder::bundlefile::AssetKind::Texture, "art/image.png", data,
                                 size);
  alder::Texture2D texture(1, 1);
  texture.LoadImage(std::span<const std::uint8_t>(data, size));
  return 0;
}
