/*
 * Unwraps a texture handle with the throwing liveness check, then leaves building the sprite to
 * the shared texture utility.
 */
#include "framework/Runtime/Extensions/Alder/SpriteExts.hpp"

#include "framework/Runtime/Extensions/Alder/SceneGraphListing.hpp"
#include "framework/Runtime/Utility/Internal/TextureOps.hpp"

namespace CorvidFramework {

std::unique_ptr<alder::Sprite> SpriteExts::ConvertToSprite(
    const alder::Ref<alder::Texture2D>& texture) {
  return Util::Internal::WholeTextureSprite(&detail::Alive(texture));
}

}  // namespace CorvidFramework
