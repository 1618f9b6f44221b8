#pragma once
// A sound on a scene object: plays its clip through a voice of the audio device
// (engine/audio/audio_device.hpp), which opens its loopback device on the first play when none
// is open. Gain and pan follow the object's and the listener's positions each frame (the
// device's EndOfFrame hook); playback runs on unscaled time. Main thread only.
//
// Doppler level, spread, reverb zone mix and priority are kept for the caller and not applied.
#include "engine/assets/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_rolloff_mode.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

namespace audio_detail {
class Voice;
struct Voices;
}  // namespace audio_detail

class AudioSource : public Behaviour {
  ALDER_REFLECT_FRIEND(AudioSource);

 public:
  AudioSource() = default;
  // A clone takes the settings, never the playback.
  AudioSource(const AudioSource& other) = default;
  ~AudioSource() override;

  AudioClip* clip() const noexcept { return _clip.get(); }
  // A new clip stops the old one.
  void set_clip(AudioClip* value);
  AudioMixerGroup* outputAudioMixerGroup() const noexcept { return _outputAudioMixerGroup.get(); }
  void set_outputAudioMixerGroup(AudioMixerGroup* group) noexcept {
    _outputAudioMixerGroup = group;
  }

  // 0..1.
  float volume() const noexcept { return _volume; }
  void set_volume(float value) noexcept;
  // Playback speed, which also scales the frequency; 0..3 (a stopped sound at 0).
  float pitch() const noexcept { return _pitch; }
  void set_pitch(float value) noexcept;
  bool loop() const noexcept { return _loop; }
  void set_loop(bool value);
  bool mute() const noexcept { return _mute; }
  void set_mute(bool value) noexcept { _mute = value; }
  bool playOnAwake() const noexcept { return _playOnAwake; }
  void set_playOnAwake(bool value) noexcept { _playOnAwake = value; }
  // 0 (most important) .. 256.
  int priority() const noexcept { return _priority; }
  void set_priority(int value) noexcept;
  // -1 left .. 1 right, for the 2D part of the sound.
  float panStereo() const noexcept { return _panStereo; }
  void set_panStereo(float value) noexcept;
  // 0 fully 2D .. 1 fully 3D.
  float spatialBlend() const noexcept { return _spatialBlend; }
  void set_spatialBlend(float value) noexcept;
  float reverbZoneMix() const noexcept { return _reverbZoneMix; }
  void set_reverbZoneMix(float value) noexcept;
  float dopplerLevel() const noexcept { return _dopplerLevel; }
  void set_dopplerLevel(float value) noexcept;
  // Degrees, 0..360.
  float spread() const noexcept { return _spread; }
  void set_spread(float value) noexcept;
  float minDistance() const noexcept { return _minDistance; }
  void set_minDistance(float value) noexcept;
  float maxDistance() const noexcept { return _maxDistance; }
  void set_maxDistance(float value) noexcept;
  AudioRolloffMode rolloffMode() const noexcept { return _rolloffMode; }
  void set_rolloffMode(AudioRolloffMode mode) noexcept { _rolloffMode = mode; }

  // Playback position in seconds, and in sample frames of the clip. A write is clamped to the
  // clip (the last frame at most); on a stopped source it is where the next Play starts.
  float time() const;
  void set_time(float seconds);
  int timeSamples() const;
  void set_timeSamples(int frames);
  // True while the clip plays; false when stopped, ended or paused.
  bool isPlaying() const;

  // Resumes a paused source; otherwise plays the clip from the start (or from a position
  // written while stopped), cutting off what was playing.
  void Play();
  // Pauses the clip and the one-shots; Play or UnPause goes on from the same place.
  void Pause();
  void UnPause();
  // Stops the clip and the one-shots; the position returns to 0.
  void Stop();
  // Plays `clip` once over whatever plays, with this source's settings and its volume times
  // `volumeScale`. It does not count for isPlaying or time.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

 protected:
  void EngineEnable() override;
  void EngineDisable() override;
  void EngineDestroy() override;

 private:
  friend struct audio_detail::Voices;
  // What is playing: never copied, so a clone starts silent.
  struct Playback {
    Playback() = default;
    Playback(const Playback&) noexcept {}
    Playback& operator=(const Playback&) noexcept { return *this; }
    audio_detail::Voice* voice = nullptr;  // the clip's voice, while it plays or is paused
    int oneShots = 0;                      // voices of PlayOneShot still sounding
    int startFrame = 0;                    // where the next Play starts
  };
  void StopVoices();

  // Registered fields: scene files name them as written here.
  Ref<AudioClip> _clip;
  Ref<AudioMixerGroup> _outputAudioMixerGroup;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _mute = false;
  bool _playOnAwake = true;
  int _priority = 128;
  float _panStereo = 0.0f;
  float _spatialBlend = 0.0f;
  float _reverbZoneMix = 1.0f;
  float _dopplerLevel = 1.0f;
  float _spread = 0.0f;
  float _minDistance = 1.0f;
  float _maxDistance = 500.0f;
  AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
  Playback _playback;
};

}  // namespace alder
