// Audio localizers in a scene over the game's table, on the loopback device: the clip of the
// current language replaces the playing one, from the same position or from the start, and a
// source that was not playing stays stopped.
#include "framework/Runtime/Localization/Audio/AudioLocalizer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/Localization/Audio/AudioSourceInjector.hpp"
#include "tests/framework/Runtime/Localization/localizer_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::AudioLocalizer;

// The loopback device and the clips share this rate, so a second means the same number of samples
// in both.
constexpr int kRate = 48000;

// The sample count is seconds times kRate: 4.0f gives 192000 samples and 1.0f gives 48000. They
// hold one constant value because the tests check positions and state, not sound.
std::unique_ptr<alder::AudioClip> Clip(std::string name, float seconds) {
  return std::make_unique<alder::AudioClip>(
      std::move(name), 1, kRate,
      std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.25f));
}

// The fixture owns the clips, and the sources and localizers only refer to them. A test starts the
// module with English current, attaches a localizer to a source, and then lets InjectAll replace
// the clip, comparing the source's clip, playing state and time before and after.
class AudioLocalizerTest : public LocalizerTest {
 protected:
  void SetUp() override {
    LocalizerTest::SetUp();
    alder::AudioDevice::OpenLoopback(kRate);
  }

  // On an inactive object, filled as a scene fills it; it wakes when the object is activated.
  static AudioLocalizer* Localizer(alder::AudioSource* source, std::vector<alder::AudioClip*> clips,
                                   bool playFromSamePosition) {
    alder::SceneObject* object = source->sceneObject();
    object->SetActive(false);
    auto* localizer = object->AddComponent<AudioLocalizer>();
    // A clip's place in the list is its language index: the Chinese clip at 0, the English one at
    // 1.
    for (alder::AudioClip* clip : clips) localizer->clips.emplace_back(clip);
    localizer->playFromSamePositionWhenInject = playFromSamePosition;
    // The fields have to be filled by now, because waking the localizer is what makes it choose
    // its injector and use them.
    object->SetActive(true);
    return localizer;
  }

  std::unique_ptr<alder::AudioClip> playing = Clip("Playing", 4.0f);
  std::unique_ptr<alder::AudioClip> chinese = Clip("Chinese", 4.0f);
  std::unique_ptr<alder::AudioClip> english = Clip("English", 4.0f);
  std::unique_ptr<alder::AudioClip> shortEnglish = Clip("ShortEnglish", 1.0f);
};

TEST_F(AudioLocalizerTest, APlayingSourceGoesOnWithTheNewClipFromTheKeptPositionOrTheStart) {
  Core::Localization* local = StartModule();
  struct Case {
    const char* what;
    bool playFromSamePosition;
    alder::AudioClip* englishClip;
    float expectedTime;
  };
  const Case cases[] = {
      {"position kept", true, english.get(), 2.5f},
      {"position not kept", false, english.get(), 0.0f},
      // The kept 2.5 s lies past the end of a 1 s clip: it would play its last frame and stop.
      {"kept position past the new clip's end", true, shortEnglish.get(), 0.0f},
  };
  for (const Case& c : cases) {
    auto* source = On<alder::AudioSource>("Voice")->GetComponent<alder::AudioSource>();
    // Without this, activating the object again could start the source, and the check that a
    // stopped source stays stopped would have nothing to show.
    source->set_playOnAwake(false);
    source->set_clip(playing.get());
    AudioLocalizer* localizer =
        Localizer(source, {chinese.get(), c.englishClip}, c.playFromSamePosition);
    ASSERT_TRUE(dynamic_cast<Core::AudioSourceInjector*>(localizer->injector.get()));
    Step();
    EXPECT_EQ(source->clip(), c.englishClip) << c.what << ": localized before the first frame";
    EXPECT_FALSE(source->isPlaying()) << c.what << ": a stopped source stays stopped";

    // The first injection already left the English clip in place. Putting "Playing" back makes the
    // next one a real replacement, at 2.5 s of a 4 s clip.
    source->set_clip(playing.get());
    source->Play();
    source->set_time(2.5f);
    ASSERT_TRUE(source->isPlaying());
    local->InjectAll();
    EXPECT_EQ(source->clip(), c.englishClip) << c.what;
    EXPECT_TRUE(source->isPlaying()) << c.what;
    // The position is checked before another frame runs, then again after 0.02 s. A kept position
    // goes from 2.5 to 2.52 and a restarted one from 0 to 0.02, which shows that playback really
    // advances.
    EXPECT_NEAR(source->time(), c.expectedTime, 1e-3) << c.what;
    Step(0.02f);
    EXPECT_TRUE(source->isPlaying()) << c.what << ": goes on playing";
    EXPECT_NEAR(source->time(), c.expectedTime + 0.02f, 1e-3) << c.what;

    // The object is destroyed and a frame is run so that this round's source and localizer do not
    // take part in the next round's InjectAll.
    alder::Destroy(source->sceneObject());
    Step();
  }
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(AudioLocalizerTest, APausedSourceTakesTheNewClipAndStaysStopped) {
  Core::Localization* local = StartModule();
  auto* source = On<alder::AudioSource>("Voice")->GetComponent<alder::AudioSource>();
  Localizer(source, {chinese.get(), english.get()}, true);
  Step();
  source->Play();
  source->set_time(1.0f);
  // The localizer is told to keep the position, yet a paused source does not count as playing. The
  // 1.0 s is therefore dropped and the time ends at 0.
  source->Pause();

  local->ChangeLanguage("ChineseSimplified");
  local->InjectAll();
  EXPECT_EQ(source->clip(), chinese.get());
  EXPECT_FALSE(source->isPlaying());
  // One more frame shows that the injection did not leave a start pending.
  Step(0.02f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f) << "the next Play starts the new clip from its beginning";
}

}  // namespace
}  // namespace CorvidFramework::test
