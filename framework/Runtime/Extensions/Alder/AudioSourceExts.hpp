#pragma once
// Extension functions over audio sources:
//
//   AudioSourceExts::Reset(source);   // back to a plain 2D source with no clip
//
// The receiver is a handle: a destroyed source throws alder::NullReferenceException. Main
// thread only.
#include "engine/audio/audio_source.hpp"
#include "engine/core/object/ref.hpp"

namespace CorvidFramework {

class AudioSourceExts {
 public:
  AudioSourceExts() = delete;

  // In this order: no clip (which stops it), not muted, play on wake, no loop, priority 128,
  // volume 1, pitch 1, stereo pan 0, spatial blend 0 (fully 2D), reverb zone mix 1, Doppler
  // level 1, spread 0, maximum distance 500. Minimum distance, roll-off and the mixer group
  // stay as they are.
  static void Reset(const alder::Ref<alder::AudioSource>& source);
};

}  // namespace CorvidFramework
