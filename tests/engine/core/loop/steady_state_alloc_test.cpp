// Steady-state frames allocate nothing: behaviours updating, routines waiting a frame, a
// delayed call pending and hooks running. Counted with a replaced global allocator.
// The replaced allocator pairs malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/scene/actor_behaviour.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
  g_allocations = 0;
  g_counting = true;
  Frames(100);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(hookRuns, 110);
}

}  // namespace
}  // namespace alder
