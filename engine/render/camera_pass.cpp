#include "engine/render/camera_pass.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/texture.hpp"
#include "engine/core/log/debug_lines.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderer_list.hpp"

namespace alder {

namespace {

// Kept across frames: a steady scene draws without allocating.
struct Scratch {
  DrawList list;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<const Camera*> cameras;
};
Scratch& S() {
  static Scratch scratch;
  return scratch;
}

// Destroying a component frees it before any frame can draw again (and its destructor takes
// it off the lists), so a listed component is alive and only its object's state counts.
bool Drawable(const Component& c) {
  const SceneObject* object = c.sceneObject();
  return object && object->activeInHierarchy() && !object->isTemplate();
}

// World x-y to pixels of the camera's viewport (SDL's axes: y down from its top edge).
struct ViewMap {
  float ox = 0, oy = 0;  // camera position
  float xx = 0, xy = 0;  // pixels x per world x, per world y
  float yx = 0, yy = 0;  // pixels y per world x, per world y
  float cx = 0, cy = 0;  // viewport centre in pixels
  SDL_FPoint operator()(float x, float y) const {
    const float dx = x - ox, dy = y - oy;
    return {cx + xx * dx + xy * dy, cy + yx * dx + yy * dy};
  }
};

ViewMap MapFor(const Camera& camera, int viewportWidth, int viewportHeight) {
  ViewMap m;
  const Transform* t = camera.transform();
  const Vector3 position = t->position();
  const Quaternion inverse = Quaternion::Inverse(t->rotation());
  const Vector3 right = inverse * Vector3::right();  // view coordinates of world x
  const Vector3 up = inverse * Vector3::up();        // view coordinates of world y
  const float size = camera.orthographicSize();
  const float halfHeight = size != 0.0f ? size : 1e-6f;
  const float aspect = camera.aspect() != 0.0f ? camera.aspect() : 1.0f;
  const float sx = viewportWidth / (2.0f * halfHeight * aspect);
  const float sy = viewportHeight / (2.0f * halfHeight);
  m.ox = position.x, m.oy = position.y;
  m.xx = sx * right.x, m.xy = sx * up.x;
  m.yx = -sy * right.y, m.yy = -sy * up.y;
  m.cx = viewportWidth * 0.5f, m.cy = viewportHeight * 0.5f;
  return m;
}

// Rounds half up: this runs for every vertex of a frame, and no caller compares these bytes
// with Color32's halves-to-even.
std::uint8_t Channel(float c) {
  return static_cast<std::uint8_t>((c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f) * 255.0f + 0.5f);
}
SDL_Color ToSdl(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

void Flush(SDL_Renderer* renderer, SDL_Texture* texture, BlendMode blend) {
  Scratch& s = S();
  if (s.indices.empty()) return;
  const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (texture) {
    SDL_SetTextureBlendMode(texture, mode);
  } else {
    SDL_SetRenderDrawBlendMode(renderer, mode);
  }
  SDL_RenderGeometry(renderer, texture, s.vertices.data(), static_cast<int>(s.vertices.size()),
                     s.indices.data(), static_cast<int>(s.indices.size()));
  s.vertices.clear();
  s.indices.clear();
}

void DrawItems(RenderDevice& device, const ViewMap& map, SDL_Texture* target) {
  Scratch& s = S();
  SDL_Renderer* renderer = device.renderer();
  const auto vertices = s.list.vertices();
  const auto indices = s.list.indices();
  const Texture* runTexture = nullptr;
  SDL_Texture* runHandle = nullptr;
  BlendMode runBlend = BlendMode::Alpha;
  s.vertices.clear();
  s.indices.clear();
  for (const DrawItem& item : s.list.items()) {
    if (item.texture != runTexture || item.blend != runBlend) {
      Flush(renderer, runHandle, runBlend);
      runTexture = item.texture;
      runBlend = item.blend;
      runHandle = item.texture ? device.Prepare(*item.texture) : nullptr;
    }
    // A texture that cannot be made, or the one being drawn into, is left out.
    if (item.texture && (!runHandle || runHandle == target)) continue;
    const int base = static_cast<int>(s.vertices.size());
    for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
      const DrawVertex& v = vertices[item.firstVertex + i];
      s.vertices.push_back(
          {map(v.position.x, v.position.y), ToSdl(v.color), {v.uv.x, 1.0f - v.uv.y}});
    }
    for (std::uint32_t i = 0; i < item.indexCount; ++i)
      s.indices.push_back(indices[item.firstIndex + i] + base);
  }
  Flush(renderer, runHandle, runBlend);
}

void DrawLines(SDL_Renderer* renderer, const ViewMap& map) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const DebugLine& line : DebugLines::all()) {
    const SDL_Color c = ToSdl(line.color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    const SDL_FPoint a = map(line.start.x, line.start.y);
    const SDL_FPoint b = map(line.end.x, line.end.y);
    SDL_RenderDrawLineF(renderer, a.x, a.y, b.x, b.y);
  }
}

}  // namespace

