// AudioSourceExts::Reset on a source with every reset setting changed, playing a looping clip.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Extensions/Alder/AudioSourceExts.hpp"
#include "tests/support/engine_fixture.hpp"

namespace CorvidFramework::test {
namespace {

// Changes an audio source's settings, resets it through the extension and reads each one back,
// then checks that a destroyed or null source is refused. The fixture adds nothing to EngineTest,
// whose Step runs the frames in which playback starts and must stay stopped.
class AudioSourceExtsTest : public alder::test::EngineTest {};

TEST_F(AudioSourceExtsTest, ResetLeavesAPlain2DSourceWithoutAClip) {
  // The source is handed the address of this local, and Reset drops that pointer before the clip
  // goes out of scope.
  alder::AudioClip clip("tone", 1, 8000, std::vector<float>(8000, 0.25f));
  auto* source = alder::SceneObject::Create("Speaker")->AddComponent<alder::AudioSource>();
  source->set_clip(&clip);
  // Each value differs from the one expected after Reset, such as priority 3 against 128, so a
  // setting that Reset passed over would show.
  source->set_mute(true);
  source->set_playOnAwake(false);
  source->set_loop(true);
  source->set_priority(3);
  source->set_volume(0.2f);
  source->set_pitch(2.0f);
  source->set_panStereo(-0.5f);
  source->set_spatialBlend(1.0f);
  source->set_reverbZoneMix(0.1f);
  source->set_dopplerLevel(4.0f);
  source->set_spread(90.0f);
  source->set_minDistance(2.0f);
  source->set_maxDistance(20.0f);
  source->Play();
  Step();
  // Playback has to be running here, or the stopped state checked after Reset would prove nothing.
  ASSERT_TRUE(source->isPlaying());

  AudioSourceExts::Reset(source);
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_FALSE(source->isPlaying());  // the clip went, and its playback with it
  EXPECT_FALSE(source->mute());
  EXPECT_TRUE(source->playOnAwake());
  EXPECT_FALSE(source->loop());
  EXPECT_EQ(source->priority(), 128);
  EXPECT_EQ(source->volume(), 1.0f);
  EXPECT_EQ(source->pitch(), 1.0f);
  EXPECT_EQ(source->panStereo(), 0.0f);
  EXPECT_EQ(source->spatialBlend(), 0.0f);
  EXPECT_EQ(source->reverbZoneMix(), 1.0f);
  EXPECT_EQ(source->dopplerLevel(), 1.0f);
  EXPECT_EQ(source->spread(), 0.0f);
  EXPECT_EQ(source->maxDistance(), 500.0f);
  EXPECT_EQ(source->minDistance(), 2.0f);  // not a reset setting
  // Reset has turned playOnAwake back on, and one more frame shows that this does not start the
  // source again.
  Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceExtsTest, ADestroyedSourceThrowsNullReference) {
  // A Ref can still be passed on after its component is destroyed, where a raw pointer would
  // dangle.
  alder::Ref<alder::AudioSource> source =
      alder::SceneObject::Create("Speaker")->AddComponent<alder::AudioSource>();
  alder::DestroyImmediate(source->sceneObject());
  EXPECT_THROW(AudioSourceExts::Reset(source), alder::NullReferenceException);
  EXPECT_THROW(AudioSourceExts::Reset(nullptr), alder::NullReferenceException);
}

}  // namespace
}  // namespace CorvidFramework::test
