// A member delegate on an engine object knows when that object is gone, so a guarded call can
// skip it instead of calling into a destroyed component.
#include <gtest/gtest.h>

#include "engine/core/base/delegate.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

struct Listener : ActorBehaviour {
  int hits = 0;
  void Hit() { ++hits; }
};

struct Plain {
  void Hit() {}
};

class DelegateTargetTest : public test::EngineTest {};

TEST_F(DelegateTargetTest, MemberDelegateOnAComponentSeesItsDestruction) {
  Listener* listener = SceneObject::Create("listener")->AddComponent<Listener>();
  Delegate<void()> hit(listener, &Listener::Hit);
  Delegate<void()> copy = hit;
  EXPECT_EQ(hit.TargetObject(), listener);
  EXPECT_FALSE(hit.TargetDestroyed());
  Destroy(listener);
  Step();  // the world frees the object: the delegates must not dangle
  EXPECT_EQ(hit.TargetObject(), nullptr);
  EXPECT_TRUE(hit.TargetDestroyed());
  EXPECT_TRUE(copy.TargetDestroyed());
  Delegate<void()> moved = std::move(copy);
  EXPECT_TRUE(moved.TargetDestroyed());
}

TEST_F(DelegateTargetTest, OtherDelegatesHaveNoEngineTarget) {
  Plain plain;
  const Delegate<void()> cases[] = {Delegate<void()>(&plain, &Plain::Hit), Delegate<void()>([] {}),
                                    Delegate<void()>()};
  for (const auto& d : cases) {
    EXPECT_EQ(d.TargetObject(), nullptr);
    EXPECT_FALSE(d.TargetDestroyed());
  }
}

}  // namespace
}  // namespace alder
