#pragma once
// A fresh engine per test: every object, routine, delayed call and hook of the previous test
// is gone, the clock starts at zero, and every module that registered a reset
// (engine/core/base/test_reset.hpp) is back to what a new process starts with.
#include <gtest/gtest.h>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/loop/engine.hpp"

namespace alder::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() { ResetStaticStateForTests(); }
  static Engine& engine() { return Engine::Instance(); }
  static void Step(float dt = 0.016f) { Engine::Instance().Step(dt); }
  static void Frames(int n, float dt = 0.016f) { Engine::Instance().StepFrames(n, dt); }
};

}  // namespace alder::test
