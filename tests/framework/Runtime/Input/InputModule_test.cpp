// The input module with its devices, fed by injected platform input and stepped by
// Engine::Step: mouse buttons and UI, double clicks in unscaled time, Space, the movement and
// Q/E axes, text-field focus, focus messages, the touch device, start-up and shut-down.
#include <string>
#include <vector>

#include "engine/core/loop/time.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/input_field.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Event/MessageEvent.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Input/Device/MobileInputDevice.hpp"
#include "framework/Runtime/Input/Helper/DefaultInputHelper.hpp"
#include "framework/Runtime/Input/InputAxisType.hpp"
#include "framework/Runtime/Input/InputButtonType.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework {
namespace {

using alder::InputInjector;
using alder::KeyCode;
using Core::AxisCallback;
using Core::ButtonCallback;
using Core::InputAxisType;
using Core::InputButtonType;
using Core::InputManager;

// Plays injected mouse, key and touch events through engine frames and checks what the input
// module reports, both by callbacks and by polled queries. The fixture binds the host, obtains the
// module, adds an EventSystem and runs one frame, so a test begins with the devices in place. A
// test then injects, steps and reads, in that order, because injected events count from the next
// step. Recorded callbacks all go to one list, so their order is checked along with their number.
// At 0.02 s a frame, 0.2 s is ten frames.
constexpr float kFrame = 0.02f;

class InputModuleTest : public test::CorvidTest {
 protected:
  // The base set-up and the host come first, since the modules are built on them. The message
  // module is obtained ahead of input because focus changes reach input as messages.
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    FCorvid::Message();
    input = FCorvid::Input();
    events = alder::SceneObject::Create("EventSystem")->AddComponent<alder::EventSystem>();
    Step(kFrame);
  }
  // The time scale is global, and one test sets it to 0. Without this reset, later tests would run
  // with game time stopped.
  void TearDown() override {
    alder::Time::set_timeScale(1);
    CorvidTest::TearDown();
  }
  // Subscribes to all three phases of a button, so an unexpected phase shows up in the list as
  // well as a missing one.
  void Listen(const char* button) {
    input->AddButtonStarted(button, Record("start"));
    input->AddButtonPerformed(button, Record("down"));
    input->AddButtonCanceled(button, Record("up"));
  }
  // An entry reads like "down MouseLeft". The callback keeps the pointer and not a copy of the
  // text, so pass string literals.
  ButtonCallback Record(const char* what) {
    return ButtonCallback(
        [this, what](const std::string& name) { calls.push_back(std::string(what) + " " + name); });
  }
  // Press and release are both injected before the step, so the whole click falls within one
  // frame.
  static void Click() {
    InputInjector::MouseDown(0);
    InputInjector::MouseUp(0);
    Step(kFrame);
  }
  // Runs one frame fewer than the time needs, because the step that came just before already
  // counts as the first. Wait(0.2f) runs 9 frames, which puts the next click exactly 10 frames, or
  // 0.2 s, after the last one. Adding 0.5 rounds to the nearest frame instead of cutting off.
  static void Wait(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f) - 1, kFrame); }

  InputManager* input = nullptr;
  alder::EventSystem* events = nullptr;
  std::vector<std::string> calls;
};

TEST_F(InputModuleTest, TwoClicksWithinTheWindowMakeADoubleClick) {
  Listen(InputButtonType::MouseLeftDoubleClick);
  Click();
  EXPECT_EQ(calls, std::vector<std::string>{"start MouseLeftDoubleClick"});
  Wait(0.2f);
  calls.clear();
  // Comes 0.2 s after the first click, inside the 0.3 s window. It completes the pair, and down
  // and up arrive in the same frame, so both queries are true at once.
  Click();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"down MouseLeftDoubleClick", "up MouseLeftDoubleClick"}));
  EXPECT_TRUE(input->GetButtonDown(InputButtonType::MouseLeftDoubleClick));
  EXPECT_TRUE(input->GetButtonUp(InputButtonType::MouseLeftDoubleClick));
  Wait(0.2f);
  calls.clear();
  // Again 0.2 s after the previous click, but that one ended a pair. This click opens a new window
  // and doesn't make a second double click.
  Click();
  EXPECT_EQ(calls, std::vector<std::string>{"start MouseLeftDoubleClick"}) << "a third click";

  // Lets the third click's window run out, so that the next click is a first one. The click after
  // that comes about 0.35 s later, too late for the window, and also just starts.
  Wait(0.4f);
  calls.clear();
  Click();
  Wait(0.35f);
  Click();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start MouseLeftDoubleClick", "start MouseLeftDoubleClick"}));
}

// The window is unscaled time: a paused game does not make any two clicks a double click.
TEST_F(InputModuleTest, TheDoubleClickWindowRunsOutWhileTheGameIsPaused) {
  Listen(InputButtonType::MouseLeftDoubleClick);
  // Scaled time now stands still. If the window were measured in it, the second click would
  // complete a pair however long the wait.
  alder::Time::set_timeScale(0);
  Click();
  Wait(0.35f);
  Click();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start MouseLeftDoubleClick", "start MouseLeftDoubleClick"}));
  Wait(0.2f);
  calls.clear();
  Click();
  EXPECT_EQ(calls.size(), 2u) << "still a double click within 0.3 s";
}

