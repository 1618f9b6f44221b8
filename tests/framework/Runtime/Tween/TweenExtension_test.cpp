// Tween calls made on the target itself, forwarded to the tween module.
#include "framework/Runtime/Tween/TweenExtension.hpp"

#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::Core {
namespace {

using alder::Vector3;

// Uses the plain fixture, so each test decides for itself whether to bind the host and create the
// tween module; the last test depends on doing neither.
class TweenExtensionTest : public test::CorvidTest {};

TEST_F(TweenExtensionTest, ARotationOfASceneObjectByEulerAnglesTakesItsTimeAndReportsCompletion) {
  BindHost();
  // Called for its effect, not its result: the module must exist before a TweenExtension call, or
  // the call hands back an empty handle.
  FCorvid::Tween();
  alder::SceneObject* body = alder::SceneObject::Create("Body");
  int completed = 0;
  TweenExtension::RotateTween(body, Vector3{0, 0, 90}, 0.2f).SetOnComplete(alder::Action<>([&] {
    ++completed;
  }));
  // Half of the 0.2 s has passed, so the turn stands at 45 of 90 degrees; the second step reaches
  // the full time and completes it.
  Step(0.1f);
  EXPECT_NEAR(body->transform()->eulerAngles().z, 45, 1e-3f);
  Step(0.1f);
  EXPECT_NEAR(body->transform()->eulerAngles().z, 90, 1e-3f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenExtensionTest, AnAxisScaleChangesOnlyItsComponent) {
  BindHost();
  FCorvid::Tween();
  alder::SceneObject* box = alder::SceneObject::Create("Box");
  // Uneven components show a write to the wrong axis. Z then runs from 1 to 2 in one second, so
  // 0.25 s gives 1.25.
  box->transform()->set_localScale(Vector3{1, 3, 1});
  TweenExtension::ScaleZ(box, 2, 1);
  Step(0.25f);
  EXPECT_EQ(box->transform()->localScale(), (Vector3{1, 3, 1.25f}));
  TweenExtension::ScaleAtSpeed(box->transform(), Vector3{1, 3, 1},
                               1);  // the module's ScaleTweenAtSpeed
  // Duration is distance over speed: x goes from 1 to 3 at 4 units a second, so 2 / 4 = 0.5 s.
  EXPECT_NEAR(TweenExtension::ScaleXAtSpeed(box, 3, 4).get()->Duration(), 0.5f, 1e-6f);
}

TEST_F(TweenExtensionTest, CancelsByOwnerAndByIdWhateverTheOwner) {
  BindHost();
  FCorvid::Tween();
  alder::SceneObject* one = alder::SceneObject::Create("One");
  alder::SceneObject* other = alder::SceneObject::Create("Other");
  TweenHandle owned = TweenExtension::Move(one, Vector3{1, 0, 0}, 1).SetOwner(one);
  TweenHandle byOther = TweenExtension::Move(other, Vector3{1, 0, 0}, 1).SetOwner(other);
  // The ID belongs to the other object's tween, so it must be that tween which ends, while the one
  // owned by the object passed in stays live.
  TweenExtension::CancelTween(one, byOther.ID());
  EXPECT_FALSE(byOther) << "the scene object is not consulted";
  EXPECT_TRUE(owned);
  TweenExtension::CancelAllTweens(one);
  EXPECT_FALSE(owned);
}

TEST_F(TweenExtensionTest, WithoutAModuleNothingStartsAndTheMissingModuleIsLogged) {
  // Neither the host nor the module is set up here, which is the state under test.
  alder::SceneObject* box = alder::SceneObject::Create("Box");
  EXPECT_FALSE(TweenExtension::ScaleTween(box, Vector3{2, 2, 2}, 1));
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "模块 CorvidFramework.Core.Tween 未创建。"));
}

}  // namespace
}  // namespace CorvidFramework::Core
