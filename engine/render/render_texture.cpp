/*
 * Keeps the program-wide active render texture and a pool of temporaries, and ties a texture's GPU
 * side to the current RenderDevice. GetTemporary() puts a texture on the lent list and
 * ReleaseTemporary() moves it to the free list, so the pool owns it all along and callers hold
 * plain pointers. The constructor takes no GPU memory; that waits for Create() or another call
 * that reaches RenderDevice::Prepare().
 */
#include "engine/render/render_texture.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/render/render_device.hpp"

namespace alder {

namespace {
Ref<RenderTexture>& Active() {
  static Ref<RenderTexture> active;
  return active;
}

struct Temporaries {
  std::vector<std::unique_ptr<RenderTexture>> free;
  std::vector<std::unique_ptr<RenderTexture>> lent;
};
Temporaries& Pool() {
  static Temporaries pool;
  return pool;
}

std::shared_ptr<TextureStorage> TargetStorage(int width, int height) {
  Texture::CheckSize(width, height);
  auto storage = std::make_shared<TextureStorage>();
  storage->width = width;
  storage->height = height;
  storage->renderTarget = true;
  // CPU pixels too, so a Texture2D sharing this storage reads inside its bounds.
  storage->pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return storage;
}

void ResetForTests() {
  Active() = nullptr;
  Pool().free.clear();
  Pool().lent.clear();
}
}  // namespace

RenderTexture::RenderTexture() = default;

RenderTexture::RenderTexture(int width, int height, int depth)
    : Texture("", TargetStorage(width, height)), _depth(depth) {}

RenderTexture::~RenderTexture() = default;

RenderTexture* RenderTexture::active() { return Active().get(); }
void RenderTexture::set_active(RenderTexture* texture) { Active() = texture; }

// Reuse needs the exact width and height; the depth is simply overwritten. A reused texture is not
// cleared here, so it can still hold what was last drawn in it.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth) {
  Temporaries& pool = Pool();
  auto it = std::find_if(pool.free.begin(), pool.free.end(), [&](const auto& t) {
    return t->width() == width && t->height() == height;
  });
  std::unique_ptr<RenderTexture> texture;
  if (it != pool.free.end()) {
    texture = std::move(*it);
    pool.free.erase(it);
    texture->_depth = depth;
  } else {
    texture = std::make_unique<RenderTexture>(width, height, depth);
    texture->set_name("TempBuffer");
  }
  pool.lent.push_back(std::move(texture));
  return pool.lent.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  Temporaries& pool = Pool();
  auto it = std::find_if(pool.lent.begin(), pool.lent.end(),
                         [&](const auto& t) { return t.get() == texture; });
  // Null, a texture that was not lent or a second release matches nothing and is ignored.
  if (it == pool.lent.end()) return;
  pool.free.push_back(std::move(*it));
  pool.lent.erase(it);
}

bool RenderTexture::Create() {
  RenderDevice* device = RenderDevice::current();
  return device && device->Prepare(*this) != nullptr;
}

// Frees only the GPU side. The size and CPU pixels stay, so the next Prepare() makes a new,
// cleared texture.
void RenderTexture::Release() {
  if (_storage && _storage->gpu.release) _storage->gpu.release(_storage->gpu);
}

// A handle alone proves nothing after a Reset(): it must also carry the current device's
// generation.
bool RenderTexture::IsCreated() const noexcept {
  const RenderDevice* device = RenderDevice::current();
  return _storage && _storage->gpu.handle && device && _storage->gpu.device == device->generation();
}

ALDER_REGISTER_RESET(reset_order::kContent, &ResetForTests);

}  // namespace alder

ALDER_TYPE(alder::RenderTexture, alder::Texture, "Alder.RenderTexture");
