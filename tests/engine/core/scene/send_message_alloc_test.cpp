// A message to an object with many receivers allocates nothing, with or without a value.
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/engine_fixture.hpp"

namespace game {
class Counter : public alder::ActorBehaviour {
 public:
  int hits = 0;
  void OnHit(int amount) { hits += amount; }
  void OnPing() { ++hits; }
};
}  // namespace game

ALDER_TYPE(game::Counter, alder::ActorBehaviour, "Game.Counter", fields(), methods(OnHit, OnPing));

namespace alder {
namespace {

using SendMessageAllocTest = test::EngineTest;

TEST_F(SendMessageAllocTest, DeliveringToEveryReceiverAllocatesNothing) {
  SceneObject* o = SceneObject::Create("o");
  for (int i = 0; i < 8; ++i) o->AddComponent<game::Counter>();
  SceneObject* child = SceneObject::CreateWith<game::Counter>("child");
  child->transform()->SetParent(o->transform());
  o->SendMessage("OnHit", 1);  // registry look-ups reach their steady state
  const std::any one = 1;
  EXPECT_EQ(test::AllocationsDuring([&] {
              o->SendMessage("OnHit", one);
              o->SendMessage("OnPing");
              o->SendMessage("OnHit");  // the parameter's default
              o->BroadcastMessage("OnHit", one);
              child->SendMessageUpwards("OnPing");
            }),
            0);
  EXPECT_EQ(o->GetComponent<game::Counter>()->hits, 1 + 1 + 1 + 0 + 1 + 1);
}

}  // namespace
}  // namespace alder
