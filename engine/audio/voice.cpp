#include "engine/audio/voice.hpp"

#include <AL/alext.h>

#include <cmath>
#include <numbers>

namespace alder::audio_detail {

VoiceState Voice::State() const {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return VoiceState::Playing;
  if (state == AL_PAUSED) return VoiceState::Paused;
  return VoiceState::Ended;
}

void Voice::Play() { alSourcePlay(source); }
void Voice::Pause() { alSourcePause(source); }

int Voice::Offset() const {
  ALint frame = 0;
  alGetSourcei(source, AL_SAMPLE_OFFSET, &frame);
  return frame;
}

void Voice::SetOffset(int frame) { alSourcei(source, AL_SAMPLE_OFFSET, frame); }
void Voice::SetLoop(bool loop) { alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }

void Voice::Apply(float gain, float pan, float pitch) {
  if (gain != _gain) alSourcef(source, AL_GAIN, _gain = gain);
  if (pitch != _pitch) alSourcef(source, AL_PITCH, _pitch = pitch);
  if (pan == _pan) return;
  _pan = pan;
  // The source sits on the listener's horizon: -90 degrees is all left, +90 all right. A
  // stereo clip keeps its two channels at +-30 degrees when centred and moves both towards
  // the side it is panned to.
  constexpr float kQuarter = std::numbers::pi_v<float> / 2;
  if (buffer && buffer->channels == 2) {
    constexpr float kSide = std::numbers::pi_v<float> / 6;
    const float target = pan < 0 ? kQuarter : -kQuarter;
    const float t = std::fabs(pan);
    const ALfloat angles[2] = {kSide + (target - kSide) * t, -kSide + (target + kSide) * t};
    alSourcefv(source, AL_STEREO_ANGLES, angles);
  } else {
    const float angle = pan * kQuarter;
    alSource3f(source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
  }
}

}  // namespace alder::audio_detail
