/*
 * Exposes the engine's FrameClock as static reads and checked writes. Inside a fixed step,
 * deltaTime and time switch to the fixed clock, so the same code works in FixedUpdate and Update.
 */
#include "engine/core/loop/time.hpp"

#include "engine/core/loop/engine.hpp"

namespace alder {
namespace {
FrameClock& C() { return Engine::Instance().clock(); }
}  // namespace

float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::set_fixedDeltaTime(float value) {
  // Zero must be refused: RunFixedSteps would never catch up with a step of no length. A refused
  // value leaves the old one standing.
  if (value > 0) C().fixedDeltaTime = value;
}
float Time::maximumDeltaTime() { return C().maximumDeltaTime; }
void Time::set_maximumDeltaTime(float value) {
  if (value > 0) C().maximumDeltaTime = value;
}
float Time::timeScale() { return C().timeScale; }
void Time::set_timeScale(float value) {
  // Zero is allowed and pauses scaled time, while frames and unscaled time go on.
  if (value >= 0) C().timeScale = value;
}
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
double Time::timeAsDouble() { return C().inFixedStep ? C().fixedTime : C().time; }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }
double Time::realtimeSinceStartupAsDouble() { return C().realtime; }
int Time::frameCount() { return static_cast<int>(C().frameCount); }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

}  // namespace alder
