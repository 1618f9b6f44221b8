#pragma once
// Extension functions over cameras: the camera drawn once into a new texture or sprite.
//
//   auto shot = CameraExts::CameraScreenshotAsTextureRGBA(camera);
//   Util::OwnedSprite thumbnail = CameraExts::CameraScreenshotAsSpriteRGB(camera);
//
// The receiver is a handle: a destroyed camera throws alder::NullReferenceException. The camera
// gets its own target back and the active render texture is put back, also when the render
// throws; the temporary target is released once read. Util::Alder's screenshots are the same
// function. Main thread only.
#include <memory>

#include "engine/assets/texture.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/render/camera.hpp"
#include "framework/Runtime/Utility/OwnedSprite.hpp"

namespace CorvidFramework {

class CameraExts {
 public:
  CameraExts() = delete;

  // A texture of the camera's pixel size in `textureFormat`, without mipmaps, applied.
  static std::unique_ptr<alder::Texture2D> CameraScreenshotAsTexture(
      const alder::Ref<alder::Camera>& camera, alder::TextureFormat textureFormat);
  // In 16-bit RGB (5, 6 and 5 bits: RGB565).
  static std::unique_ptr<alder::Texture2D> CameraScreenshotAsTextureRGB(
      const alder::Ref<alder::Camera>& camera);
  // In 32-bit RGBA.
  static std::unique_ptr<alder::Texture2D> CameraScreenshotAsTextureRGBA(
      const alder::Ref<alder::Camera>& camera);
  // A sprite over the whole screenshot, pivot at the lower-left corner, 100 pixels per unit,
  // handed over with its texture.
  static Util::OwnedSprite CameraScreenshotAsSprite(const alder::Ref<alder::Camera>& camera,
                                                    alder::TextureFormat textureFormat);
  static Util::OwnedSprite CameraScreenshotAsSpriteRGB(const alder::Ref<alder::Camera>& camera);
  static Util::OwnedSprite CameraScreenshotAsSpriteRGBA(const alder::Ref<alder::Camera>& camera);
};

}  // namespace CorvidFramework
