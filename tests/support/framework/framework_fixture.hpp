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
// Header-only: alder_test_support links into the engine's tests too, which do not link the
// framework; corvid_test_support brings the framework to the tests that include this.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/scene_object.hpp"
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
  // The engine fixture's reset takes the modules first, while their scene objects still live,
  // then the records and loaded content, then the engine.
  void SetUp() override {
    EngineTest::SetUp();
    log.Clear();
  }

  // A restart of the framework inside one test: modules, records and loaded content go, the
  // engine's objects and the application's settings stay.
  static void ResetFramework() { alder::ResetStaticStateForTests(alder::reset_order::kWorld); }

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
