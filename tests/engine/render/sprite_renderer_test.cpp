// SpriteRenderer bounds through the object's transform and the flips.
#include "engine/render/sprite_renderer.hpp"

#include <gtest/gtest.h>

#include "engine/core/math/quaternion.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using alder::Vector3;

class SpriteRendererTest : public alder::test::EngineTest {};

// The tolerance absorbs rounding from the quarter turn, whose sines and cosines are not exact in
// floats.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(SpriteRendererTest, BoundsFollowTheTransformAndTheFlips) {
  alder::Texture2D texture(10, 10);
  // 10 pixels at 10 a unit make a 1 x 1 unit sprite. The two sprites differ only in pivot, the
  // middle here and the lower left corner below.
  const auto centred = alder::Sprite::Create(&texture, alder::Rect(0, 0, 10, 10), {0.5f, 0.5f}, 10);
  const auto corner = alder::Sprite::Create(&texture, alder::Rect(0, 0, 10, 10), {0, 0}, 10);
  alder::SceneObject* object = alder::SceneObject::CreateWith<alder::SpriteRenderer>("Sprite");
  object->transform()->set_position({3, 2, 1});
  auto* renderer = object->GetComponent<alder::SpriteRenderer>();
  ExpectNear(renderer->bounds().center, {3, 2, 1});
  ExpectNear(renderer->bounds().size(), {0, 0, 0});  // no sprite: an empty box at the object

  // Sprites are borrowed from the two owners above, which outlive the loop. A null sprite is not
  // among the cases, as the checks above cover it.
  struct Case {
    alder::Sprite* sprite;
    Vector3 scale;
    float degrees;
    bool flipX;
    Vector3 center, size;
  };
  const Case cases[] = {
      {centred.get(), {1, 1, 1}, 0, false, {3, 2, 1}, {1, 1, 0}},
      // Mirrored and stretched, then a quarter turn: 2 wide becomes 2 tall.
      {centred.get(), {-2, 1, 1}, 90, false, {3, 2, 1}, {1, 2, 0}},
      {corner.get(), {1, 1, 1}, 0, false, {3.5f, 2.5f, 1}, {1, 1, 0}},
      {corner.get(), {1, 1, 1}, 0, true, {2.5f, 2.5f, 1}, {1, 1, 0}},   // mirrored about the pivot
      {corner.get(), {-1, 1, 1}, 0, true, {3.5f, 2.5f, 1}, {1, 1, 0}},  // two mirrors
  };
  // One renderer serves every case, so each pass sets all four inputs and nothing carries over
  // from the case before. The position stays (3, 2, 1) throughout.
  for (const Case& c : cases) {
    renderer->set_sprite(c.sprite);
    object->transform()->set_localScale(c.scale);
    object->transform()->set_rotation(alder::Quaternion::Euler(0, 0, c.degrees));
    renderer->set_flipX(c.flipX);
    // With the corner pivot the sprite spans x 3 to 4, centre 3.5. The flip turns it about the
    // pivot to 2 to 3, centre 2.5, and a negative scale on top brings it back to 3.5.
    ExpectNear(renderer->bounds().center, c.center);
    ExpectNear(renderer->bounds().size(), c.size);
  }
}

}  // namespace
