/*
 * Lends the device's fixed pool of voices to sources and keeps them up to date. Acquire ties a
 * free voice to an owner and a clip's buffer, Start sends its levels and plays it, Update
 * refreshes it each frame or frees it once it has ended, and Release undoes the tie. A voice is
 * free exactly when its owner is null; busy and the owner's playback record follow the same ties,
 * so voices must be taken and freed through Acquire and Release.
 */
#include <AL/alext.h>

#include <algorithm>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/spatial_mix.hpp"
#include "engine/audio/voice.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/scene/transform.hpp"

namespace alder::audio_detail {

namespace {

// 2^26 floats take 268,435,456 bytes, which still fits a 32-bit ALsizei.
constexpr std::size_t kMaxBufferSamples = std::size_t{1} << 26;

// The clip's device buffer, made now when it has none from the open device.
AudioClipBuffer* BufferOf(AudioClip& clip) {
  DeviceState& s = State();
  const auto& have = clip.playbackBuffer();
  // A buffer name means nothing to a later device, so one from an earlier generation is made anew.
  if (have && have->device == s.generation) return have.get();
  // A clip built by a caller rather than decoded meets the decoder's bounds here, before the
  // byte count goes to OpenAL as an int.
  if (clip.data().size() > kMaxBufferSamples || clip.frequency() <= 0) return nullptr;
  auto buffer = std::make_shared<AudioClipBuffer>();
  buffer->device = s.generation;
  buffer->channels = clip.channels();
  buffer->frequency = clip.frequency();
  buffer->frames = clip.samples();
  // Clears any older error, so the check below sees only these two calls.
  alGetError();
  alGenBuffers(1, &buffer->name);
  alBufferData(buffer->name,
               clip.channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
               clip.data().data(), static_cast<ALsizei>(clip.data().size() * sizeof(float)),
               clip.frequency());
  if (alGetError() != AL_NO_ERROR) return nullptr;
  clip.set_playbackBuffer(std::move(buffer));
  return clip.playbackBuffer().get();
}

}  // namespace

Voice* Voices::Acquire(AudioSource& owner, AudioClip& clip, bool oneShot, float volumeScale) {
  EnsureOpen();
  DeviceState& s = State();
  if (!s.device) return nullptr;
  if (clip.channels() != 1 && clip.channels() != 2) {
    Debug::LogError("AudioSource: clip '" + clip.name() + "' has " +
                        std::to_string(clip.channels()) + " channels; only mono and stereo play",
                    &owner);
    return nullptr;
  }
  // Refused without a log. AudioSource::Play relies on this when it takes samples() - 1 as the
  // last frame.
  if (clip.samples() == 0) return nullptr;
  const auto free = std::find_if(s.voices.begin(), s.voices.end(),
                                 [](const Voice& v) { return v.owner == nullptr; });
  if (free == s.voices.end()) {
    Debug::LogWarning("AudioSource: all " + std::to_string(s.voices.size()) +
                          " voices are playing; clip '" + clip.name() + "' is not played",
                      &owner);
    return nullptr;
  }
  AudioClipBuffer* buffer = BufferOf(clip);
  if (!buffer) {
    Debug::LogError("AudioSource: clip '" + clip.name() + "' does not fit the sound device",
                    &owner);
    return nullptr;
  }
  Voice& voice = *free;
  voice.owner = &owner;
  voice.buffer = clip.playbackBuffer();
  voice.oneShot = oneShot;
  voice.volumeScale = volumeScale;
  // -2 lies outside the range of gain, pan and pitch alike, so the first Apply sends all three
  // over whatever the last borrower left.
  voice._gain = voice._pan = voice._pitch = -2.0f;
  alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer->name));
  // The last borrower may have looped, and PlayOneShot never sets the flag itself.
  alSourcei(voice.source, AL_LOOPING, AL_FALSE);
  ++s.busy;
  // One-shots are counted here, while the link to the clip's own voice is left for
  // AudioSource::Play to set.
  if (oneShot) ++owner._playback.oneShots;
  return &voice;
}

