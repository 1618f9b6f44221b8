/*
 * Works out one gain and one pan from a source's settings and the listener's pose, by arithmetic
 * alone, with no state kept between calls.
 */
#include "engine/audio/spatial_mix.hpp"

#include <algorithm>
#include <cmath>

namespace alder::audio_detail {

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
  const float lo = std::max(minDistance, 0.0f);
  const float hi = std::max(maxDistance, lo);
  // Past this line distance is above lo, so the linear case, reached only below hi, never divides
  // by zero.
  if (distance <= lo) return 1.0f;
  // With distances 1 and 500, a sound at 4 gets 0.25, and from 500 on it stays at 0.002.
  if (mode == AudioRolloffMode::Logarithmic) return lo / std::min(distance, hi);
  if (distance >= hi) return 0.0f;
  return 1.0f - (distance - lo) / (hi - lo);
}

SpatialMix MixFor(const SpatialSettings& source, const ListenerPose& listener) {
  const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
  const float pan2d = std::clamp(source.panStereo, -1.0f, 1.0f);
  if (blend <= 0.0f) return {1.0f, pan2d};
  const Vector3 offset = source.position - listener.position;
  const float distance = offset.magnitude();
  const float gain3d =
      RolloffGain(source.rolloffMode, distance, source.minDistance, source.maxDistance);
  // A source exactly at the listener has no direction, so it is centred.
  const float pan3d = distance > 0.0f
                          ? std::clamp(Vector3::Dot(offset, listener.right) / distance, -1.0f, 1.0f)
                          : 0.0f;
  return {1.0f + (gain3d - 1.0f) * blend, pan2d + (pan3d - pan2d) * blend};
}

}  // namespace alder::audio_detail
