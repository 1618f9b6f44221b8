/*
 * Keeps a source's settings in range and turns its play, pause and stop calls into work on
 * borrowed voices. Play takes a voice from Voices, sets its loop and offset, then starts it; while
 * that voice is held, position and loop calls go straight to it, and otherwise the position waits
 * in startFrame. Voices writes the same _playback record when it frees a voice, so the link can
 * turn null once a clip has ended. Volume, pitch and pan are only stored here and reach the voice
 * at its next refresh.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/audio_clip.hpp"
#include "engine/audio/voice.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

using audio_detail::Voices;
using audio_detail::VoiceState;

// Voices keep a raw pointer to their owner, so they have to be given back before the source is
// gone.
AudioSource::~AudioSource() { StopVoices(); }

void AudioSource::StopVoices() {
  if (_playback.voice || _playback.oneShots > 0) Voices::ReleaseAllOf(*this);
}

void AudioSource::set_clip(AudioClip* value) {
  if (value == _clip.get()) return;
  // Release also nulls _playback.voice. One-shots play on, as each voice holds a share of its own
  // buffer.
  if (_playback.voice) Voices::Release(*_playback.voice);
  _playback.startFrame = 0;
  _clip = value;
}

void AudioSource::set_volume(float value) noexcept { _volume = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::set_pitch(float value) noexcept { _pitch = std::clamp(value, 0.0f, 3.0f); }
void AudioSource::set_priority(int value) noexcept { _priority = std::clamp(value, 0, 256); }
void AudioSource::set_panStereo(float value) noexcept {
  _panStereo = std::clamp(value, -1.0f, 1.0f);
}
void AudioSource::set_spatialBlend(float value) noexcept {
  _spatialBlend = std::clamp(value, 0.0f, 1.0f);
}
void AudioSource::set_reverbZoneMix(float value) noexcept {
  _reverbZoneMix = std::clamp(value, 0.0f, 1.1f);
}
void AudioSource::set_dopplerLevel(float value) noexcept {
  _dopplerLevel = std::clamp(value, 0.0f, 5.0f);
}
void AudioSource::set_spread(float value) noexcept { _spread = std::clamp(value, 0.0f, 360.0f); }
void AudioSource::set_minDistance(float value) noexcept { _minDistance = std::max(value, 0.0f); }
void AudioSource::set_maxDistance(float value) noexcept {
  // Held to the minimum of this moment: with minDistance 10, a write of 5 stores 10. Raising
  // minDistance later leaves this value alone, and RolloffGain copes with the crossed pair.
  _maxDistance = std::max(value, _minDistance);
}

void AudioSource::set_loop(bool value) {
  _loop = value;
  if (_playback.voice) _playback.voice->SetLoop(value);
}

int AudioSource::timeSamples() const {
  if (_playback.voice) return _playback.voice->Offset();
  return _playback.startFrame;
}

void AudioSource::set_timeSamples(int frames) {
  const AudioClip* clip = _clip.get();
  if (!clip || clip->samples() == 0) return;
  // A clip of 100 frames takes 0 to 99, so a write of 250 lands on 99.
  const int frame = std::clamp(frames, 0, clip->samples() - 1);
  if (_playback.voice) {
    _playback.voice->SetOffset(frame);
  } else {
    _playback.startFrame = frame;
  }
}

float AudioSource::time() const {
  const AudioClip* clip = _clip.get();
  if (!clip || clip->frequency() <= 0) return 0.0f;
  return static_cast<float>(timeSamples()) / static_cast<float>(clip->frequency());
}

void AudioSource::set_time(float seconds) {
  const AudioClip* clip = _clip.get();
  if (!clip || clip->frequency() <= 0 || std::isnan(seconds)) return;
  // Clamped as a double before the cast, since a huge time would not fit an int, and NaN, refused
  // above, would pass through the clamp. At 44100 Hz, 0.5 s becomes frame 22050.
  const double frames = std::clamp(static_cast<double>(seconds) * clip->frequency(), 0.0,
                                   static_cast<double>(clip->samples()));
  set_timeSamples(static_cast<int>(frames));
}

bool AudioSource::isPlaying() const {
  return _playback.voice && _playback.voice->State() == VoiceState::Playing;
}

void AudioSource::Play() {
  if (audio_detail::Voice* voice = _playback.voice) {
    if (voice->State() == VoiceState::Paused) {
      voice->Play();
      Voices::PauseOneShotsOf(*this, false);
      return;
    }
    // A voice that is playing, or has ended and is not yet collected, is given back first, so the
    // restart can use it even when the pool is full.
    Voices::Release(*voice);
  }
  AudioClip* clip = _clip.get();
  if (!clip) return;
  audio_detail::Voice* voice = Voices::Acquire(*this, *clip, false, 1.0f);
  if (!voice) return;
  _playback.voice = voice;
  voice->SetLoop(_loop);
  // The clip may be shorter now than when the position was written. Acquire refuses an empty clip,
  // so the upper bound is at least 0.
  voice->SetOffset(std::min(_playback.startFrame, clip->samples() - 1));
  _playback.startFrame = 0;
  Voices::Start(*voice);
}

void AudioSource::Pause() {
  if (_playback.voice && _playback.voice->State() == VoiceState::Playing) _playback.voice->Pause();
  Voices::PauseOneShotsOf(*this, true);
}

void AudioSource::UnPause() {
  // Only a paused voice is resumed: OpenAL starts a playing source again from the beginning when
  // told to play.
  if (_playback.voice && _playback.voice->State() == VoiceState::Paused) _playback.voice->Play();
  Voices::PauseOneShotsOf(*this, false);
}

void AudioSource::Stop() {
  StopVoices();
  // StopVoices leaves startFrame alone, so a position written while stopped is dropped here.
  _playback.startFrame = 0;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) return;
  if (audio_detail::Voice* voice = Voices::Acquire(*this, *clip, true, std::max(volumeScale, 0.0f)))
    Voices::Start(*voice);
}

void AudioSource::EngineEnable() {
  // EngineDisable goes through Stop, so enabling again starts the clip over instead of resuming
  // it.
  if (_playOnAwake && _clip) Play();
}

void AudioSource::EngineDisable() { Stop(); }

void AudioSource::EngineDestroy() { Stop(); }

}  // namespace alder

ALDER_TYPE(alder::AudioSource, alder::Behaviour, "Alder.AudioSource",
           fields(_clip, _outputAudioMixerGroup, _volume, _pitch, _loop, _mute, _playOnAwake,
                  _priority, _panStereo, _spatialBlend, _reverbZoneMix, _dopplerLevel, _spread,
                  _minDistance, _maxDistance, _rolloffMode));
