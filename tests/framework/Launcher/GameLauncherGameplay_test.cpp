// The launcher's gameplay rows: the input, settings and audio modules are created in their
// places, handed to the facade, and the input module's device runs in the launcher's tick.
#include <string>

#include "engine/core/scene/scene_object.hpp"
#include "engine/input/input_injector.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Launcher/GameLauncher.hpp"
#include "framework/Runtime/Audio/AudioManager.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework {
namespace {

using Core::ModuleCenter;

class LauncherGameplayTest : public test::CorvidTest {};

TEST_F(LauncherGameplayTest, TheGameplayModulesAreHeldAndTheInputDeviceRunsInTheTick) {
  alder::SceneObject::Create("GameLauncher")->AddComponent<GameLauncher>();
  Step();
  EXPECT_EQ(FCorvid::Input(), ModuleCenter::GetModule<Core::InputManager>());
  EXPECT_EQ(FCorvid::Storage(), ModuleCenter::GetModule<Core::StorageManager>());
  EXPECT_EQ(FCorvid::Audio(), ModuleCenter::GetModule<Core::AudioManager>());
  EXPECT_FALSE(log.Contains(alder::LogType::Error, "初始化Input模块参数有误！"));

  int presses = 0;
  FCorvid::Input()->AddButtonPerformed(
      "MouseLeft", Core::ButtonCallback([&](const std::string&) { ++presses; }));
  alder::InputInjector::MouseDown(0);
  Step();
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(FCorvid::Input()->GetButtonDown("MouseLeft"));
}

}  // namespace
}  // namespace CorvidFramework
