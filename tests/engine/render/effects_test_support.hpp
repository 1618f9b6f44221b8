#pragma once
// Helpers of the effect renderer tests: the geometry a renderer hands one camera, read back
// from the draw list, and small textures and sprites.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/renderer.hpp"

namespace alder::test {

// The camera the renderers are built for (they draw the same for every camera): one per
// engine, made on first use.
inline const Camera& AnyCamera() {
  static Ref<Camera> camera;
  if (!camera) camera = SceneObject::CreateWith<Camera>("camera")->GetComponent<Camera>();
  return *camera;
}

inline void Build(Renderer& renderer, DrawList& out) {
  out.Clear();
  renderer.BuildGeometry(out, AnyCamera());
}

// The vertices of one item, in its own order.
inline std::vector<DrawVertex> ItemVertices(const DrawList& list, std::size_t item) {
  const DrawItem& it = list.items()[item];
  auto v = list.vertices().subspan(it.firstVertex, it.vertexCount);
  return {v.begin(), v.end()};
}

inline std::vector<int> ItemIndices(const DrawList& list, std::size_t item) {
  const DrawItem& it = list.items()[item];
  auto v = list.indices().subspan(it.firstIndex, it.indexCount);
  return {v.begin(), v.end()};
}

inline std::unique_ptr<Texture2D> MakeTexture(int width, int height) {
  return std::make_unique<Texture2D>("tex", width, height,
                                     std::vector<std::uint8_t>(width * height * 4, 255));
}

inline std::unique_ptr<Sprite> MakeSprite(Texture2D* texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit) {
  SpriteDescription d;
  d.hasRect = true;
  d.rect = rect;
  d.pivot = pivot;
  d.pixelsPerUnit = pixelsPerUnit;
  return std::make_unique<Sprite>("sprite", texture, d);
}

#define EXPECT_VEC2_NEAR(actual, ex, ey, tol) \
  do {                                        \
    const ::alder::Vector2 _a = (actual);     \
    EXPECT_NEAR(_a.x, (ex), (tol));           \
    EXPECT_NEAR(_a.y, (ey), (tol));           \
  } while (0)

}  // namespace alder::test
