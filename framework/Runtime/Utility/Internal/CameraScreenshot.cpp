#include "framework/Runtime/Utility/Internal/CameraScreenshot.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/render/render_texture.hpp"
#include "framework/Runtime/Utility/Internal/TextureOps.hpp"

namespace CorvidFramework::Util::Internal {

namespace {

// What the screenshot changes, put back on the way out: the active render texture, then the
// camera's own target (a camera destroyed meanwhile is left alone). Handles, so a target
// destroyed meanwhile comes back as null rather than dangling.
class TargetsRestored {
 public:
  explicit TargetsRestored(alder::Camera& camera)
      : _camera(&camera),
        _cameraTarget(camera.targetTexture()),
        _active(alder::RenderTexture::active()) {}
  TargetsRestored(const TargetsRestored&) = delete;
  TargetsRestored& operator=(const TargetsRestored&) = delete;
  ~TargetsRestored() {
    alder::RenderTexture::set_active(_active.get());
    if (_camera) _camera->set_targetTexture(_cameraTarget.get());
  }

 private:
  alder::Ref<alder::Camera> _camera;
  alder::Ref<alder::RenderTexture> _cameraTarget;
  alder::Ref<alder::RenderTexture> _active;
};

}  // namespace

std::unique_ptr<alder::Texture2D> CameraScreenshot(alder::Camera* camera,
                                                   alder::TextureFormat textureFormat) {
  ALDER_ASSERT_MAIN_THREAD();
  if (!camera) throw alder::NullReferenceException();
  const int width = camera->pixelWidth();
  const int height = camera->pixelHeight();
  // Declared before the restorer, so it goes after the targets are back: nothing is left
  // pointing at it, and nothing keeps it once the pixels are read.
  auto target = std::make_unique<alder::RenderTexture>(width, height, 24);
  const TargetsRestored restored(*camera);
  camera->set_targetTexture(target.get());
  camera->Render();
  auto texture = std::make_unique<alder::Texture2D>(width, height, textureFormat, false);
  alder::RenderTexture::set_active(target.get());
  texture->ReadPixels(alder::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0,
                      0);
  texture->Apply();
  return texture;
}

OwnedSprite CameraScreenshotSprite(alder::Camera* camera, alder::TextureFormat textureFormat) {
  OwnedSprite shot;
  shot.texture = CameraScreenshot(camera, textureFormat);
  shot.sprite = WholeTextureSprite(shot.texture.get());
  return shot;
}

}  // namespace CorvidFramework::Util::Internal
