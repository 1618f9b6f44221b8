#pragma once
// The screenshot Util::Alder and the camera extensions share: the camera drawn once into a new
// render texture of its pixel size, read back into a new texture.
//
// Whatever happens, also when the render or the read throws, the camera gets back the target it
// had, the render texture that was active is active again, and the temporary target is gone.
#include <memory>

#include "engine/assets/texture.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/render/camera.hpp"
#include "framework/Runtime/Utility/OwnedSprite.hpp"

namespace CorvidFramework::Util::Internal {

// A camera-sized texture in `textureFormat` without mipmaps, applied. A null camera throws
// alder::NullReferenceException; a camera without pixels (or an unknown format)
// alder::ArgumentException.
std::unique_ptr<alder::Texture2D> CameraScreenshot(alder::Camera* camera,
                                                   alder::TextureFormat textureFormat);
// The same screenshot with a sprite over all of it (pivot (0, 0), 100 pixels per unit).
OwnedSprite CameraScreenshotSprite(alder::Camera* camera, alder::TextureFormat textureFormat);

}  // namespace CorvidFramework::Util::Internal
