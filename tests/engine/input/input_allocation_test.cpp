// A steady-state frame of input allocates nothing: the queue, the typed text and the axes keep
// their room from frame to frame, and touches live in a fixed table.
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

class InputAllocationTest : public test::EngineTest {};

void BusyFrame(int i) {
  const float f = static_cast<float>(i);
  InputInjector::KeyDown(i % 2 ? KeyCode::RightArrow : KeyCode::LeftArrow);
  InputInjector::KeyUp(i % 2 ? KeyCode::LeftArrow : KeyCode::RightArrow);
  InputInjector::MouseMove({f, 2 * f});
  InputInjector::MouseDown(i % 3);
  InputInjector::MouseUp((i + 1) % 3);
  InputInjector::Wheel({0, 1});
  InputInjector::TouchBegan(i, {f, f});
  InputInjector::TouchMoved(i - 1, {f + 1, f});
  InputInjector::TouchEnded(i - 2, {f, f});
  InputInjector::Text("typed text");
  Engine::Instance().Step(0.016f);
  (void)Input::GetAxis("Horizontal");
  (void)Input::GetButtonDown("Vertical");
  (void)Input::GetKey("left shift");
  (void)Input::touches();
}

TEST_F(InputAllocationTest, ABusyFrameAllocatesNothingOnceWarm) {
  for (int i = 0; i < 10; ++i) BusyFrame(i);
  const long allocations = test::AllocationsDuring([] {
    for (int i = 10; i < 110; ++i) BusyFrame(i);
  });
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace alder
