// A frame of 2,000 sprites on 4 sorting layers, drawn by the camera pass into the software
// renderer (Engine::Step: gathering the renderers, building and sorting their quads, turning
// them into pixels, uploading nothing once steady), beside plain SDL_RenderGeometry calls over
// the same quads, built and sorted beforehand, one call each. Both run on one device in the same
// run; "ratio" is the engine's time over the plain calls' (goal: at most 1.3).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 640, kHeight = 360, kSprites = 2000, kLayers = 4;
constexpr float kUnit = kHeight / 10.0f;  // camera size 5: 36 pixels a unit
constexpr int kSide = 8;                  // texture pixels; 8 at 100 a unit: 0.08 units

struct Scene {
  std::unique_ptr<alder::RenderDevice> device;
  std::vector<std::unique_ptr<alder::Texture2D>> textures;
  std::vector<std::unique_ptr<alder::Sprite>> sprites;
  // The same quads for the plain calls, in draw order: layer by layer.
  struct Quad {
    SDL_Texture* texture;
    SDL_Vertex vertices[4];
  };
  std::vector<Quad> plain;
};

float Spread(int i, int n, float range) { return (float((i * 7919) % n) / n - 0.5f) * range; }

std::unique_ptr<Scene> Build() {
  alder::Engine::Instance().Reset();
  alder::ProjectSettings settings = alder::ProjectSettings::Defaults();
  settings.sortingLayers = {"Back", "Default", "Front", "Top"};
  alder::ProjectSettings::SetCurrent(settings);
  auto scene = std::make_unique<Scene>();
  scene->device = alder::RenderDevice::CreateHeadless(kWidth, kHeight);
  for (int layer = 0; layer < kLayers; ++layer) {
    auto texture = std::make_unique<alder::Texture2D>(kSide, kSide);
    const alder::Color32 c(static_cast<std::uint8_t>(60 * layer + 40), 128,
                           static_cast<std::uint8_t>(200 - 40 * layer), 255);
    texture->SetPixels32(std::vector<alder::Color32>(kSide * kSide, c));
    texture->Apply();
    scene->sprites.push_back(alder::Sprite::Create(texture.get(), alder::Rect(0, 0, kSide, kSide),
                                                   {0.5f, 0.5f}, 100.0f));
    scene->textures.push_back(std::move(texture));
  }
  auto* camera =
      alder::SceneObject::CreateWith<alder::Camera>("Camera")->GetComponent<alder::Camera>();
  camera->transform()->set_position({0, 0, -10});
  static const char* kNames[kLayers] = {"Back", "Default", "Front", "Top"};
  struct Placed {
    int layer;
    float x, y;
  };
  std::vector<Placed> placed;
  for (int i = 0; i < kSprites; ++i) {
    const int layer = i % kLayers;  // added interleaved, drawn grouped: the sort has work to do
    const float x = Spread(i, kSprites, 17.0f), y = Spread(i * 31 + 5, kSprites, 9.0f);
    auto* object = alder::SceneObject::CreateWith<alder::SpriteRenderer>("Sprite");
    object->transform()->set_position({x, y, 0});
    auto* renderer = object->GetComponent<alder::SpriteRenderer>();
    renderer->set_sprite(scene->sprites[layer].get());
    renderer->set_sortingLayerName(kNames[layer]);
    placed.push_back({layer, x, y});
  }
  alder::Engine::Instance().Step(0.016f);  // uploads the textures
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.layer < b.layer; });
  const float half = kSide / 100.0f / 2.0f * kUnit;
  for (const Placed& p : placed) {
    const float cx = kWidth / 2.0f + p.x * kUnit, cy = kHeight / 2.0f - p.y * kUnit;
    SDL_Texture* texture = scene->device->Prepare(*scene->textures[p.layer]);
    const SDL_Color white{255, 255, 255, 255};
    scene->plain.push_back({texture,
                            {{{cx - half, cy + half}, white, {0, 1}},
                             {{cx + half, cy + half}, white, {1, 1}},
                             {{cx + half, cy - half}, white, {1, 0}},
                             {{cx - half, cy - half}, white, {0, 0}}}});
  }
  return scene;
}

double PlainFrame(const Scene& scene) {
  static const int kIndices[6] = {0, 1, 3, 1, 2, 3};
  SDL_Renderer* renderer = scene.device->renderer();
  const auto begin = Clock::now();
  SDL_SetRenderDrawColor(renderer, 49, 77, 121, 255);
  SDL_RenderClear(renderer);
  for (const Scene::Quad& q : scene.plain) {
    SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, q.texture, q.vertices, 4, kIndices, 6);
  }
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

void BM_Frame2000SpritesOn4Layers(benchmark::State& state) {
  const std::unique_ptr<Scene> scene = Build();
  double engineTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    alder::Engine::Instance().Step(0.016f);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    state.SetIterationTime(seconds);
    engineTotal += seconds;
    plainTotal += PlainFrame(*scene);
  }
  state.counters["ratio"] = plainTotal > 0 ? engineTotal / plainTotal : 0;
  state.counters["plain_ms"] = plainTotal / state.iterations() * 1e3;
  state.SetItemsProcessed(state.iterations() * kSprites);
  alder::Engine::Instance().Reset();
}
BENCHMARK(BM_Frame2000SpritesOn4Layers)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
