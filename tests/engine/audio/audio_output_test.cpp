// The program's sound card, where there is none: the device falls back to the loopback device
// into nothing, says so once, and sources still play on the manual clock. Its own executable:
// OpenAL Soft reads the back-ends to try (ALSOFT_DRIVERS) once per process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace audiotest {
namespace {

class AudioOutputTest : public alder::test::EngineTest {};

TEST_F(AudioOutputTest, WithNoSoundCardTheDeviceRendersIntoNothingAndSaysSoOnce) {
  // No back-end at all, whatever the machine has.
  ::setenv("ALSOFT_DRIVERS", "none", 1);
  alder::test::LogCapture logs;
  EXPECT_FALSE(alder::AudioDevice::OpenOutput());
  EXPECT_TRUE(alder::AudioDevice::isLoopback());
  ASSERT_EQ(logs.Count(), 1u);
  EXPECT_TRUE(logs.Contains(alder::LogType::Warning,
                            "AudioDevice: no sound output device opens; sounds play into nothing"));
  alder::AudioClip clip("tone", 1, 1000, std::vector<float>(500, 0.25f));
  auto* source = alder::SceneObject::Create("Source")->AddComponent<alder::AudioSource>();
  source->set_clip(&clip);
  source->Play();
  Frames(4, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  Step(0.15f);
  EXPECT_FALSE(source->isPlaying());
  source->set_clip(nullptr);
}

}  // namespace
}  // namespace audiotest