TEST_F(InputModuleTest, APressOverTheUiDoesNotCountAndItsReleaseChangesNothing) {
  Listen(InputButtonType::MouseLeft);
  // The pointer is over the UI for the press alone and has left it by the release. The release
  // must then be ignored because its press was, not because of where it happens.
  events->SetPointerOverGameObject(true);
  InputInjector::MouseDown(0);
  Step(kFrame);
  events->SetPointerOverGameObject(false);
  InputInjector::MouseUp(0);
  Step(kFrame);
  EXPECT_TRUE(calls.empty());
  InputInjector::MouseDown(1);
  Step(kFrame);
  EXPECT_TRUE(input->GetButton(InputButtonType::MouseRight));
  EXPECT_TRUE(input->GetButtonDown(InputButtonType::MouseRight));
  InputInjector::MouseUp(1);
  Step(kFrame);
  EXPECT_TRUE(input->GetButtonUp(InputButtonType::MouseRight));
}

// The accumulator stays within [-1, 1]: E after a long Q turns the axis round at once.
TEST_F(InputModuleTest, TheQEAxisIsBoundedAndReturnsToZeroOnRelease) {
  InputInjector::KeyDown(KeyCode::Q);
  Step(kFrame);
  // With the step above this makes 25 frames, or 0.5 s. The axis moves one unit per second, hence
  // -0.5.
  Wait(0.5f);
  EXPECT_NEAR(input->GetAxis(InputAxisType::UpperLower), -0.5f, 1e-4f);
  // Q has now been held for 1.98 s, so an unbounded sum would be near -1.98.
  Wait(1.5f);
  EXPECT_NEAR(input->GetAxis(InputAxisType::UpperLower), -1.0f, 1e-5f) << "held at the bound";
  InputInjector::KeyUp(KeyCode::Q);
  InputInjector::KeyDown(KeyCode::E);
  Step(kFrame);
  // Ten frames of E add 0.2 to -1, giving -0.8. Had the sum run on past the bound, the axis would
  // still read -1 here.
  Wait(0.2f);
  EXPECT_NEAR(input->GetAxis(InputAxisType::UpperLower), -1.0f + 0.2f, 1e-4f);
  InputInjector::KeyUp(KeyCode::E);
  Step(kFrame);
  // Compared exactly: releasing the key sets the axis to zero within one frame instead of letting
  // it drift back.
  EXPECT_EQ(input->GetAxis(InputAxisType::UpperLower), 0.0f);
}

TEST_F(InputModuleTest, AFocusedTextFieldHoldsTheMovementAxesButNotSpace) {
  alder::SceneObject* fieldObject = alder::SceneObject::Create("Name");
  auto* field = fieldObject->AddComponent<alder::InputField>();
  // The field is activated and also made the selected object, so that the module finds a focused
  // text field through the EventSystem.
  field->ActivateInputField();
  events->SetSelectedGameObject(fieldObject);
  Listen(InputButtonType::Space);
  InputInjector::KeyDown(KeyCode::RightArrow);
  InputInjector::KeyDown(KeyCode::Space);
  Frames(20, kFrame);
  EXPECT_EQ(input->GetAxis(InputAxisType::Horizontal), 0.0f);
  EXPECT_TRUE(input->GetButton(InputButtonType::Space));
  // Both keys are still down. The axis has to pick up the held arrow by itself, without a new
  // press.
  field->DeactivateInputField();
  Frames(20, kFrame);
  EXPECT_EQ(input->GetAxis(InputAxisType::Horizontal), 1.0f);
  EXPECT_EQ(input->GetAxisRaw(InputAxisType::HorizontalRaw), 1.0f);
}

TEST_F(InputModuleTest, LosingFocusReleasesEverything) {
  InputInjector::KeyDown(KeyCode::RightArrow);
  InputInjector::KeyDown(KeyCode::Space);
  Frames(20, kFrame);
  ASSERT_EQ(input->GetAxis(InputAxisType::Horizontal), 1.0f);
  // Added after the axis has settled at 1, so the list holds just what the loss of focus causes.
  input->AddAxisValueChanged(InputAxisType::Horizontal, AxisCallback([this](float v) {
                               calls.push_back("Horizontal=" + std::to_string(v));
                             }));
  input->AddButtonCanceled(InputButtonType::Space, Record("up"));
  // No step follows: everything is released within the dispatch itself, the axis before the
  // button.
  FCorvid::Message()->DispatchEvent(Core::MessageEvent::NotApplicationFocus);
  EXPECT_EQ(calls, (std::vector<std::string>{"Horizontal=0.000000", "up Space"}));
}

