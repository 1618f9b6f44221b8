// Util::Alder's screenshots (Internal/CameraScreenshot, which the camera extensions share).
#include "framework/Runtime/Utility/Internal/CameraScreenshot.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Util {

// Takes camera screenshots as textures or as sprites by handing the camera and a pixel format to
// two shared internal functions, one for each kind of result. The general forms pass the caller's
// format on, while the RGB and RGBA forms fix it.
std::unique_ptr<alder::Texture2D> Alder::CameraScreenshotAsTexture(
    alder::Camera* camera, alder::TextureFormat textureFormat) {
  return Internal::CameraScreenshot(camera, textureFormat);
}

std::unique_ptr<alder::Texture2D> Alder::CameraScreenshotAsTextureRGB(alder::Camera* camera) {
  // RGB565 takes two bytes a pixel, half of RGBA32, but keeps no alpha and fewer colour steps.
  return Internal::CameraScreenshot(camera, alder::TextureFormat::RGB565);
}

std::unique_ptr<alder::Texture2D> Alder::CameraScreenshotAsTextureRGBA(alder::Camera* camera) {
  return Internal::CameraScreenshot(camera, alder::TextureFormat::RGBA32);
}

OwnedSprite Alder::CameraScreenshotAsSprite(alder::Camera* camera,
                                            alder::TextureFormat textureFormat) {
  return Internal::CameraScreenshotSprite(camera, textureFormat);
}

OwnedSprite Alder::CameraScreenshotAsSpriteRGB(alder::Camera* camera) {
  return Internal::CameraScreenshotSprite(camera, alder::TextureFormat::RGB565);
}

OwnedSprite Alder::CameraScreenshotAsSpriteRGBA(alder::Camera* camera) {
  // RGBA32 keeps eight bits for each channel, including the alpha that the RGB form loses.
  return Internal::CameraScreenshotSprite(camera, alder::TextureFormat::RGBA32);
}

}  // namespace CorvidFramework::Util
