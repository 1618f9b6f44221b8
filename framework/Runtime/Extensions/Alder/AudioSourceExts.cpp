/*
 * Puts a fixed set of an audio source's playback settings back to plain values, one setter after
 * another.
 */
#include "framework/Runtime/Extensions/Alder/AudioSourceExts.hpp"

#include "framework/Runtime/Extensions/Alder/SceneGraphListing.hpp"

namespace CorvidFramework {

void AudioSourceExts::Reset(const alder::Ref<alder::AudioSource>& source) {
  // Resolved once and first, so a destroyed source throws before any setting has changed.
  alder::AudioSource& audio = detail::Alive(source);
  audio.set_clip(nullptr);
  audio.set_mute(false);
  audio.set_playOnAwake(true);
  audio.set_loop(false);
  audio.set_priority(128);
  audio.set_volume(1.0f);
  audio.set_pitch(1.0f);
  audio.set_panStereo(0.0f);
  audio.set_spatialBlend(0.0f);
  audio.set_reverbZoneMix(1.0f);
  audio.set_dopplerLevel(1.0f);
  audio.set_spread(0.0f);
  audio.set_maxDistance(500.0f);
}

}  // namespace CorvidFramework
