/*
 * Lets a test play clips on objects built in code and check which event methods were called, in
 * what order and with what arguments. A test makes its clips and controllers through the fixture,
 * attaches a controller to a new object, adds a listener and steps the engine; the calls then
 * appear as strings in a journal shared by all listeners. Because animators are handed plain
 * pointers to assets the fixture owns, teardown resets the engine before it frees them.
 */
#pragma once
// Shared by the animation tests: a listener component with marked and unmarked event methods
// that writes every call into one journal, clips and controllers built in code and owned by the
// fixture, and animated objects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/core/math/animation_curve.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace animtest {

// A static local of an inline function is one object for the whole executable, so entries outlast
// the test that wrote them unless they are cleared.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Listener : public alder::ActorBehaviour {
 public:
  void Step() {
    Journal().push_back(sceneObject()->name() + ".Step");
    // Runs after the entry is written, so whatever the hook journals follows it. The check matters
    // because calling an empty std::function throws.
    if (onStep) onStep();
  }
  void Hit(int power) { Journal().push_back("Hit " + std::to_string(power)); }
  void Say(const std::string& text) { Journal().push_back("Say " + text); }
  void Quit() { Journal().push_back("Quit"); }  // not callable from content
  void LateUpdate() override {
    if (lateUpdates) Journal().push_back("LateUpdate");
  }
  std::function<void()> onStep;
  // Off by default so that the journal holds event calls alone; switched on, it shows where events
  // fall relative to LateUpdate.
  bool lateUpdates = false;
};

// Counts its events without allocating, for the allocation checks.
class Counter : public alder::ActorBehaviour {
 public:
  void Count() { ++count; }
  int count = 0;
};

}  // namespace animtest

ALDER_TYPE(animtest::Counter, alder::ActorBehaviour, "Test.AnimationCounter", methods(Count),
           method_traits(Count, alder::ContentCallable));
// Quit is registered as a method but gets no ContentCallable trait, which lets a test tell a known
// but unmarked method from a marked one.
ALDER_TYPE(animtest::Listener, alder::ActorBehaviour, "Test.AnimationListener",
           methods(Step, Hit, Say, Quit), method_traits(Step, alder::ContentCallable),
           method_traits(Hit, alder::ContentCallable), method_traits(Say, alder::ContentCallable));

namespace animtest {

class AnimationTest : public alder::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
  }
  void TearDown() override {
    // The engine goes first, while the clips and controllers its animators point to still exist.
    // The journal is cleared last, so nothing written during the reset is left in it.
    EngineTest::TearDown();
    owned.clear();
    Journal().clear();
  }

  // The returned pointer is valid until TearDown; callers must not delete it.
  template <class T, class... Args>
  T* Own(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    owned.push_back(std::move(object));
    return raw;
  }

  // A clip moving localPosition.x linearly from `from` to `to` over `seconds`.
  alder::AnimationClip* Slide(const char* name, float from, float to, float seconds,
                              alder::ClipWrap wrap = alder::ClipWrap::Loop, const char* path = "") {
    auto* clip = Own<alder::AnimationClip>(name);
    // The arguments pair times with values: from 0 to 10 over 2 seconds, x is 5 after 1 second.
    clip->SetCurve(path, alder::AnimatedProperty::LocalPositionX,
                   alder::AnimationCurve::Linear(0.0f, from, seconds, to));
    clip->set_wrapMode(wrap);
    return clip;
  }

  // The new object is not added to the owned list; the engine reset removes it. Make the
  // controller with Own so that it outlives the animator.
  alder::Animator* Animate(alder::RuntimeAnimatorController* controller,
                           const char* name = "Hero") {
    alder::SceneObject* object = alder::SceneObject::Create(name);
    auto* animator = object->AddComponent<alder::Animator>();
    animator->set_runtimeAnimatorController(controller);
    return animator;
  }

  static float X(const alder::Component* c) { return c->transform()->localPosition().x; }

  std::vector<std::unique_ptr<alder::Object>> owned;
  alder::test::LogCapture logs;
};

}  // namespace animtest
