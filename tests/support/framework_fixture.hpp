#pragma once
// A fresh engine and an empty module center per test, with the log recorded:
//
//   class TimerTest : public CorvidFramework::test::CorvidTest {};
//   TEST_F(TimerTest, Fires) {
//     BindHost();
//     auto* timers = ModuleCenter::CreateModule<TimerManager>();
//     StepSeconds(1.0f);
//     EXPECT_TRUE(log.Contains(alder::LogType::Error, "..."));
//   }
//
// Header-only on purpose: tests/support/*.cpp links into the engine's tests too, which do not
// link the framework.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/base/datetime.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/resources.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleHelper.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace CorvidFramework::test {

// Stands in for a launcher: forwards the engine's three callbacks to the module center.
class TestHost : public alder::ActorBehaviour {
 public:
  // Off: the host is bound but forwards nothing (the module center's watchdog sees no tick).
  bool forwardTicks = true;

 protected:
  void Update() override {
    if (forwardTicks) Core::ModuleCenter::Update();
  }
  void LateUpdate() override {
    if (forwardTicks) Core::ModuleCenter::LateUpdate();
  }
  void FixedUpdate() override {
    if (forwardTicks) Core::ModuleCenter::FixedUpdate();
  }
};

class CorvidTest : public alder::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetFramework();
    log.Clear();
  }
  // Modules are terminated while their scene objects still live; the engine goes after.
  void TearDown() override {
    ResetFramework();
    EngineTest::TearDown();
  }

  static void ResetFramework() {
    Core::ModuleCenter::ResetForTests();
    FCorvid::ResetForTests();
    Core::LogCorvid::ResetForTests();
    // The content pipeline's process-wide records, and whatever bundles and resources a test
    // left loaded, go with the modules.
    Core::AssetManager::ResetForTests();
    Core::AssetBundleHelper::ResetForTests();
    Core::AssetBundleMap::ResetForTests();
    Core::ResourceMap::ResetForTests();
    Core::GameConfig::ResetForTests();
    for (alder::AssetBundle* bundle : alder::AssetBundle::GetAllLoadedAssetBundles()) bundle->Unload(true);
    alder::Resources::UnloadAll();
    alder::DateTime::ClearClockOverride();
  }

  // A host object bound to the module center; its ticks start with the next frame.
  static TestHost* BindHost(bool forwardTicks = true, std::string name = "CorvidTestHost") {
    auto* host = alder::SceneObject::Create(std::move(name))->AddComponent<TestHost>();
    host->forwardTicks = forwardTicks;
    Core::ModuleCenter::Initialize(host);
    return host;
  }

  // Frames of `dt` until `seconds` of unscaled time have gone by.
  static void StepSeconds(float seconds, float dt = 0.02f) {
    const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
    Frames(frames, dt);
  }

  alder::test::LogCapture log;
};

}  // namespace CorvidFramework::test
