#include "engine/audio/audio_device.hpp"

#include <AL/alext.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/audio/voice.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/time.hpp"

namespace alder {

namespace audio_detail {

DeviceState& State() {
  // Never destroyed: sources and clips let go of it during static destruction.
  static DeviceState* state = new DeviceState();
  return *state;
}

void EnsureOpen() {
  if (!State().device) AudioDevice::OpenLoopback();
}

}  // namespace audio_detail

namespace {

using audio_detail::DeviceState;
using audio_detail::State;

void RenderLoopback(float seconds) {
  DeviceState& s = State();
  if (!s.device || !s.loopback || !(seconds > 0.0f)) return;
  // A step's float rounding (0.02f is a hair under 1/50 s) must not cost a frame: a step within
  // a thousandth of a whole number of frames is that number; other fractions carry.
  double frames = static_cast<double>(seconds) * s.sampleRate;
  if (const double nearest = std::round(frames); std::fabs(frames - nearest) < 1e-3)
    frames = nearest;
  s.carried += frames;
  const double whole = std::floor(s.carried);
  s.carried -= whole;
  for (auto left = static_cast<std::int64_t>(whole); left > 0;) {
    const int frames =
        static_cast<int>(std::min<std::int64_t>(left, AudioDevice::kRenderChunkFrames));
    alcRenderSamplesSOFT(s.device, s.render.data(), frames);
    s.capture.Write(s.render.data(), frames);
    s.rendered += frames;
    left -= frames;
  }
}

void EndOfFrame() {
  if (!State().device) return;
  audio_detail::Voices::Update();
  RenderLoopback(Time::unscaledDeltaTime());
}

// Generates the voices and installs the frame's work on a device that just opened.
void Start(ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate) {
  DeviceState& s = State();
  s.device = device;
  s.context = context;
  s.loopback = loopback;
  s.sampleRate = sampleRate;
  s.carried = 0;
  s.rendered = 0;
  ++s.generation;
  alcMakeContextCurrent(context);
  // Distance and direction are ours (engine/audio/spatial_mix.hpp): every voice sits on the
  // listener's unit circle and OpenAL attenuates nothing.
  alDistanceModel(AL_NONE);
  s.voices.assign(AudioDevice::kVoiceCount, {});
  for (audio_detail::Voice& voice : s.voices) {
    alGenSources(1, &voice.source);
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  s.busy = 0;
  s.render.assign(static_cast<std::size_t>(AudioDevice::kRenderChunkFrames) * 2, 0.0f);
  if (!s.hooked) {
    s.hooked = true;
    Engine::Instance().AddPermanentHook(FramePhase::EndOfFrame, &EndOfFrame);
    // Before OpenAL's own clean-up at exit, which reports a device left open. Registered after
    // the engine came up, it runs before the engine's objects go: sources left then find no
    // voices to give back.
    std::atexit([] { AudioDevice::Close(); });
  }
}

}  // namespace

void AudioDevice::OpenLoopback(int sampleRate) {
  Close();
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               ALC_MONO_SOURCES,
                               kVoiceCount,
                               ALC_STEREO_SOURCES,
                               kVoiceCount,
                               0};
  ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
  if (!context) {
    // OpenAL Soft always offers its loopback device; nothing can go on without it.
    if (device) alcCloseDevice(device);
    Debug::LogError("AudioDevice: the loopback device does not open at " +
                    std::to_string(sampleRate) + " Hz");
    return;
  }
  Start(device, context, true, sampleRate);
}

bool AudioDevice::OpenOutput() {
  Close();
  ALCdevice* device = alcOpenDevice(nullptr);
  // OpenAL Soft's null back-end opens where nothing else does and plays into nothing on a
  // clock of its own: not a sound card.
  if (device && std::string_view(alcGetString(device, ALC_DEVICE_SPECIFIER)) == "No Output") {
    alcCloseDevice(device);
    device = nullptr;
  }
  const ALCint attributes[] = {ALC_MONO_SOURCES, kVoiceCount, ALC_STEREO_SOURCES, kVoiceCount, 0};
  ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
  if (!context) {
    if (device) alcCloseDevice(device);
    Debug::LogWarning("AudioDevice: no sound output device opens; sounds play into nothing");
    OpenLoopback();
    return false;
  }
  ALCint frequency = kDefaultSampleRate;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
  Start(device, context, false, frequency);
  return true;
}

void AudioDevice::Close() {
  DeviceState& s = State();
  if (!s.device) return;
  s.capture.Close();
  audio_detail::Voices::ReleaseEverything();
  for (audio_detail::Voice& voice : s.voices) alDeleteSources(1, &voice.source);
  s.voices.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(s.context);
  alcCloseDevice(s.device);
  s.device = nullptr;
  s.context = nullptr;
  s.sampleRate = 0;
}

bool AudioDevice::isOpen() { return State().device != nullptr; }
bool AudioDevice::isLoopback() { return State().device && State().loopback; }
int AudioDevice::sampleRate() { return State().sampleRate; }
std::int64_t AudioDevice::renderedFrames() { return State().rendered; }
int AudioDevice::playingVoiceCount() { return State().busy; }

bool AudioDevice::StartCapture(const std::string& path) {
  audio_detail::EnsureOpen();
  DeviceState& s = State();
  if (!s.device) return false;
  if (!s.loopback) {
    Debug::LogError("AudioDevice: cannot capture '" + path + "': the device plays to a sound card");
    return false;
  }
  std::string error;
  if (!s.capture.Open(path, s.sampleRate, 2, error)) {
    Debug::LogError("AudioDevice: cannot capture to '" + path + "': " + error);
    return false;
  }
  return true;
}

void AudioDevice::StopCapture() { State().capture.Close(); }
bool AudioDevice::isCapturing() { return State().capture.isOpen(); }

AudioClipBuffer::~AudioClipBuffer() {
  if (name != 0 && State().device && State().generation == device) alDeleteBuffers(1, &name);
}

ALDER_REGISTER_RESET(reset_order::kSettings, &AudioDevice::Close);

}  // namespace alder