void Voices::Release(Voice& voice) {
  // A free voice is passed over, which lets ReleaseEverything walk the whole pool.
  if (!voice.owner) return;
  // OpenAL refuses to change the buffer of a playing or paused source, so it is stopped first.
  alSourceStop(voice.source);
  alSourcei(voice.source, AL_BUFFER, 0);
  // After the source let go of it: the last holder deletes the buffer.
  voice.buffer.reset();
  AudioSource::Playback& playback = voice.owner->_playback;
  if (voice.oneShot) {
    --playback.oneShots;
  } else if (playback.voice == &voice) {
    playback.voice = nullptr;
  }
  // Cleared last, as the playback record above is reached through it.
  voice.owner = nullptr;
  --State().busy;
}

void Voices::ReleaseAllOf(AudioSource& owner) {
  // The clip's voice goes first; the walk over the pool is needed only for one-shots, which the
  // owner counts but does not link to.
  if (owner._playback.voice) Release(*owner._playback.voice);
  if (owner._playback.oneShots == 0) return;
  for (Voice& voice : State().voices)
    if (voice.owner == &owner) Release(voice);
}

void Voices::PauseOneShotsOf(AudioSource& owner, bool pause) {
  if (owner._playback.oneShots == 0) return;
  for (Voice& voice : State().voices) {
    if (voice.owner != &owner || !voice.oneShot) continue;
    const VoiceState state = voice.State();
    if (pause && state == VoiceState::Playing) voice.Pause();
    // An ended one-shot is left for Update to free; playing it here would sound it a second time.
    if (!pause && state == VoiceState::Paused) voice.Play();
  }
}

void Voices::ReleaseEverything() {
  for (Voice& voice : State().voices) Release(voice);
}

namespace {

ListenerPose CurrentPose() {
  // With no active listener the default pose stands: at the origin, with +x to the right.
  ListenerPose pose;
  if (const AudioListener* listener = AudioListener::active()) {
    pose.position = listener->transform()->position();
    pose.right = listener->transform()->right();
  }
  return pose;
}

}  // namespace

void Voices::Refresh(Voice& voice, const ListenerPose& pose) {
  const AudioSource& source = *voice.owner;
  SpatialSettings settings;
  settings.panStereo = source._panStereo;
  settings.spatialBlend = source._spatialBlend;
  // MixFor ignores position and distances for a fully 2D source, so the transform is not read.
  if (settings.spatialBlend > 0.0f) {
    settings.position = source.transform()->position();
    settings.minDistance = source._minDistance;
    settings.maxDistance = source._maxDistance;
    settings.rolloffMode = source._rolloffMode;
  }
  const SpatialMix mix = MixFor(settings, pose);
  // A muted voice keeps running at gain 0, so its position moves on. Otherwise volume 0.5, mix 0.5
  // and scale 0.8 give 0.2, before the mixer group's share.
  float gain = source._mute ? 0.0f : source._volume * mix.gain * voice.volumeScale;
  if (const AudioMixerGroup* group = source._outputAudioMixerGroup.get())
    gain *= group->effectiveVolume();
  voice.Apply(gain, mix.pan, source._pitch);
}

void Voices::Start(Voice& voice) {
  // Levels are sent before playing, so the first samples are not heard with the last borrower's.
  Refresh(voice, CurrentPose());
  voice.Play();
}

void Voices::Update() {
  DeviceState& s = State();
  if (s.busy == 0) return;
  const ListenerPose pose = CurrentPose();
  // Every change of the frame reaches the mixer at once.
  alDeferUpdatesSOFT();
  for (Voice& voice : s.voices) {
    if (!voice.owner) continue;
    // Paused voices do not count as ended: they keep their place in the pool and are refreshed
    // like the others.
    if (voice.State() == VoiceState::Ended) {
      Release(voice);
      continue;
    }
    Refresh(voice, pose);
  }
  // Pairs with the defer above; leaving the loop without reaching it would hold the frame's
  // changes back.
  alProcessUpdatesSOFT();
}

}  // namespace alder::audio_detail
