// A clip's device buffer (made at its first play, kept while any voice plays it), sources
// written in scene files, and the device when no sound card opens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_clip_buffer.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scenefile/scene_files.hpp"
#include "tests/engine/audio/sound_check.hpp"
#include "tests/support/log_capture.hpp"

namespace audiotest {
namespace {

using alder::AudioDevice;

// Plays generated tones on a loopback device and judges playback by voice counts, by who holds the
// clip's buffer and by the recorded sound. Tone makes a clip, Source puts an audio source on it,
// and Play takes a voice and, at first use, builds the buffer. Advance moves the sound on by the
// given seconds, and Heard gives the recording that Stat measures over a start and a length.
class AudioClipPlaybackTest : public AudioCaptureTest {
 protected:
  // The scene test's resolver holds a plain pointer to its clip, so it is removed before the base
  // cleans up.
  void TearDown() override {
    alder::SceneFiles::SetAssetResolver({});
    AudioCaptureTest::TearDown();
  }
};

TEST_F(AudioClipPlaybackTest, TheBufferIsMadeAtTheFirstPlayAndOutlivesTheClipWhilePlayed) {
  alder::AudioClip* clip = Tone(0.4);
  EXPECT_EQ(clip->playbackBuffer(), nullptr);
  alder::AudioSource* first = Source(clip, "First");
  alder::AudioSource* second = Source(clip, "Second");
  first->Play();
  const std::shared_ptr<alder::AudioClipBuffer> buffer = clip->playbackBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->frames, clip->samples());
  second->Play();
  EXPECT_EQ(clip->playbackBuffer(), buffer);
  EXPECT_EQ(buffer.use_count(), 4);  // the clip, two voices and this test
  Advance(0.1);
  // The clip goes while both play: its sound plays on to the end, then the voices let go.
  _clips.clear();
  // The source's reference to the clip reads as empty once the clip is gone, while its voice plays
  // on from the buffer.
  EXPECT_FALSE(first->clip());
  EXPECT_TRUE(first->isPlaying());
  // The clip's share is gone; the two voices and this test remain.
  EXPECT_EQ(buffer.use_count(), 3);
  // With the 0.1 s before, 0.5 s have passed, more than the 0.4 s of the tone.
  Advance(0.4);
  EXPECT_FALSE(second->isPlaying());
  EXPECT_EQ(AudioDevice::playingVoiceCount(), 0);
  EXPECT_EQ(buffer.use_count(), 1);
  const fs::path heard = Heard();
  // This window runs from 0.11 to 0.39 s, after the clip was destroyed and before the tone ends.
  // The next, from 0.41 to 0.49 s, must be silent.
  EXPECT_GT(Stat(heard, 0.11, 0.28).rms, 0.1);
  EXPECT_LT(Stat(heard, 0.41, 0.08).rms, 1e-5);
}

TEST_F(AudioClipPlaybackTest, AReopenedDeviceMakesANewBuffer) {
  alder::AudioClip* clip = Tone(0.2);
  alder::AudioSource* source = Source(clip);
  source->Play();
  // Holding the old buffer keeps its address in use, so the new one cannot compare equal by
  // chance.
  const auto before = clip->playbackBuffer();
  AudioDevice::OpenLoopback(kRate);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NE(clip->playbackBuffer(), before);
}

TEST_F(AudioClipPlaybackTest, ASceneFileSourceWithPlayOnAwakePlaysWhenLoaded) {
  alder::AudioClip* clip = Tone(0.5);
  // Stands in for the asset lookup: the name in the scene text gives the clip, and another name
  // gives null.
  alder::SceneFiles::SetAssetResolver(
      [clip](std::string_view name, const alder::TypeInfo&) -> alder::Object* {
        return name == "sounds/start.wav" ? clip : nullptr;
      });
  const auto roots = alder::SceneFiles::LoadTextInto(R"({ "format": "alder-scene", "version": 1,
    "objects": [ { "id": 1, "name": "StartSound", "components": [ { "type": "Alder.AudioSource",
      "fields": { "_clip": {"asset": "sounds/start.wav"}, "_playOnAwake": true, "_volume": 0.5,
                  "_loop": true, "_rolloffMode": 1 } } ] } ] })",
                                                     "Title");
  ASSERT_EQ(roots.size(), 1u);
  auto* source = roots[0]->GetComponent<alder::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip(), clip);
  EXPECT_EQ(source->rolloffMode(), alder::AudioRolloffMode::Linear);
  // 0.6 s is longer than the 0.5 s clip, so still playing afterwards shows that the loop setting
  // was read.
  Advance(0.6);
  EXPECT_TRUE(source->isPlaying());
  // A clone takes the settings and not the playback.
  auto* copy = alder::Instantiate(*roots[0]);
  auto* copied = copy->GetComponent<alder::AudioSource>();
  EXPECT_FLOAT_EQ(copied->volume(), 0.5f);
  EXPECT_TRUE(copied->isPlaying());  // its own play on wake
  EXPECT_EQ(AudioDevice::playingVoiceCount(), 2);
  // Disabling stops it.
  source->set_enabled(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(AudioDevice::playingVoiceCount(), 1);
  alder::DestroyImmediate(copy);
  EXPECT_EQ(AudioDevice::playingVoiceCount(), 0);
}

