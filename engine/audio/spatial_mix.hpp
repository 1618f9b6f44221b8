#pragma once
// The gain and stereo pan of one source as the listener hears it. OpenAL's own distance model
// is off: the 2D settings (volume, panStereo) and the 3D result (roll-off by distance, pan by
// direction in the listener's frame) are lerped by spatialBlend, as the engine the game was
// designed against does.
#include "engine/audio/audio_rolloff_mode.hpp"
#include "engine/core/math/vector3.hpp"

namespace alder::audio_detail {

struct ListenerPose {
  Vector3 position = Vector3::zero();
  Vector3 right = Vector3::right();  // listener's +x: pan +1
};

struct SpatialSettings {
  Vector3 position = Vector3::zero();
  float panStereo = 0;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
};

struct SpatialMix {
  float gain = 1;  // to multiply the source's volume by
  float pan = 0;   // -1 left .. +1 right
};

// The 3D attenuation alone at `distance`.
float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

SpatialMix MixFor(const SpatialSettings& source, const ListenerPose& listener);

}  // namespace alder::audio_detail
