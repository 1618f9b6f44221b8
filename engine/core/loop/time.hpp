#pragma once
// Game time as the frame loop keeps it. Read through alder::Time; only the engine writes it.
#include <cstdint>

namespace alder {

struct FrameClock {
  double time = 0;  // scaled seconds since start-up, at the start of this frame
  double unscaledTime = 0;
  double realtime = 0;   // real seconds since start-up (manual clock: sum of the steps)
  double fixedTime = 0;  // scaled time of the last fixed step
  float deltaTime = 0;   // scaled, clamped to maximumDeltaTime
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  std::int64_t frameCount = 0;  // frames started so far; the first frame sees 1
  std::int64_t fixedStepCount = 0;
  bool inFixedStep = false;  // deltaTime reads as fixedDeltaTime inside a fixed step
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void set_fixedDeltaTime(float value);
  static float maximumDeltaTime();
  static void set_maximumDeltaTime(float value);
  static float timeScale();
  // Negative scales are refused (kept at the old value), as the engine does.
  static void set_timeScale(float value);
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float fixedTime();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static int frameCount();
  static bool inFixedTimeStep();
};

}  // namespace alder