TEST_F(InputModuleTest, TheTouchDeviceReleasesTheLeftButtonWhenNoFingerIsLeft) {
  input->SwitchDevice(std::make_unique<Core::MobileInputDevice>());
  // lift is a plain function pointer, so the lambdas given for it can't capture anything.
  struct Case {
    const char* how;
    void (*lift)();
  };
  for (const Case& c : std::vector<Case>{{"ended",
                                          [] {
                                            InputInjector::TouchEnded(1, {10, 10});
                                          }},
                                         {"cancelled", [] { InputInjector::TouchCanceled(1); }},
                                         {"two lifted together", [] {
                                            InputInjector::TouchEnded(1, {10, 10});
                                            InputInjector::TouchEnded(2, {20, 20});
                                          }}}) {
    SCOPED_TRACE(c.how);
    InputInjector::TouchBegan(1, {10, 10});
    Step(kFrame);
    EXPECT_TRUE(input->GetButtonDown(InputButtonType::MouseLeft));
    EXPECT_EQ(input->MousePosition().x, 10.0f);
    // The second finger lands a frame after the first. The right button needs both to land in the
    // same frame, so it stays up and the left one goes on being held.
    if (std::string(c.how) == "two lifted together") {
      InputInjector::TouchBegan(2, {20, 20});
      Step(kFrame);
      EXPECT_FALSE(input->GetButton(InputButtonType::MouseRight)) << "landed in another frame";
    }
    Step(kFrame);
    c.lift();
    Step(kFrame);
    EXPECT_FALSE(input->GetButton(InputButtonType::MouseLeft));
    // Runs one more frame so that the release is over before the next case puts finger 1 down
    // again.
    Step(kFrame);
  }
  // Two fingers landing together press the right button for that one frame.
  InputInjector::TouchBegan(3, {1, 1});
  InputInjector::TouchBegan(4, {2, 2});
  Step(kFrame);
  EXPECT_TRUE(input->GetButtonDown(InputButtonType::MouseRight));
  EXPECT_FALSE(input->GetButton(InputButtonType::MouseLeft));
  // Both fingers are still down, yet the right button is released: it follows the moment of
  // landing, not the number of fingers.
  Step(kFrame);
  EXPECT_FALSE(input->GetButton(InputButtonType::MouseRight));
}

TEST_F(InputModuleTest, SwitchingDevicesReleasesTheButtonsFirst) {
  InputInjector::MouseDown(0);
  Step(kFrame);
  ASSERT_TRUE(input->GetButton(InputButtonType::MouseLeft));
  input->SwitchDevice(std::make_unique<Core::MobileInputDevice>());
  // Read without a step in between, so the release is part of the switch. The new device knows
  // nothing of the held mouse button and could not release it later.
  EXPECT_FALSE(input->GetButton(InputButtonType::MouseLeft));
  InputInjector::MouseUp(0);
  InputInjector::MouseDown(0);
  Step(kFrame);
  EXPECT_FALSE(input->GetButton(InputButtonType::MouseLeft)) << "the mouse no longer counts";
}

TEST_F(InputModuleTest, StartUpRegistersTheDeviceNamesAndShutDownRemovesThem) {
  for (const char* name : {"MouseLeft", "MouseRight", "MouseMiddle", "MouseLeftDoubleClick"})
    EXPECT_TRUE(input->IsExistVirtualButton(name)) << name;
  for (const char* name :
       {"MouseX", "MouseY", "MouseScrollWheel", "Horizontal", "Vertical", "UpperLower"})
    EXPECT_TRUE(input->IsExistVirtualAxis(name)) << name;
  EXPECT_FALSE(input->IsExistVirtualButton("Space")) << "Space comes on first use";

  // The test keeps its own reference, so the helper outlives the module and can still be asked for
  // its names after the shut-down.
  auto helper = std::make_shared<Core::DefaultInputHelper>();
  ASSERT_TRUE(Core::ModuleCenter::DestroyModule<InputManager>());
  EXPECT_EQ(InputManager::InstanceIfCreated(), nullptr);
  // A std::any is read back by its exact type, so the pointer is converted to the interface type
  // before it is wrapped.
  auto* again = Core::ModuleCenter::CreateModule<InputManager>(
      std::any(std::shared_ptr<Core::IInputHelper>(helper)));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(helper->IsExistVirtualButton("MouseLeft"));
  ASSERT_TRUE(Core::ModuleCenter::DestroyModule<InputManager>());
  EXPECT_FALSE(helper->IsExistVirtualButton("MouseLeft")) << "shut-down unregisters its names";
  EXPECT_FALSE(helper->IsExistVirtualAxis("UpperLower"));
}

TEST_F(InputModuleTest, AWrongCreateParameterIsLoggedAndLeavesNoBackEnd) {
  ASSERT_TRUE(Core::ModuleCenter::DestroyModule<InputManager>());
  log.Clear();
  // An int where a helper is expected. The module is still created, just without a back end.
  auto* broken = Core::ModuleCenter::CreateModule<InputManager>(std::any(42));
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "初始化Input模块参数有误！"));
  broken->ResetAll();
  Frames(3, kFrame);
  // The one error is from the creation. ResetAll and the three frames must do without the back end
  // and add no error of their own.
  EXPECT_EQ(log.Count(alder::LogType::Error), 1u);
}

}  // namespace
}  // namespace CorvidFramework
