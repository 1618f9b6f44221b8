// Tweens of UI targets (canvas-group and image alphas, image colour and fill amount, rectangle
// scale, rotation and anchored moves), started on the target and stepped by the engine's clock.
#include <cmath>
#include <functional>

#include "engine/core/scene/object_ops.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenExtension.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::Core {
namespace {

using alder::Color;
using alder::Vector2;
using alder::Vector3;
using TE = TweenExtension;

// One UI element with every target a UI tween takes.
struct Element {
  // Plain pointers to one scene object and its components. Destroying the object ends them all, so
  // none may be used afterwards.
  alder::SceneObject* object;
  alder::RectTransform* rect;
  alder::CanvasGroup* group;
  alder::Image* image;
};

class TweenUITest : public test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    tween = FCorvid::Tween();
  }
  // Adds the rectangle, canvas group and image to one object, so a single DestroyImmediate takes
  // every kind of target away at once.
  static Element MakeElement() {
    alder::SceneObject* object = alder::SceneObject::Create("Element");
    return {object, object->AddComponent<alder::RectTransform>(),
            object->AddComponent<alder::CanvasGroup>(), object->AddComponent<alder::Image>()};
  }
  // The engine caps a frame's time, so a span goes in equal frames of at most 0.25 s.
  static void Run(float seconds) {
    // Rounding up keeps each frame within the cap: 0.5 s gives two frames of 0.25 s, and 0.125 s
    // gives one. Zero seconds gives no frame at all, so a tween of zero duration has to be stepped
    // directly.
    const int frames = static_cast<int>(std::ceil(seconds / 0.25f));
    for (int i = 0; i < frames; ++i) Step(seconds / frames);
  }
  Tween* tween = nullptr;
};

enum class Value { GroupAlpha, ImageAlpha, FillAmount };
// Reads back the one value a case animates, so that the table below can share a single checking
// loop.
float Read(const Element& e, Value value) {
  switch (value) {
    case Value::GroupAlpha:
      return e.group->alpha();
    case Value::ImageAlpha:
      return e.image->color().a;
    case Value::FillAmount:
      return e.image->fillAmount();
  }
  // Reached only by a value outside the enumerators, since each of them returns in the switch.
  return 0;
}

