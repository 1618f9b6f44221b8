// A steady-state frame of the input module allocates nothing: the device's run, the listeners
// it calls and queries by name.
#include "tests/support/allocation_counter.hpp"

#include <string>

#include "engine/input/input_injector.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework {
namespace {

class InputAllocationTest : public test::CorvidTest {};

TEST_F(InputAllocationTest, AFrameOfDeviceRunListenersAndQueriesAllocatesNothing) {
  BindHost();
  FCorvid::Message();
  Core::InputManager* input = FCorvid::Input();
  float heard = 0;
  input->AddAxisValueChanged("Horizontal", Core::AxisCallback([&](float v) { heard = v; }));
  int jumps = 0;
  input->AddButtonPerformed("Space", Core::ButtonCallback([&](const std::string&) { ++jumps; }));
  Frames(3);
  long allocations = 0;
  for (int frame = 0; frame < 30; ++frame) {
    // Turning round every few frames keeps the axes and Space changing.
    alder::InputInjector::KeyDown(frame % 10 < 5 ? alder::KeyCode::RightArrow
                                                 : alder::KeyCode::LeftArrow);
    alder::InputInjector::KeyUp(frame % 10 < 5 ? alder::KeyCode::LeftArrow
                                               : alder::KeyCode::RightArrow);
    alder::InputInjector::KeyPress(alder::KeyCode::Space);
    Step();
    allocations += alder::test::AllocationsDuring([&] {
      input->OnUpdate();
      for (const char* name : {"Horizontal", "Vertical", "MouseX", "UpperLower"})
        heard += input->GetAxis(name);
      for (const char* name : {"Space", "MouseLeft", "MouseLeftDoubleClick"})
        jumps += input->GetButtonDown(name);
    });
  }
  EXPECT_GT(jumps, 0);
  EXPECT_NE(heard, 0.0f);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace CorvidFramework
