// AnimatorExts::GetCrossFadeProgress on an animator driven by the frame loop: settled, fading,
// and a loop past its first cycles.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/animation_curve.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Extensions/Alder/AnimatorExts.hpp"
#include "tests/support/engine_fixture.hpp"

namespace CorvidFramework::test {
namespace {

// States Walk and Run, one-second looping clips; the trigger Go fades Walk into Run over ten
// seconds, so the fade outlasts the test.
class AnimatorExtsTest : public alder::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (auto* clip : {&walk, &run}) {
      *clip = std::make_unique<alder::AnimationClip>("clip");
      (*clip)->SetCurve("", alder::AnimatedProperty::LocalPositionX,
                        alder::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
      (*clip)->set_wrapMode(alder::ClipWrap::Loop);
    }
    controller = std::make_unique<alder::AnimatorController>("Hero");
    controller->AddParameter("Go", alder::AnimatorControllerParameterType::Trigger);
    controller->AddState("Walk", walk.get());
    controller->AddState("Run", run.get());
    auto& fade = controller->AddTransition(0, 1);
    fade.duration = 10.0f;
    controller->AddCondition(fade, alder::AnimatorConditionMode::If, "Go");
    animator = alder::SceneObject::Create("Hero")->AddComponent<alder::Animator>();
    animator->set_runtimeAnimatorController(controller.get());
  }
  void TearDown() override {
    EngineTest::TearDown();
    controller.reset();
    walk.reset();
    run.reset();
  }

  std::unique_ptr<alder::AnimationClip> walk, run;
  std::unique_ptr<alder::AnimatorController> controller;
  alder::Animator* animator = nullptr;
};

TEST_F(AnimatorExtsTest, OneOutsideAFadeAndTheLoopsFractionInsideOne) {
  Frames(9, 0.25f);  // Walk at 2.25 cycles, nothing fading
  ASSERT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime(), 2.25f);
  EXPECT_EQ(AnimatorExts::GetCrossFadeProgress(animator, 0), 1.0f);

  // The fade starts with the next step, which takes Walk on to 2.5 cycles.
  animator->SetTrigger("Go");
  Step(0.25f);
  ASSERT_TRUE(animator->IsInTransition(0));
  ASSERT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime(), 2.5f);
  EXPECT_FLOAT_EQ(AnimatorExts::GetCrossFadeProgress(animator, 0), 0.5f);
  Frames(3, 0.25f);  // 3.25 cycles
  ASSERT_TRUE(animator->IsInTransition(0));
  EXPECT_FLOAT_EQ(AnimatorExts::GetCrossFadeProgress(animator, 0), 0.25f);
}

TEST_F(AnimatorExtsTest, ADestroyedAnimatorThrowsNullReference) {
  alder::Ref<alder::Animator> gone = animator;
  alder::DestroyImmediate(animator->sceneObject());
  EXPECT_THROW(AnimatorExts::GetCrossFadeProgress(gone, 0), alder::NullReferenceException);
  EXPECT_THROW(AnimatorExts::GetCrossFadeProgress(nullptr, 0), alder::NullReferenceException);
}

}  // namespace
}  // namespace CorvidFramework::test
