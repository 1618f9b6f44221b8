#pragma once
// A fresh engine per test: every object, routine, delayed call and hook of the previous test
// is gone, and the clock starts at zero.
#include <gtest/gtest.h>

#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/scene_manager.hpp"

namespace alder::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Engine::Instance().Reset();
    SceneManager::ResetHandlers();
    SceneManager::ClearProviders();
  }
  static Engine& engine() { return Engine::Instance(); }
  static void Step(float dt = 0.016f) { Engine::Instance().Step(dt); }
  static void Frames(int n, float dt = 0.016f) { Engine::Instance().StepFrames(n, dt); }
};

}  // namespace alder::test
