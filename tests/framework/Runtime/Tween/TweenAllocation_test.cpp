// A steady-state tween tick allocates nothing, tweens completing and starting included.
#include "tests/support/allocation_counter.hpp"

#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::Core {
namespace {

class TweenAllocationTest : public test::CorvidTest {};

struct Sink {
  float total = 0;
  void Take(float v) { total += v; }
};

// Each completion starts a replacement with the same (already wrapped) listeners, so the
// tween count stays and the pool hands the completed objects out again.
struct Churn {
  Tween* module = nullptr;
  alder::Action<float> value;
  alder::Action<> restart;
  int started = 0;
  void Start() {
    ++started;
    module->ValueTween(0, 1, 0.05f + 0.01f * static_cast<float>(started % 7))
        .SetOnUpdateFloat(value)
        .SetOnComplete(restart);
  }
};

TEST_F(TweenAllocationTest, ASteadyTickAllocatesNothing) {
  BindHost();
  Tween* module = FCorvid::Tween();
  Sink sink;
  Churn churn{module, alder::Action<float>(&sink, &Sink::Take), {}, 0};
  churn.restart = alder::Action<>(&churn, &Churn::Start);
  for (int i = 0; i < 1000; ++i) churn.Start();
  for (int i = 0; i < 50; ++i) Step(0.016f);  // every list and free list has its room now
  const int before = churn.started;
  const long allocations = alder::test::AllocationsDuring([] {
    for (int i = 0; i < 100; ++i) Step(0.016f);
  });
  EXPECT_GT(churn.started - before, 1000) << "tweens completed and started during the frames";
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace CorvidFramework::Core