void CameraPass::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Engine::Instance().AddPermanentHook(FramePhase::Render, &CameraPass::RunFrame);
}

void CameraPass::RenderCamera(const Camera& camera, RenderDevice& device) {
  if (!device.SetTarget(camera.targetTexture())) return;
  SDL_Renderer* renderer = device.renderer();
  const int width = device.targetWidth(), height = device.targetHeight();
  const Rect r = camera.rect();
  const auto edge = [](float v, int size) {
    return std::clamp(static_cast<int>(std::lround(v * size)), 0, size);
  };
  const int x0 = edge(r.x, width), x1 = edge(r.xMax(), width);
  const int y0 = edge(r.y, height), y1 = edge(r.yMax(), height);
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect viewport{x0, height - y1, x1 - x0, y1 - y0};
  SDL_RenderSetViewport(renderer, &viewport);
  const SDL_Color background = ToSdl(camera.backgroundColor());
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
  SDL_RenderFillRect(renderer, nullptr);

  Scratch& s = S();
  s.list.Clear();
  const int mask = camera.cullingMask();
  const std::span<Renderer* const> renderers = RendererList::Live();
  for (std::size_t i = 0, n = renderers.size(); i < n; ++i) {
    // Renderers, their objects and transforms lie all over the heap and the frame's pixels
    // have pushed them out of the cache: ask for them a few renderers ahead, one hop a step.
    if (i + 16 < n) {
      const char* ahead = reinterpret_cast<const char*>(renderers[i + 16]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    if (i + 8 < n)
      if (const SceneObject* ahead = renderers[i + 8]->sceneObject()) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
        __builtin_prefetch(ahead->transform());
        __builtin_prefetch(reinterpret_cast<const char*>(ahead->transform()) + 64);
      }
    Renderer* renderer = renderers[i];
    if (!renderer->enabled() || !Drawable(*renderer)) continue;
    const int layer = renderer->sceneObject()->layer();
    if (layer >= 0 && layer < 32 && !(mask & (1 << layer))) continue;
    renderer->BuildGeometry(s.list, camera);
  }
  s.list.Sort();
  const ViewMap map = MapFor(camera, viewport.w, viewport.h);
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  DrawItems(device, map, target);
  DrawLines(renderer, map);
  SDL_RenderSetViewport(renderer, nullptr);
}

void CameraPass::RunFrame() {
  RenderDevice* device = RenderDevice::current();
  if (!device) return;
  DebugLines::DropExpired(Time::frameCount(), Time::timeAsDouble());
  Scratch& s = S();
  s.cameras.clear();
  for (const Camera* camera : CameraList::Live())
    if (camera->isActiveAndEnabled() && Drawable(*camera)) s.cameras.push_back(camera);
  std::sort(s.cameras.begin(), s.cameras.end(), [](const Camera* a, const Camera* b) {
    const bool aTarget = a->targetTexture() != nullptr, bTarget = b->targetTexture() != nullptr;
    if (aTarget != bTarget) return aTarget;
    if (a->depth() != b->depth()) return a->depth() < b->depth();
    return a->creationSerial() < b->creationSerial();
  });
  device->SetTarget(nullptr);
  SDL_SetRenderDrawBlendMode(device->renderer(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(device->renderer(), 0, 0, 0, 255);
  SDL_RenderClear(device->renderer());
  for (const Camera* camera : s.cameras) RenderCamera(*camera, *device);
  DebugLines::MarkShown();
  device->Present();
}

}  // namespace alder
