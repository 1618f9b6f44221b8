// Light2D: its sprite's quad through the transform, drawn additively in its colour times its
// intensity.
#include "engine/render/light2d.hpp"

#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/engine/render/effects_test_support.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

using test::Build;
using test::ItemVertices;
using test::MakeSprite;
using test::MakeTexture;

class Light2DTest : public test::EngineTest {
 protected:
  std::unique_ptr<Texture2D> atlas = MakeTexture(64, 32);
  DrawList list;
};

TEST_F(Light2DTest, ALightIsItsSpriteDrawnAdditivelyInItsColourTimesIntensity) {
  // At 16 pixels a unit the 64 x 32 rectangle is 4 x 2 units, and the pivot lies 1 unit in from
  // the left edge and 1 up from the bottom.
  auto glow = MakeSprite(atlas.get(), {0, 0, 64, 32}, {0.25f, 0.5f}, 16);
  auto* light = SceneObject::Create("light")->AddComponent<Light2D>();
  light->transform()->set_position({1, 1, 2});
  light->transform()->set_localScale({2, 2, 1});
  Build(*light, list);
  EXPECT_TRUE(list.items().empty()) << "no sprite, nothing drawn";

  light->set_sprite(glow.get());
  light->set_color(Color(1, 0.5f, 0.25f, 0.5f));
  light->set_intensity(0.8f);
  Build(*light, list);
  ASSERT_EQ(list.items().size(), 1u);
  EXPECT_EQ(list.items()[0].blend, BlendMode::Additive);
  EXPECT_EQ(list.items()[0].texture, static_cast<const Texture*>(atlas.get()));
  // Depth comes from the z of the transform, not from the sprite or its scale.
  EXPECT_FLOAT_EQ(list.items()[0].key.depth, 2.0f);
  const auto v = ItemVertices(list, 0);
  // 4 x 2 units, pivot a quarter in, scaled 2 about (1, 1).
  EXPECT_VEC2_NEAR(v[0].position, -1.0f, -1.0f, 1e-5f);
  // The scaled quad reaches 6 units right of the pivot and 2 above it, so this corner is (1 + 6, 1
  // + 2).
  EXPECT_VEC2_NEAR(v[2].position, 7.0f, 3.0f, 1e-5f);
  EXPECT_EQ(v[0].uv, Vector2(0, 0));
  EXPECT_EQ(v[2].uv, Vector2(1, 1));
  // Intensity scales red, green and blue only: 0.5 x 0.8 is 0.4 and 0.25 x 0.8 is 0.2, while alpha
  // stays 0.5.
  EXPECT_EQ(v[1].color, Color(0.8f, 0.4f, 0.2f, 0.5f));
  EXPECT_EQ(light->bounds().max(), Vector3(7, 3, 2));
}

}  // namespace
}  // namespace alder
