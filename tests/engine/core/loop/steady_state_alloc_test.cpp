// Steady-state frames allocate nothing: behaviours updating, routines waiting a frame, a
// delayed call pending and hooks running. Counted with a replaced global allocator.
#include "engine/core/scene/actor_behaviour.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

class Busy : public ActorBehaviour {
 public:
  int frames = 0;
  void Start() override { StartCoroutine(Tick()); }
  void Update() override { ++frames; }
  void LateUpdate() override { ++frames; }
  void FixedUpdate() override { ++frames; }
  Routine Tick() {
    for (;;) {
      co_yield nullptr;
      co_yield WaitForSeconds{0.001f};
    }
  }
};

using SteadyStateTest = test::EngineTest;

TEST_F(SteadyStateTest, FramesAllocateNothingOnceRunning) {
  for (int i = 0; i < 200; ++i) SceneObject::CreateWith<Busy>("busy");
  int hookRuns = 0;
  engine().AddHook(FramePhase::Render, [&] { ++hookRuns; });
  Frames(10);  // starts, first routine steps, lists reach their size
  EXPECT_EQ(test::AllocationsDuring([] { Frames(100); }), 0);
  EXPECT_EQ(hookRuns, 110);
}

}  // namespace
}  // namespace alder
