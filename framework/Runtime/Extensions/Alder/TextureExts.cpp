#include "framework/Runtime/Extensions/Alder/TextureExts.hpp"

#include "framework/Runtime/Extensions/Alder/SceneGraphListing.hpp"
#include "framework/Runtime/Utility/Internal/TextureOps.hpp"

namespace CorvidFramework {

std::unique_ptr<alder::Texture2D> TextureExts::Clone(const alder::Ref<alder::Texture2D>& texture) {
  return Util::Internal::CloneTexture(&detail::Alive(texture));
}

std::unique_ptr<alder::Texture2D> TextureExts::ConvertToSprite(
    const alder::Ref<alder::Sprite>& sprite) {
  return Util::Internal::SpriteToTexture(&detail::Alive(sprite));
}

std::unique_ptr<alder::Texture2D> TextureExts::ScaleTextureBilinear(
    const alder::Ref<alder::Texture2D>& texture, float scaleFactor) {
  return Util::Internal::ScaleBilinear(&detail::Alive(texture), scaleFactor);
}

std::unique_ptr<alder::Texture2D> TextureExts::SizeTextureBilinear(
    const alder::Ref<alder::Texture2D>& texture, const alder::Vector2& size) {
  return Util::Internal::SizeBilinear(&detail::Alive(texture), size);
}

std::unique_ptr<alder::Texture2D> TextureExts::RotateTexture(
    const alder::Ref<alder::Texture2D>& texture, float eulerAngles) {
  return Util::Internal::Rotate(&detail::Alive(texture), eulerAngles);
}

// A wrapper declared in another format than its storage's would decode every pixel wrongly
// (an RGBA32 source read as RGB24 runs three bytes a pixel), so it takes the source's.
std::unique_ptr<alder::Texture2D> TextureExts::ToTexture2D(
    const alder::Ref<alder::Texture>& texture) {
  return alder::Texture2D::SharingWith(detail::Alive(texture));
}

}  // namespace CorvidFramework
