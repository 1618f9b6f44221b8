// The module center's ticks allocate nothing once running. Counted with a replaced global
// allocator, so this file is its own test program.
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

// The number makes every instance a type of its own, since modules are created and looked up by
// type. All three tick methods add to one count and allocate nothing, so they cannot disturb the
// measurement.
template <int N>
class Counter : public Core::IModule {
 public:
  int ticks = 0;
  void OnInit(const std::any&) override {}
  void OnUpdate() override { ++ticks; }
  void OnLateUpdate() override { ++ticks; }
  void OnFixedUpdate() override { ++ticks; }
  void OnTermination() override {}
};

}  // namespace CorvidFramework::test

using CorvidFramework::Core::FixedUpdateRefreshAttribute;
using CorvidFramework::Core::LateUpdateRefreshAttribute;
using CorvidFramework::Core::UpdateRefreshAttribute;
// Registers one Counter for all three ticks. #N turns the number into text that joins the name
// before it: TICKED(3) gives "CorvidFramework.Tests.Counter3".
#define TICKED(N)                                                                  \
  ALDER_TYPE(                                                                      \
      CorvidFramework::test::Counter<N>, void, "CorvidFramework.Tests.Counter" #N, \
      traits(UpdateRefreshAttribute, LateUpdateRefreshAttribute, FixedUpdateRefreshAttribute))
// The same registration without the refresh traits. Such a module can be created but receives no
// ticks, even though it overrides the methods.
#define UNTICKED(N) \
  ALDER_TYPE(CorvidFramework::test::Counter<N>, void, "CorvidFramework.Tests.Counter" #N)
TICKED(0);
TICKED(1);
TICKED(2);
TICKED(3);
TICKED(4);
TICKED(5);
TICKED(6);
TICKED(7);
TICKED(8);
UNTICKED(9);
UNTICKED(10);
UNTICKED(11);
UNTICKED(12);
UNTICKED(13);
UNTICKED(14);
UNTICKED(15);
UNTICKED(16);
UNTICKED(17);

namespace CorvidFramework::test {
namespace {

// The comma fold creates the modules from left to right, Counter<0> first. Each number in the
// sequence needs its registration above.
template <int... N>
void CreateAll(std::integer_sequence<int, N...>) {
  (Core::ModuleCenter::CreateModule<Counter<N>>(), ...);
}

using ModuleCenterAllocTest = CorvidTest;

TEST_F(ModuleCenterAllocTest, TicksAllocateNothingOnceRunning) {
  CreateAll(std::make_integer_sequence<int, 18>{});
  BindHost();
  // Has to come before the measurement, so that one-time work at the start is not counted as a
  // cost of ticking.
  Frames(5, 0.02f);  // the host starts, the tick lists are sorted once
  EXPECT_EQ(alder::test::AllocationsDuring([] {
              for (int i = 0; i < 1000; ++i) {
                Core::ModuleCenter::Update();
                Core::ModuleCenter::LateUpdate();
                Core::ModuleCenter::FixedUpdate();
              }
              Frames(100, 0.02f);
            }),
            0);
  // One round calls three ticks, so 1000 rounds give 3000. The stepped frames may add more, hence
  // the lower bound.
  EXPECT_GE(Core::ModuleCenter::GetModule<Counter<0>>()->ticks, 3000);
  EXPECT_EQ(Core::ModuleCenter::GetModule<Counter<9>>()->ticks, 0);
}

}  // namespace
}  // namespace CorvidFramework::test
