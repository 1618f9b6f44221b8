// Tweens of sprite colours and alphas and of material colours and float properties.
#include <memory>

#include "engine/core/scene/object_ops.hpp"
#include "engine/render/shader.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenExtension.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::Core {
namespace {

using alder::Color;

class TweenRenderTest : public test::CorvidTest {
 protected:
  // The base set-up runs first, then the host is bound, and the module is fetched last.
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    tween = FCorvid::Tween();
  }
  // The tests count on a new sprite being opaque white: a quarter of the way to all zeros they
  // expect 0.75 in each channel.
  static alder::SpriteRenderer* MakeSprite() {
    return alder::SceneObject::Create("Sprite")->AddComponent<alder::SpriteRenderer>();
  }
  Tween* tween = nullptr;
};

TEST_F(TweenRenderTest, ASpriteColourTweenWritesTheColourAndEndsOnIt) {
  alder::SpriteRenderer* sprite = MakeSprite();
  int completed = 0;
  TweenExtension::ColorTween(sprite, Color{0, 0, 0, 0}, 1).SetOnComplete(alder::Action<>([&] {
    ++completed;
  }));
  Step(0.25f);
  EXPECT_EQ(sprite->color(), (Color{0.75f, 0.75f, 0.75f, 0.75f}));
  // Three more quarter steps bring the total to exactly 1 s. The end colour is compared exactly,
  // so the last step has to land on the target.
  for (int i = 0; i < 3; ++i) Step(0.25f);
  EXPECT_EQ(sprite->color(), (Color{0, 0, 0, 0}));
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenRenderTest, ASpriteDestroyedMidwayHandsItsTweenBackWithoutCompletion) {
  alder::SpriteRenderer* sprite = MakeSprite();
  int completed = 0;
  TweenHandle handle =
      tween->ColorTween(sprite, Color{0, 0, 0, 0}, 1).SetOnComplete(alder::Action<>([&] {
        ++completed;
      }));
  Step(0.25f);
  // The sprite goes between two ticks, so the tween finds out at its next step. From here on the
  // sprite pointer must not be used.
  alder::DestroyImmediate(sprite->sceneObject());
  Step(0.25f);
  EXPECT_FALSE(handle);
  // One free ColorTween shows that the object itself went back to the pool, not merely that the
  // handle went stale.
  EXPECT_EQ(TweenPool::FreeCount(typeid(ColorTween)), 1u);
  Step(1);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenRenderTest, AFadeReplacesOnlyTheAlphaAndTheSpeedTwinsMeasureIt) {
  alder::SpriteRenderer* sprite = MakeSprite();
  sprite->set_color(Color{1, 0.5f, 0.25f, 0.5f});
  // Alpha falls from 0.5 to 0 at 2 a second: 0.5 / 2 = 0.25 s. The fade in covers the same
  // distance upwards, so it takes as long.
  TweenHandle out = TweenExtension::FadeOutAtSpeed(sprite, 2);
  EXPECT_FLOAT_EQ(out.get()->Duration(), 0.25f);
  // Cancelled before it is stepped, so that two fades do not write the same alpha in the frames
  // below.
  tween->CancelTween(out);
  TweenHandle in = TweenExtension::FadeInAtSpeed(sprite, 2);
  EXPECT_FLOAT_EQ(in.get()->Duration(), 0.25f);
  Step(0.125f);
  sprite->set_color(Color{0, 1, 0, sprite->color().a});  // the colour is read back each step
  Step(0.125f);
  EXPECT_EQ(sprite->color(), (Color{0, 1, 0, 1}));
}

TEST_F(TweenRenderTest, MaterialColourAndFloatPropertiesEndWithTheirMaterial) {
  const int glow = alder::Shader::PropertyToID("_Glow");
  // Held by a unique_ptr so that the test can free the material while both tweens still point at
  // it.
  auto material = std::make_unique<alder::Material>("Glowing");
  material->SetFloat(glow, 1);
  TweenExtension::ColorTween(material.get(), Color{1, 0, 0, 1}, 0.5f);
  TweenHandle property = tween->SetFloatProperty(material.get(), glow, 3, 1);
  Step(0.25f);
  // The property runs from 1 to 3 in 1 s, so a quarter of the way is 1 + 2 * 0.25 = 1.5. The
  // colour tween lasts 0.5 s and is already halfway, with green and blue at 0.5.
  EXPECT_FLOAT_EQ(material->GetFloat(glow), 1.5f);
  EXPECT_EQ(material->color(), (Color{1, 0.5f, 0.5f, 1}));
  material.reset();  // freed by its owner while the tweens run
  Step(0.25f);
  EXPECT_FALSE(property) << "cancelled at its next step";
  // The colour tween's handle was not kept, so the empty active list is what shows that it ended
  // too.
  EXPECT_TRUE(TweenPool::ActiveTweens().empty());
}

}  // namespace
}  // namespace CorvidFramework::Core