TEST_F(AudioClipPlaybackTest, ClipsTheDeviceCannotTakeAreRefusedWithAnError) {
  // One channel of 100 samples at a rate of 0, so it passes the channel check and fails on the
  // rate.
  alder::AudioClip rateless("rateless", 1, 0, std::vector<float>(100, 0.5f));
  struct Case {
    alder::AudioClip* clip;
    const char* error;
  };
  const Case cases[] = {
      {Tone(0.2, "sine 440", "quad.wav", 4),
       "AudioSource: clip 'quad.wav' has 4 channels; only mono and stereo play"},
      {&rateless, "AudioSource: clip 'rateless' does not fit the sound device"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the exact comparison below allows one error and no leftovers
    // from the case before.
    alder::test::LogCapture logs;
    alder::AudioSource* source = Source(c.clip);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(logs.Texts(alder::LogType::Error), std::vector<std::string>{c.error});
    // The clip rateless lives on this test's stack, so its source lets go of it before it goes out
    // of scope.
    source->set_clip(nullptr);
  }
}

TEST_F(AudioClipPlaybackTest, WhenEveryVoiceIsTakenOneMoreIsRefused) {
  alder::test::LogCapture logs;
  alder::AudioClip* clip = Tone(0.2);
  std::vector<alder::AudioSource*> sources;
  // The loop includes kVoiceCount itself, which makes one source more than there are voices. Time
  // is not advanced, so no voice comes free by finishing.
  for (int i = 0; i <= AudioDevice::kVoiceCount; ++i) {
    sources.push_back(Source(clip));
    sources.back()->Play();
  }
  EXPECT_EQ(AudioDevice::playingVoiceCount(), AudioDevice::kVoiceCount);
  EXPECT_FALSE(sources.back()->isPlaying());
  EXPECT_TRUE(
      logs.Contains(alder::LogType::Warning,
                    "AudioSource: all 128 voices are playing; clip 'tone.wav' is not played"));
  // Stop frees the voice at once: the refused source can play with no step of the device between.
  sources.front()->Stop();
  sources.back()->Play();
  EXPECT_TRUE(sources.back()->isPlaying());
}

TEST_F(AudioClipPlaybackTest, AStereoClipPansAsABalance) {
  alder::AudioSource* source = Source(Tone(0.3, "sine 440", "stereo.wav", 2));
  // The test listens for 0.4 s and the clip lasts 0.3 s, so it has to repeat.
  source->set_loop(true);
  source->Play();
  Advance(0.2);
  source->set_panStereo(-1.0f);
  Advance(0.2);
  const fs::path heard = Heard();
  // Centred, both channels are equally loud: a ratio of 1 is 0 dB.
  EXPECT_NEAR(Decibels(Stat(heard, 0.01, 0.18, 1).rms / Stat(heard, 0.01, 0.18, 2).rms), 0, 0.05);
  // Measured from 0.23 s, 30 ms after the pan at 0.2 s, so the change itself stays out. The left
  // channel keeps its sound and the right falls silent.
  EXPECT_GT(Stat(heard, 0.23, 0.15, 1).rms, 0.1);
  EXPECT_LT(Stat(heard, 0.23, 0.15, 2).rms, 1e-3);
}

}  // namespace
}  // namespace audiotest
