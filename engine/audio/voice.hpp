#pragma once
// The audio library's own view of the device: a fixed pool of OpenAL sources ("voices") that
// sources borrow while they play, and what the device does to sources each frame. Not for use
// outside engine/audio.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip_buffer.hpp"
#include "engine/audio/spatial_mix.hpp"
#include "engine/audio/wave_capture.hpp"

namespace alder {

class AudioClip;
class AudioSource;

namespace audio_detail {

enum class VoiceState { Playing, Paused, Ended };

class Voice {
 public:
  VoiceState State() const;
  void Play();
  void Pause();
  // Sample frames into the clip.
  int Offset() const;
  void SetOffset(int frame);
  void SetLoop(bool loop);
  // Sends only what changed since the last call.
  void Apply(float gain, float pan, float pitch);

  ALuint source = 0;
  AudioSource* owner = nullptr;  // null: free
  std::shared_ptr<AudioClipBuffer> buffer;
  float volumeScale = 1.0f;
  bool oneShot = false;

 private:
  friend struct Voices;
  float _gain = -1.0f;
  float _pan = -2.0f;
  float _pitch = -1.0f;
};

// Friend of AudioSource: the device's side of playback.
struct Voices {
  // Opens the loopback device into nothing when none is open. Null (with a logged error) when
  // the clip cannot play or every voice is taken.
  static Voice* Acquire(AudioSource& owner, AudioClip& clip, bool oneShot, float volumeScale);
  // Frees the voice and clears its owner's link to it.
  static void Release(Voice& voice);
  static void ReleaseAllOf(AudioSource& owner);
  static void PauseOneShotsOf(AudioSource& owner, bool pause);
  // Sends the owner's gain, pan and pitch, then plays.
  static void Start(Voice& voice);
  static void Refresh(Voice& voice, const ListenerPose& pose);
  // Once a frame: frees voices that ended and sends every other one its gain, pan and pitch.
  static void Update();
  static void ReleaseEverything();
};

// One device at a time, for the whole process.
struct DeviceState {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int sampleRate = 0;
  std::uint64_t generation = 0;  // rises with every device opened
  std::vector<Voice> voices;     // fixed while the device is open
  int busy = 0;
  std::vector<float> render;  // one chunk of interleaved stereo frames
  double carried = 0;         // fraction of a frame owed to the next Step
  std::int64_t rendered = 0;
  WaveCapture capture;
  bool hooked = false;
};

DeviceState& State();
// Opens the loopback device into nothing when no device is open.
void EnsureOpen();

}  // namespace audio_detail
}  // namespace alder
