// Axes over the project settings: smoothing frame by frame against values worked out by hand
// (step = sensitivity x dt toward the keys, gravity x dt back to rest), snap, dead zone,
// invert, raw values and the axes' buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

class InputAxesTest : public test::EngineTest {
 protected:
  // One axis "Test" on left/right with the given tuning (default settings' otherwise).
  static void UseAxis(float gravity, float sensitivity, float dead, bool snap, bool invert) {
    ProjectSettings settings = ProjectSettings::Defaults();
    settings.axes.push_back(
        {"Test", "left", "right", "", "", gravity, sensitivity, dead, snap, invert});
    ProjectSettings::SetCurrent(settings);
  }
};

// What the keys do at the start of a frame, and the axis value after it.
struct AxisFrame {
  const char* keys;  // "R" press right, "r" release right, "L"/"l" the same for left
  float value;
  float raw;
};

void Play(const char* axis, const std::vector<AxisFrame>& frames, float dt) {
  int n = 0;
  for (const AxisFrame& f : frames) {
    for (const char* k = f.keys; *k; ++k) {
      const KeyCode key = (*k == 'R' || *k == 'r') ? KeyCode::RightArrow : KeyCode::LeftArrow;
      if (*k == 'R' || *k == 'L') InputInjector::KeyDown(key);
      if (*k == 'r' || *k == 'l') InputInjector::KeyUp(key);
    }
    Engine::Instance().Step(dt);
    SCOPED_TRACE("frame " + std::to_string(++n) + " keys '" + f.keys + "'");
    EXPECT_NEAR(Input::GetAxis(axis), f.value, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw(axis), f.raw);
  }
}

TEST_F(InputAxesTest, TheDefaultHorizontalAxisRisesWithSensitivityAndFallsWithGravity) {
  // Sensitivity and gravity 3, dt 0.1: steps of 0.3, capped at 1, back to exactly 0.
  Play("Horizontal",
       {{"R", 0.3f, 1},
        {"", 0.6f, 1},
        {"", 0.9f, 1},
        {"", 1.0f, 1},
        {"", 1.0f, 1},
        {"r", 0.7f, 0},
        {"", 0.4f, 0},
        {"", 0.1f, 0},
        {"", 0.0f, 0},
        {"", 0.0f, 0}},
       0.1f);
}

TEST_F(InputAxesTest, SnapRestartsFromZeroWhenTheOtherDirectionIsPressed) {
  // Right to 0.6, then left: snap jumps to 0 before the first step, no snap slides through.
  Play("Horizontal", {{"R", 0.3f, 1}, {"", 0.6f, 1}, {"rL", -0.3f, -1}, {"", -0.6f, -1}}, 0.1f);
  Reset();
  UseAxis(3, 3, 0.001f, false, false);
  Play("Test", {{"R", 0.3f, 1}, {"", 0.6f, 1}, {"rL", 0.3f, -1}, {"", 0.0f, -1}, {"", -0.3f, -1}},
       0.1f);
}

TEST_F(InputAxesTest, BothDirectionsHeldCancelAndTheValueFallsBack) {
  Play("Horizontal", {{"R", 0.3f, 1}, {"", 0.6f, 1}, {"L", 0.3f, 0}, {"", 0.0f, 0}}, 0.1f);
}

TEST_F(InputAxesTest, TuningDeadZoneAndInvert) {
  // Sensitivity 2, gravity 5, dt 0.05: up by 0.1 a frame, down by 0.25; below the dead zone
  // of 0.25 the value reads 0 while it keeps moving underneath.
  UseAxis(5, 2, 0.25f, true, false);
  Play("Test",
       {{"R", 0.0f, 1}, {"", 0.0f, 1}, {"", 0.3f, 1}, {"", 0.4f, 1}, {"r", 0.0f, 0}, {"", 0.0f, 0}},
       0.05f);
  Reset();
  UseAxis(3, 3, 0.001f, true, true);
  Play("Test", {{"R", -0.3f, -1}, {"", -0.6f, -1}, {"rL", 0.3f, 1}}, 0.1f);
}

TEST_F(InputAxesTest, TheAlternativeKeysDriveTheSameAxis) {
  InputInjector::KeyDown(KeyCode::W);
  Step(0.1f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-6);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  InputInjector::KeyDown(KeyCode::DownArrow);
  Step(0.1f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputAxesTest, AxesSharingANameAnswerTheLargerValue) {
  ProjectSettings settings = ProjectSettings::Defaults();
  settings.axes.push_back({"Horizontal", "j", "l", "", "", 3, 10, 0.001f, true, false});
  ProjectSettings::SetCurrent(settings);
  InputInjector::KeyDown(KeyCode::RightArrow);
  Step(0.05f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.15f, 1e-6);
  InputInjector::KeyDown(KeyCode::J);
  Step(0.05f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-6);
}

TEST_F(InputAxesTest, ButtonsAreTheKeysOfTheNamedAxes) {
  InputInjector::KeyDown(KeyCode::A);
  Step();
  EXPECT_TRUE(Input::GetButton("Horizontal"));
  EXPECT_TRUE(Input::GetButtonDown("Horizontal"));
  EXPECT_FALSE(Input::GetButton("Vertical"));
  Step();
  EXPECT_FALSE(Input::GetButtonDown("Horizontal"));
  InputInjector::KeyUp(KeyCode::A);
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Horizontal"));
  EXPECT_FALSE(Input::GetButton("Horizontal"));
}

TEST_F(InputAxesTest, UnknownNamesAreArgumentErrors) {
  try {
    Input::GetAxis("Jump");
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Input Axis Jump is not setup.");
  }
  try {
    Input::GetAxisRaw("Mouse Z");
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Input Axis Mouse Z is not setup.");
  }
  try {
    Input::GetButtonDown("Fire1");
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Input Button Fire1 is not setup.");
  }
}

}  // namespace
}  // namespace alder