// Runs each call through the same checks: duration, midpoint, end value, one completion and a
// handle that has gone stale.
TEST_F(TweenUITest, FadesAndFillAmountsRunFromTheValueAtTheCallToTheirEnd) {
  struct Case {
    const char* what;
    Value value;
    // The value before the call. The tween must pick it up itself, because no call in the table is
    // told where to start.
    float start;
    std::function<TweenHandle(const Element&)> call;
    // Expected results. For the speed calls the duration is distance over speed: 0.25 to 0.75 at 2
    // a second takes 0.25 s. A speed of zero or below, or a value already at its end, gives 0.
    float duration, end;
  };
  const Case cases[] = {
      {"group Fade", Value::GroupAlpha, 1, [](auto& e) { return TE::Fade(e.group, 0.2f, 0.5f); },
       0.5f, 0.2f},
      {"group FadeIn", Value::GroupAlpha, 0.5f, [](auto& e) { return TE::FadeIn(e.group, 1); }, 1,
       1},
      {"group FadeOut", Value::GroupAlpha, 0.5f, [](auto& e) { return TE::FadeOut(e.group, 1); }, 1,
       0},
      {"group FadeAtSpeed", Value::GroupAlpha, 0.25f,
       [](auto& e) { return TE::FadeAtSpeed(e.group, 0.75f, 2); }, 0.25f, 0.75f},
      {"group FadeInAtSpeed", Value::GroupAlpha, 0.5f,
       [](auto& e) { return TE::FadeInAtSpeed(e.group, 2); }, 0.25f, 1},
      {"group FadeOutAtSpeed", Value::GroupAlpha, 0.5f,
       [](auto& e) { return TE::FadeOutAtSpeed(e.group, 2); }, 0.25f, 0},
      {"group speed 0", Value::GroupAlpha, 0.5f,
       [](auto& e) { return TE::FadeOutAtSpeed(e.group, 0); }, 0, 0},
      {"image Fade", Value::ImageAlpha, 1, [](auto& e) { return TE::Fade(e.image, 0.2f, 0.5f); },
       0.5f, 0.2f},
      {"image FadeIn", Value::ImageAlpha, 0.5f, [](auto& e) { return TE::FadeIn(e.image, 1); }, 1,
       1},
      {"image FadeOut", Value::ImageAlpha, 0.5f, [](auto& e) { return TE::FadeOut(e.image, 1); }, 1,
       0},
      {"image FadeAtSpeed", Value::ImageAlpha, 0.25f,
       [](auto& e) { return TE::FadeAtSpeed(e.image, 0.75f, 2); }, 0.25f, 0.75f},
      {"image FadeInAtSpeed", Value::ImageAlpha, 0.5f,
       [](auto& e) { return TE::FadeInAtSpeed(e.image, 2); }, 0.25f, 1},
      {"image FadeOutAtSpeed", Value::ImageAlpha, 0.5f,
       [](auto& e) { return TE::FadeOutAtSpeed(e.image, 4); }, 0.125f, 0},
      {"image speed below 0", Value::ImageAlpha, 0.5f,
       [](auto& e) { return TE::FadeInAtSpeed(e.image, -1); }, 0, 1},
      {"FillAmountTween", Value::FillAmount, 1,
       [](auto& e) { return TE::FillAmountTween(e.image, 0.5f, 1); }, 1, 0.5f},
      {"FillAmountTweenAtSpeed", Value::FillAmount, 0.5f,
       [](auto& e) { return TE::FillAmountTweenAtSpeed(e.image, 1, 2); }, 0.25f, 1},
      {"fill already there", Value::FillAmount, 0.5f,
       [](auto& e) { return TE::FillAmountTweenAtSpeed(e.image, 0.5f, 2); }, 0, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new element for each case, so nothing written by an earlier tween carries over.
    const Element e = MakeElement();
    // All three values get the same start, whichever one the case animates, so the loop needs no
    // branch here.
    e.group->set_alpha(c.start);
    e.image->set_color(Color{0.2f, 0.4f, 0.6f, c.start});
    e.image->set_fillAmount(c.start);
    int completed = 0;
    TweenHandle handle = c.call(e).SetOnComplete(alder::Action<>([&] { ++completed; }));
    // Asserted rather than expected, because the next line goes through the handle's tween.
    ASSERT_TRUE(handle);
    EXPECT_FLOAT_EQ(handle.get()->Duration(), c.duration);
    if (c.duration > 0) {
      // The easing is linear by default, so half the time gives the mean of start and end: the
      // group Fade from 1 to 0.2 stands at 0.6.
      Run(c.duration / 2);
      EXPECT_FLOAT_EQ(Read(e, c.value), (c.start + c.end) / 2);
      Run(c.duration / 2);
    } else {
      // A zero duration does not finish inside the call; it takes one tick to write the end value
      // and complete.
      Step(0.02f);
    }
    EXPECT_FLOAT_EQ(Read(e, c.value), c.end);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(handle);
    // Red, green and blue were given three different values above, so a fade that wrote or swapped
    // any of them would show.
    if (c.value == Value::ImageAlpha) {
      EXPECT_EQ(e.image->color(), (Color{0.2f, 0.4f, 0.6f, c.end})) << "only the alpha changes";
    }
  }
}

TEST_F(TweenUITest, AnImageFadeKeepsAColourSetMeanwhile) {
  const Element e = MakeElement();
  TE::FadeOut(e.image, 1);
  Run(0.5f);
  // Swaps the colour but keeps the alpha reached so far. A fade that had stored the whole colour
  // at its start would bring the old red and blue back.
  e.image->set_color(Color{0, 1, 0, e.image->color().a});
  Run(0.5f);
  EXPECT_EQ(e.image->color(), (Color{0, 1, 0, 0}));
}

TEST_F(TweenUITest, AnImageColourTweenEndsOnItsColourAndItsSpeedIgnoresAlpha) {
  const Element e = MakeElement();
  int completed = 0;
  TweenHandle handle =
      TE::ColorTween(e.image, Color{0, 0, 0, 0}, 1).SetOnComplete(alder::Action<>([&] {
        ++completed;
      }));
  Step(0.25f);
  EXPECT_EQ(e.image->color(), (Color{0.75f, 0.75f, 0.75f, 0.75f}));
  for (int i = 0; i < 3; ++i) Step(0.25f);
  EXPECT_EQ(e.image->color(), (Color{0, 0, 0, 0}));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(handle);

  // The tween above left the image at all zeros, so white is restored to give the speed checks a
  // known start.
  e.image->set_color(Color{1, 1, 1, 1});
  // Blue and alpha both change by 1. Counting blue alone gives 1 / 4 = 0.25 s; counting alpha as
  // well would give about 0.35 s.
  EXPECT_FLOAT_EQ(TE::ColorTweenAtSpeed(e.image, Color{1, 1, 0, 0}, 4).get()->Duration(), 0.25f)
      << "distance 1 in red, green and blue";
  EXPECT_FLOAT_EQ(TE::ColorTweenAtSpeed(e.image, Color{0, 0, 0, 1}, 0).get()->Duration(), 0);
}

TEST_F(TweenUITest, ARectangleScalesAndTurnsAsItsTransform) {
  const Element e = MakeElement();
  alder::Transform* t = e.rect->transform();
  // Starts from a scale of 1, so x and y stand at 2 halfway, while z is already at its end and
  // stays at 1.
  TE::ScaleTween(e.rect, Vector3{3, 3, 1}, 1);
  Run(0.5f);
  EXPECT_EQ(t->localScale(), (Vector3{2, 2, 1}));
  Run(0.5f);
  EXPECT_EQ(t->localScale(), (Vector3{3, 3, 1}));
  // Only y differs, 3 to 0, so the time is 3 / 2 = 1.5 s.
  TweenHandle atSpeed = TE::ScaleAtSpeed(e.rect, Vector3{3, 0, 1}, 2);
  EXPECT_FLOAT_EQ(atSpeed.get()->Duration(), 1.5f) << "distance 3";
  // Cancelled before it is stepped, or it would pull y towards 0 while the next tween takes y to
  // 1.
  tween->CancelTween(atSpeed);

  TE::ScaleY(e.rect, 1, 0.5f);
  Run(0.5f);
  EXPECT_EQ(t->localScale(), (Vector3{3, 1, 1})) << "only y";
  // X has 2 to go at 4 a second, which is 0.5 s; z is already at 1, so its duration is 0. Both
  // tweens are left live, which is harmless to the turns below as those read rotation alone.
  EXPECT_FLOAT_EQ(TE::ScaleXAtSpeed(e.rect, 1, 4).get()->Duration(), 0.5f);
  EXPECT_FLOAT_EQ(TE::ScaleZAtSpeed(e.rect, 1, 4).get()->Duration(), 0);

  struct Case {
    const char* what;
    std::function<TweenHandle(alder::RectTransform*)> call;
  };
  // Three ways to ask for the same quarter turn about z, so one set of expected angles serves them
  // all.
  const Case turns[] = {
      {"Euler angles",
       [](auto* r) {
         return TE::RotateTween(r, Vector3{0, 0, 90}, 0.2f);
       }},
      {"quaternion",
       [](auto* r) { return TE::RotateTween(r, alder::Quaternion::Euler(0, 0, 90), 0.2f); }},
      {"axis and angle",
       [](auto* r) {
         return TE::RotateTween(r, Vector3{0, 0, 1}, 90, 0.2f);
       }},
  };
  for (const Case& c : turns) {
    SCOPED_TRACE(c.what);
    // The previous pass ended at 90 degrees, so without this reset the next turn would have no
    // distance to cover.
    t->set_rotation(alder::Quaternion::identity());
    c.call(e.rect);
    Step(0.1f);
    EXPECT_NEAR(t->eulerAngles().z, 45, 1e-3f);
    Step(0.1f);
    EXPECT_NEAR(t->eulerAngles().z, 90, 1e-3f);
  }
}

TEST_F(TweenUITest, ARectangleMovesItsAnchoredPositionOnly) {
  const Element e = MakeElement();
  e.rect->set_anchoredPosition(Vector2{10, 20});
  int completed = 0;
  TE::Move(e.rect, Vector2{30, 0}, 1).SetOnComplete(alder::Action<>([&] { ++completed; }));
  Run(0.5f);
  // Both axes are halfway: x from 10 to 30 gives 20, and y from 20 to 0 gives 10.
  EXPECT_EQ(e.rect->anchoredPosition(), (Vector2{20, 10}));
  Run(0.5f);
  EXPECT_EQ(e.rect->anchoredPosition(), (Vector2{30, 0}));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(e.rect->transform()->position(), (Vector3{0, 0, 0}));
  // From (30, 0) to (33, 4) is a 3-4-5 triangle, so 5 / 10 = 0.5 s.
  EXPECT_FLOAT_EQ(TE::MoveAtSpeed(e.rect, Vector2{33, 4}, 10).get()->Duration(), 0.5f)
      << "distance 5";
  EXPECT_FLOAT_EQ(TE::MoveAtSpeed(e.rect, Vector2{0, 0}, 0).get()->Duration(), 0);
}

// Pins down two behaviours when the target dies: most calls are cancelled without completing,
// while axis scales and anchored moves keep their time and still complete.
TEST_F(TweenUITest, AGoneTargetCancelsExceptForTheAxisScalesAndTheMoves) {
  struct Case {
    const char* what;
    std::function<TweenHandle(const Element&)> call;
    bool runsOn;  // writes nothing and completes
  };
  const Case cases[] = {
      {"group fade", [](auto& e) { return TE::FadeOut(e.group, 1); }, false},
      {"image fade", [](auto& e) { return TE::FadeOut(e.image, 1); }, false},
      {"image colour",
       [](auto& e) {
         return TE::ColorTween(e.image, Color{0, 0, 0, 0}, 1);
       },
       false},
      {"fill amount", [](auto& e) { return TE::FillAmountTween(e.image, 0, 1); }, false},
      {"rect scale",
       [](auto& e) {
         return TE::ScaleTween(e.rect, Vector3{2, 2, 2}, 1);
       },
       false},
      {"rect rotation",
       [](auto& e) {
         return TE::RotateTween(e.rect, Vector3{0, 0, 1}, 90, 1);
       },
       false},
      {"rect axis scale", [](auto& e) { return TE::ScaleX(e.rect, 2, 1); }, true},
      {"rect move",
       [](auto& e) {
         return TE::Move(e.rect, Vector2{5, 5}, 1);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Element e = MakeElement();
    int completed = 0;
    TweenHandle handle = c.call(e).SetOnComplete(alder::Action<>([&] { ++completed; }));
    Step(0.25f);
    // Takes the components along with the object. The pointers in the element are dead from here,
    // so the checks below use just the handle, the counter and the pool.
    alder::DestroyImmediate(e.object);
    Step(0.25f);
    // One step after the loss is enough to tell the two apart: a cancelled tween's handle tests
    // false, one that runs on is still live.
    EXPECT_EQ(static_cast<bool>(handle), c.runsOn);
    // With the two 0.25 s steps this makes 1 s, the duration of every case, so a tween that runs
    // on completes exactly here.
    Run(0.5f);
    EXPECT_EQ(completed, c.runsOn ? 1 : 0);
    // Holds for both outcomes: cancelled or completed, the tween must have left the active list.
    EXPECT_TRUE(TweenPool::ActiveTweens().empty());
  }
}

TEST_F(TweenUITest, WithoutAModuleAUICallStartsNothingAndTheMissingModuleIsLogged) {
  const Element e = MakeElement();
  // SetUp has already created the module, so it has to be destroyed to reach this state.
  ModuleCenter::DestroyModule<Tween>();
  // Cleared so that a match below can only come from the FadeIn call, not from set-up or from
  // destroying the module.
  log.Clear();
  EXPECT_FALSE(TE::FadeIn(e.group, 1));
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "模块 CorvidFramework.Core.Tween 未创建。"));
}

}  // namespace
}  // namespace CorvidFramework::Core
