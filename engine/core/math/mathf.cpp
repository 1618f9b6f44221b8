/*
 * Implements the non-inline scalar functions: angle wrapping, damped motion, rounding, sRGB
 * conversion and thin wrappers over the standard library. Repeat is the base of the angle
 * functions: DeltaAngle wraps a difference through it, and the other angle functions work from
 * that shortest signed turn. The integer conversions round as floats first and then pass through
 * one range check.
 */
#include "engine/core/math/mathf.hpp"

#include <climits>
#include <cmath>

#include "engine/core/math/smooth_damp.hpp"

namespace alder {

namespace {

// The float-to-int conversion of the engine's runtime on x86: anything it cannot represent
// (out of range, NaN) becomes INT_MIN. A plain cast would be undefined behaviour here.
int ToInt(float f) {
  // Written as a negated range test so that NaN, which fails both comparisons, is caught. The
  // upper bound is strict because 2147483648 is one past INT_MAX.
  if (!(f >= -2147483648.0f && f < 2147483648.0f)) return INT_MIN;
  return static_cast<int>(f);
}

}  // namespace

// floor makes negative t wrap upwards: -30 with length 360 gives -30 + 360 = 330. The clamp
// absorbs rounding error, and the result can still equal length when t is a tiny negative number.
float Mathf::Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
  // Folds a period of twice the length: t = 5 with length 3 gives 3 - |5 - 3| = 1.
  t = Repeat(t, length * 2.0f);
  return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // Takes the short way round: from 10 to 350 the wrapped difference is 340, which becomes -20.
  // Exactly 180 stays positive.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float deltaAngle = DeltaAngle(current, target);
  if (-maxDelta < deltaAngle && deltaAngle < maxDelta) return target;
  return MoveTowards(current, current + deltaAngle, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  // Keeps the division below away from zero.
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = detail::SmoothDampDecay(omega, deltaTime);

  const float originalTo = target;
  // Limits speed by limiting the distance the spring sees: maxSpeed 10 and smoothTime 0.3 allow an
  // offset of at most 3. The target is then moved so that target + change still equals current.
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;

  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;

  // Never pass the goal: stop on it instead.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    // Checked against the caller's target, not the one moved by the speed limit. Clearing the
    // velocity makes the next call start from rest.
    output = originalTo;
    currentVelocity = 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
  // Moves the target to the equivalent angle nearest current, so 350 towards 10 aims at 370 and
  // the result may pass 360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Floor(float f) { return std::floor(f); }
float Mathf::Ceil(float f) { return std::ceil(f); }

float Mathf::Round(float f) {
  const float below = std::floor(f);
  // Exact: for |f| < 2^23 the difference is representable, and above that f is whole.
  const float fraction = f - below;
  if (fraction < 0.5f) return below;
  if (fraction > 0.5f) return below + 1.0f;
  // Exact half: below is kept if even. For -2.5, below is -3, which is odd, so the result is -2.
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

int Mathf::FloorToInt(float f) { return ToInt(Floor(f)); }
int Mathf::CeilToInt(float f) { return ToInt(Ceil(f)); }
int Mathf::RoundToInt(float f) { return ToInt(Round(f)); }

float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Pow(float f, float p) { return std::pow(f, p); }
float Mathf::Exp(float power) { return std::exp(power); }
float Mathf::Log(float f) { return std::log(f); }
float Mathf::Log(float f, float p) {
  // Divides in double so that whole powers survive: log(1000) / log(10) falls just short of 3 in
  // double and rounds to 3 as a float.
  return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p)));
}
float Mathf::Log10(float f) { return std::log10(f); }
float Mathf::Sin(float f) { return std::sin(f); }
float Mathf::Cos(float f) { return std::cos(f); }
float Mathf::Tan(float f) { return std::tan(f); }
float Mathf::Asin(float f) { return std::asin(f); }
float Mathf::Acos(float f) { return std::acos(f); }
float Mathf::Atan(float f) { return std::atan(f); }
float Mathf::Atan2(float y, float x) { return std::atan2(y, x); }

float Mathf::GammaToLinearSpace(float value) {
  // The straight segment also takes negative values, which pow could not. Its end, 0.04045 /
  // 12.92, is about 0.0031308, the threshold used by LinearToGammaSpace.
  if (value <= 0.04045f) return value / 12.92f;
  return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Mathf::LinearToGammaSpace(float value) {
  if (value <= 0.0031308f) return value * 12.92f;
  return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

}  // namespace alder
