// Steady-state audio frames allocate nothing: 64 sources playing, moving, panned, 3D and routed
// to a mixer group, frame after frame, with the capture on.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/engine/audio/sound_check.hpp"
#include "tests/support/allocation_counter.hpp"

namespace audiotest {
namespace {

// Counts heap allocations while 64 looping sources move and play through a mixer group, and
// expects none. Setup and the first frames run before the count, then 60 frames of position
// changes and device steps run inside it.
class AudioFrameAllocationTest : public AudioCaptureTest {};

TEST_F(AudioFrameAllocationTest, SixtyFourPlayingSourcesAllocateNothingPerFrame) {
  const auto mixer = alder::AudioMixer::FromJson(
      "Main", R"({"format":"alder-audio-mixer","version":1,"master":{"groups":[{"name":"Fx"}]}})");
  alder::SceneObject::Create("Ear")->AddComponent<alder::AudioListener>();
  alder::AudioClip* clip = Tone(0.3);
  std::vector<alder::AudioSource*> sources;
  for (int i = 0; i < 64; ++i) {
    alder::AudioSource* source = Source(clip);
    source->set_loop(true);
    source->set_volume(0.01f);
    source->set_spatialBlend(i % 2 ? 1.0f : 0.2f);
    source->set_rolloffMode(alder::AudioRolloffMode::Linear);
    source->set_maxDistance(50.0f);
    source->set_outputAudioMixerGroup(mixer->FindMatchingGroups("Fx")[0]);
    source->Play();
    sources.push_back(source);
  }
  // These frames let first-use allocations happen outside the count.
  Frames(10, 1.0f / 60.0f);
  const long allocations = alder::test::AllocationsDuring([&] {
    for (int frame = 0; frame < 60; ++frame) {
      for (std::size_t i = 0; i < sources.size(); ++i)
        sources[i]->transform()->set_position({static_cast<float>(frame + i) - 40.0f, 1, 0});
      Step(1.0f / 60.0f);
    }
  });
  EXPECT_EQ(allocations, 0);
  // Shows that the count of zero comes from sources that were still playing.
  EXPECT_EQ(alder::AudioDevice::playingVoiceCount(), 64);
}

}  // namespace
}  // namespace audiotest
