#pragma once
// A texture cameras draw into. Only colour is kept (a depth buffer is accepted and ignored);
// its pixels live on the GPU and are read back with Texture2D::ReadPixels while it is the
// active target. The GPU texture is made at the first draw into it (Create makes it at once)
// and is lost with a renderer reset: IsCreated() then reads false until it is drawn again.
#include "engine/assets/texture.hpp"

namespace alder {

class RenderTexture : public Texture {
 public:
  RenderTexture();
  // Throws alder::ArgumentException for a size outside 1..Texture::kMaxSize. `depth` is the
  // depth buffer's bits, kept for callers that read it.
  RenderTexture(int width, int height, int depth = 24);
  ~RenderTexture() override;

  // Where Texture2D::ReadPixels reads from; null: the screen. The active texture does not
  // keep its object alive: a destroyed one reads as null.
  static RenderTexture* active();
  static void set_active(RenderTexture* texture);

  // A render texture the caller returns with ReleaseTemporary; textures given back are
  // handed out again for the same size.
  static RenderTexture* GetTemporary(int width, int height, int depth = 0);
  static void ReleaseTemporary(RenderTexture* texture);

  int depth() const noexcept { return _depth; }
  // Makes the GPU texture now; false without a render device.
  bool Create();
  // Frees the GPU texture (made again at the next draw into it).
  void Release();
  bool IsCreated() const noexcept;

 private:
  int _depth = 24;
};

}  // namespace alder
