// Spatial blend, roll-off and the listener: gains and pans measured with sox against a 2D
// reference of the same clip, and the roll-off formulas themselves.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/spatial_mix.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/engine/audio/sound_check.hpp"
#include "tests/support/log_capture.hpp"

namespace audiotest {
namespace {

using alder::AudioRolloffMode;
using alder::Vector3;

constexpr double kSettle = 0.03;  // OpenAL Soft's fade of a gain change

TEST(RolloffGain, FollowsEachModeBetweenMinAndMaxDistance) {
  struct Case {
    AudioRolloffMode mode;
    float distance;
    float gain;
  };
  const Case cases[] = {
      {AudioRolloffMode::Linear, 0.0f, 1.0f},
      {AudioRolloffMode::Linear, 1.0f, 1.0f},
      {AudioRolloffMode::Linear, 6.0f, 0.5f},
      {AudioRolloffMode::Linear, 8.5f, 0.25f},
      {AudioRolloffMode::Linear, 11.0f, 0.0f},
      {AudioRolloffMode::Linear, 40.0f, 0.0f},
      {AudioRolloffMode::Custom, 6.0f, 0.5f},
      {AudioRolloffMode::Logarithmic, 0.5f, 1.0f},
      {AudioRolloffMode::Logarithmic, 4.0f, 0.25f},
      {AudioRolloffMode::Logarithmic, 40.0f, 1 / 11.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(alder::audio_detail::RolloffGain(c.mode, c.distance, 1.0f, 11.0f), c.gain)
        << static_cast<int>(c.mode) << " at " << c.distance;
}

class AudioSpatialTest : public AudioCaptureTest {
 protected:
  // A looping 3D-capable source with linear roll-off from 1 to 11 units.
  alder::AudioSource* Linear(alder::AudioClip* clip, Vector3 at) {
    alder::AudioSource* source = Source(clip);
    source->set_loop(true);
    source->set_rolloffMode(AudioRolloffMode::Linear);
    source->set_minDistance(1.0f);
    source->set_maxDistance(11.0f);
    source->transform()->set_position(at);
    return source;
  }
};

TEST_F(AudioSpatialTest, BlendLerpsTheTwoDimensionalGainTowardsTheLinearRolloff) {
  // The listener stands off the origin and turned a quarter about z, so both its place and its
  // axes count: (4, 0, 0) is 6 units away along its own up axis, centred and half way down
  // the roll-off.
  auto* ear = alder::SceneObject::Create("Ear");
  ear->AddComponent<alder::AudioListener>();
  ear->transform()->set_position({10, 0, 0});
  ear->transform()->set_eulerAngles({0, 0, 90});
  alder::AudioSource* source = Linear(Tone(0.25), {4, 0, 0});
  source->Play();
  struct Step {
    float blend;
    double decibels;  // against the 2D reference
  };
  const Step steps[] = {{0.0f, 0.0}, {1.0f, -6.02}, {0.2f, -0.915}};
  for (const Step& s : steps) {
    source->set_spatialBlend(s.blend);
    Advance(0.3);
  }
  const fs::path heard = Heard();
  const double reference = Stat(heard, 0.01, 0.28).rms;
  ASSERT_GT(reference, 0.05);
  for (std::size_t i = 1; i < std::size(steps); ++i) {
    for (int channel : {1, 2}) {
      const double rms = Stat(heard, 0.3 * i + kSettle, 0.25, channel).rms;
      EXPECT_NEAR(Decibels(rms / reference), steps[i].decibels, 0.05)
          << "blend " << steps[i].blend << " channel " << channel;
    }
  }
}

TEST_F(AudioSpatialTest, ThreeDimensionalPanFollowsTheDirectionAndBeyondMaxIsSilent) {
  auto* ear = alder::SceneObject::Create("Ear");
  ear->AddComponent<alder::AudioListener>();
  alder::AudioSource* reference = Linear(Tone(0.25), {0, 0, 0});
  reference->Play();
  Advance(0.2);
  reference->Stop();
  alder::AudioSource* source = Linear(Tone(0.25, "sine 440", "b.wav"), {6, 0, 0});
  source->set_spatialBlend(1.0f);
  source->Play();
  Advance(0.2);
  source->transform()->set_position({-6, 0, 0});
  Advance(0.2);
  source->transform()->set_position({0, 12, 0});
  Advance(0.2);
  const fs::path heard = Heard();
  const double centre = Stat(heard, 0.01, 0.18, 1).rms;
  const double loud = Stat(heard, 0.21, 0.18, 2).rms;
  EXPECT_LT(Stat(heard, 0.21, 0.18, 1).rms, loud * 0.01);
  EXPECT_GT(Stat(heard, 0.4 + kSettle, 0.15, 1).rms, loud * 0.99);
  EXPECT_LT(Stat(heard, 0.4 + kSettle, 0.15, 2).rms, loud * 0.01);
  EXPECT_LT(Stat(heard, 0.6 + kSettle, 0.15, 1).rms, 1e-5);
  // Half the roll-off; a hard-panned channel carries what the centre spreads over two.
  EXPECT_GT(loud, centre * 0.5);
}

TEST_F(AudioSpatialTest, OneListenerListensAndASecondIsReported) {
  alder::test::LogCapture logs;
  auto* first = alder::SceneObject::Create("First");
  auto* firstEar = first->AddComponent<alder::AudioListener>();
  auto* second = alder::SceneObject::Create("Second");
  second->AddComponent<alder::AudioListener>();
  EXPECT_TRUE(logs.Contains(alder::LogType::Warning,
                            "AudioListener: 2 listeners are enabled; sounds are heard at 'First'"));
  EXPECT_EQ(alder::AudioListener::active(), firstEar);
  firstEar->set_enabled(false);
  EXPECT_EQ(alder::AudioListener::active()->sceneObject(), second);
  alder::DestroyImmediate(second);
  EXPECT_EQ(alder::AudioListener::active(), nullptr);
}

}  // namespace
}  // namespace audiotest
