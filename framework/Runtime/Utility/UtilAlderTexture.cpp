// Util::Alder over textures: decoding, bilinear resizing and rotation (Internal/TextureOps, which
// the texture extensions share).
#include "framework/Runtime/Utility/Internal/TextureOps.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Util {

// Passes its arguments unchanged to the shared Internal functions and returns their result as a
// unique_ptr, so the caller owns the texture and no state is kept between calls.
std::unique_ptr<alder::Texture2D> Alder::BytesToTexture2D(std::span<const std::uint8_t> bytes,
                                                          int width, int height) {
  return Internal::DecodeTexture(bytes, width, height);
}

std::unique_ptr<alder::Texture2D> Alder::ScaleTextureBilinear(
    const alder::Texture2D* originalTexture, float scaleFactor) {
  // The pointer and the factor go on untested, so what a null texture or a factor of zero does is
  // decided in Internal.
  return Internal::ScaleBilinear(originalTexture, scaleFactor);
}

std::unique_ptr<alder::Texture2D> Alder::SizeTextureBilinear(
    const alder::Texture2D* originalTexture, const alder::Vector2& size) {
  return Internal::SizeBilinear(originalTexture, size);
}

std::unique_ptr<alder::Texture2D> Alder::RotateTexture(const alder::Texture2D* texture,
                                                       float eulerAngles) {
  // The source is taken as const, and the result comes back as a separate owner.
  return Internal::Rotate(texture, eulerAngles);
}

}  // namespace CorvidFramework::Util
