#pragma once
// The engine's critically damped spring, shared by Mathf and the vector types. Private to math.
#include <cmath>

#include "engine/core/math/mathf.hpp"

namespace alder::detail {

// Decay factor of the spring over deltaTime: a cheap approximation of exp(-omega * deltaTime).
inline float SmoothDampDecay(float omega, float deltaTime) {
  const float x = omega * deltaTime;
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

// V has x, y (and z) fields and the vector operators; the speed limit applies to the length of
// the whole offset, not per component.
template <class V>
V SmoothDampVector(V current, V target, V& currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = SmoothDampDecay(omega, deltaTime);

  V change = current - target;
  const V originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrMag = V::Dot(change, change);
  if (sqrMag > maxChange * maxChange) change = change / std::sqrt(sqrMag) * maxChange;
  target = current - change;

  const V temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  V output = target + (change + temp) * decay;

  // Never pass the goal: stop on it instead.
  if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    currentVelocity = V::zero();
  }
  return output;
}

}  // namespace alder::detail
