/*
 * Renders a camera into a new texture or sprite by way of the shared screenshot functions in
 * Util::Internal. The variants named for a colour format only fix the format and call the general
 * one, which checks the handle, so a destroyed camera throws before any drawing starts. Each
 * result belongs to the caller.
 */
#include "framework/Runtime/Extensions/Alder/CameraExts.hpp"

#include "framework/Runtime/Extensions/Alder/SceneGraphListing.hpp"
#include "framework/Runtime/Utility/Internal/CameraScreenshot.hpp"

namespace CorvidFramework {

std::unique_ptr<alder::Texture2D> CameraExts::CameraScreenshotAsTexture(
    const alder::Ref<alder::Camera>& camera, alder::TextureFormat textureFormat) {
  return Util::Internal::CameraScreenshot(&detail::Alive(camera), textureFormat);
}

std::unique_ptr<alder::Texture2D> CameraExts::CameraScreenshotAsTextureRGB(
    const alder::Ref<alder::Camera>& camera) {
  // RGB565 stores no alpha, so transparency in the picture is lost; the RGBA variant keeps that
  // channel.
  return CameraScreenshotAsTexture(camera, alder::TextureFormat::RGB565);
}

std::unique_ptr<alder::Texture2D> CameraExts::CameraScreenshotAsTextureRGBA(
    const alder::Ref<alder::Camera>& camera) {
  return CameraScreenshotAsTexture(camera, alder::TextureFormat::RGBA32);
}

Util::OwnedSprite CameraExts::CameraScreenshotAsSprite(const alder::Ref<alder::Camera>& camera,
                                                       alder::TextureFormat textureFormat) {
  // The sprite has its own internal function because it must be handed over together with the
  // texture it shows.
  return Util::Internal::CameraScreenshotSprite(&detail::Alive(camera), textureFormat);
}

Util::OwnedSprite CameraExts::CameraScreenshotAsSpriteRGB(const alder::Ref<alder::Camera>& camera) {
  return CameraScreenshotAsSprite(camera, alder::TextureFormat::RGB565);
}

Util::OwnedSprite CameraExts::CameraScreenshotAsSpriteRGBA(
    const alder::Ref<alder::Camera>& camera) {
  return CameraScreenshotAsSprite(camera, alder::TextureFormat::RGBA32);
}

}  // namespace CorvidFramework
