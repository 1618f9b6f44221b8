// One frame of audio with 64 playing sources: Engine::Step with the audio device's frame work
// (each source's gain, pan and pitch from its position and the listener's, ended voices
// freed, then the loopback render) beside alcRenderSamplesSOFT alone rendering the same frames
// for 64 plain OpenAL sources on a loopback device of its own. "ratio" is the engine's time over
// the plain render's, measured in the same run (goal: within 1.2).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000;
constexpr int kSources = 64;
constexpr float kFrame = 1.0f / 60.0f;
// 48000 / 60 = 800 sample frames, exactly the audio in one kFrame, so both sides render the same
// length per iteration.
constexpr int kFramesPerStep = kRate / 60;

// A quiet 440 Hz sine. The callers ask for kRate / 2 = 24000 frames, which is 220 whole periods,
// so the loop joins without a click. At amplitude 0.01, 64 voices in phase sum to 0.64 at most
// before panning.
std::vector<float> Tone(int frames) {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[i] = 0.01f * std::sin(i * 2 * 3.14159265f * 440 / kRate);
  return samples;
}

// 64 looping sources on a loopback device of their own, rendered by OpenAL alone.
struct PlainDevice {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint buffer = 0;
  // Parentheses give the element count; braces would make a vector with the single element 64.
  std::vector<ALuint> sources = std::vector<ALuint>(kSources);
  // Two interleaved channels: 800 frames need 1600 floats, and the render call writes that many.
  std::vector<float> out = std::vector<float>(kFramesPerStep * 2);

  PlainDevice() {
    // A loopback device plays nothing by itself; it mixes only when asked for samples, so the
    // mixing can be timed as a plain call.
    device = alcLoopbackOpenDeviceSOFT(nullptr);
    // Key and value pairs, ended by 0. Stereo float has to agree with the layout of out. HRTF and
    // the limiter are off to leave a bare mix.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 128,
                                 ALC_STEREO_SOURCES,
                                 128,
                                 0};
    context = alcCreateContext(device, attributes);
    // AL calls act on the current context, so it has to be set before buffers and sources are
    // made.
    alcMakeContextCurrent(context);
    alDistanceModel(AL_NONE);
    const std::vector<float> tone = Tone(kRate / 2);
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so tone may go when the constructor ends.
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, tone.data(),
                 static_cast<ALsizei>(tone.size() * sizeof(float)), kRate);
    alGenSources(kSources, sources.data());
    for (int i = 0; i < kSources; ++i) {
      alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(buffer));
      alSourcei(sources[i], AL_LOOPING, AL_TRUE);
      alSourcei(sources[i], AL_SOURCE_RELATIVE, AL_TRUE);
      // i % 9 - 4 runs from -4 to 4, so the angles go from -1.2 to 1.2 radians: an arc in front of
      // the listener, far left to far right.
      const float angle = (i % 9 - 4) * 0.3f;
      alSource3f(sources[i], AL_POSITION, std::sin(angle), 0, -std::cos(angle));
      alSourcePlay(sources[i]);
    }
    alcMakeContextCurrent(nullptr);
  }
  ~PlainDevice() {
    // Order matters: sources go before the buffer they use, since OpenAL refuses to delete an
    // attached buffer, and the context is released and destroyed before its device closes.
    alcMakeContextCurrent(context);
    alDeleteSources(kSources, sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }
  double Render() {
    const auto begin = Clock::now();
    // The call names the device, so it needs no switch of the current context.
    alcRenderSamplesSOFT(device, out.data(), kFramesPerStep);
    return std::chrono::duration<double>(Clock::now() - begin).count();
  }
};

void BM_SixtyFourSourcesPerFrame(benchmark::State& state) {
  alder::Engine& engine = alder::Engine::Instance();
  engine.Reset();
  PlainDevice plain;
  alder::AudioDevice::OpenLoopback(kRate);
  alder::AudioClip clip("tone", 1, kRate, Tone(kRate / 2));
  alder::SceneObject::Create("Ear")->AddComponent<alder::AudioListener>();
  std::vector<alder::AudioSource*> sources;
  for (int i = 0; i < kSources; ++i) {
    auto* source = alder::SceneObject::Create("Source")->AddComponent<alder::AudioSource>();
    source->set_clip(&clip);
    source->set_loop(true);
    source->set_spatialBlend(i % 2 ? 1.0f : 0.5f);
    source->set_rolloffMode(alder::AudioRolloffMode::Linear);
    source->set_maxDistance(100.0f);
    source->transform()->set_position({static_cast<float>(i % 9 - 4), 2, 0});
    source->Play();
    sources.push_back(source);
  }
  // Ten untimed frames let the sources start before measuring.
  engine.StepFrames(10, kFrame);
  double engineTotal = 0;
  double plainTotal = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    engine.Step(kFrame);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    engineTotal += seconds;
    plainTotal += plain.Render();
    // Only the engine's time is reported; the plain render shares the loop but goes into
    // plainTotal alone.
    state.SetIterationTime(seconds);
  }
  state.counters["ratio"] = plainTotal > 0 ? engineTotal / plainTotal : 0;
  // Read while the sources still play: a count below 64 would mean the two sides mixed different
  // loads.
  state.counters["playing"] = alder::AudioDevice::playingVoiceCount();
  // The clip is a local object, so the sources let go of it before it is destroyed.
  for (auto* source : sources) source->set_clip(nullptr);
  engine.Reset();
  alder::AudioDevice::Close();
}

BENCHMARK(BM_SixtyFourSourcesPerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
