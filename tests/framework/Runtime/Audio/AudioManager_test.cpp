// The audio module through the facade and Engine::Step: channel priorities, completions, stale
// loads, stored settings, positional effects on their emitters, heard on the loopback device.
#include "framework/Runtime/Audio/AudioManager.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/Audio/AudioEffectEmitters.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidSceneObjectPool.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"
#include "tests/engine/audio/sound_check.hpp"
#include "tests/support/framework/asset_sandbox_fixture.hpp"

namespace CorvidFramework {
namespace {

namespace fs = std::filesystem;
using Core::AudioManager;
using Core::AudioMusic;
using Core::PoolableStatus;
using Core::SceneObjectPool;

// Fixture that gives each test three sine clips, a loopback device and cleared storage. The audio
// module itself is left to Start(), so a test can first store settings, replace the emitter source
// or ask for the pool module.
class AudioModuleTest : public test::AssetSandboxTest {
 protected:
  static constexpr float kFrame = 0.02f;

  void SetUp() override {
    AssetSandboxTest::SetUp();
    // The preferences are closed here and again in TearDown, so an open store does not carry over
    // from one test to the next.
    alder::PlayerPrefs::Close();
    // Clips made by sox, of exact lengths, as built-in resources.
    Tone("Short", 0.2);
    Tone("Long", 2.0);
    Tone("Half", 0.5);
    // The bundle map is empty, so the three names resolve through the resource map to paths under
    // resources, written without the .wav extension that Tone adds.
    WriteResource("AssetBundleMap.json", "{}");
    WriteResource("ResourceMap.json",
                  R"({"Short":"Sounds/Short","Long":"Sounds/Long","Half":"Sounds/Half"})");
    alder::AudioDevice::OpenLoopback(48000);
    BindHost();
    // Clearing comes last in the set-up. Values that a test stores afterwards, before Start(), are
    // the ones the module finds.
    FCorvid::Storage()->Clear();
  }
  void TearDown() override {
    alder::PlayerPrefs::Close();
    AssetSandboxTest::TearDown();
  }

  // Writes a mono 440 Hz sine at half amplitude, at the same 48000 Hz the loopback device is
  // opened with. The length matters more than the sound, as the tests count frames against it: 0.2
  // s is 10 frames of kFrame, 0.5 s is 25 and 2.0 s is 100.
  void Tone(const std::string& name, double seconds) {
    const fs::path path = root / "resources" / "Sounds" / (name + ".wav");
    fs::create_directories(path.parent_path());
    audiotest::Shell("sox -n -r 48000 -c 1 '" + path.string() + "' synth " +
                     std::to_string(seconds) + " sine 440 vol 0.5");
    ASSERT_TRUE(fs::exists(path));
  }

  // Asks for the asset module before the audio module. The null check is an EXPECT because the
  // ASSERT macros return without a value and so cannot be used in a function that returns a
  // pointer.
  AudioManager* Start() {
    FCorvid::Asset();
    AudioManager* audio = FCorvid::Audio();
    EXPECT_NE(audio, nullptr);
    return audio;
  }

  // Frames until `done` holds, at most `limit`.
  template <class F>
  static bool StepUntil(F done, int limit = 50) {
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more after the loop. It must therefore have no side effects. The default limit of 50 frames
    // is one second.
    for (int i = 0; i < limit && !done(); ++i) Step(kFrame);
    return done();
  }
  // A channel without a clip yields a name that no test clip has, so a comparison fails readably
  // instead of dereferencing null.
  static std::string ClipOf(AudioMusic* channel) {
    auto* clip = channel->MusicSource->clip();
    return clip ? clip->name() : "<none>";
  }
  static bool Playing(AudioMusic* channel) { return channel->MusicSource->isPlaying(); }
};

TEST_F(AudioModuleTest, APriorityGuardsOnlyWhileTheChannelIsBusy) {
  AudioManager* audio = Start();
  std::vector<std::string> calls;
  audio->PlayMusic("Long", alder::Action<>([&] { calls.push_back("long done"); }), false, 5);
  ASSERT_TRUE(StepUntil([&] { return Playing(audio->Music()); }));
  Step(kFrame);

  audio->PlayMusic("Short", nullptr, false, 3);
  // Five frames are 0.1 s, far less than the 2 s of the playing clip, so it is still busy when the
  // refusal is checked.
  Frames(5, kFrame);
  EXPECT_EQ(ClipOf(audio->Music()), "Long") << "a lower priority is refused while it plays";

  // An equal priority is enough to replace the playing clip; the request above with 3 against 5
  // was not.
  audio->PlayMusic("Short", alder::Action<>([&] { calls.push_back("short done"); }), false, 5);
  ASSERT_TRUE(StepUntil([&] { return ClipOf(audio->Music()) == "Short"; }));
  EXPECT_EQ(calls, std::vector<std::string>{"long done"}) << "the cut-off clip reports once";
  // The short clip ends after about 10 frames, well inside the limit of 50.
  ASSERT_TRUE(StepUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls.back(), "short done");

  // Idle again: the priority of the last request no longer holds anything back.
  audio->PlayMusic("Half", nullptr, false, 0);
  // Priority 0 is below the 5 of the last request and would be refused if that clip still counted
  // as playing.
  EXPECT_TRUE(StepUntil([&] { return ClipOf(audio->Music()) == "Half"; }));
}

TEST_F(AudioModuleTest, ACompletionIsReportedOncePerClipAndNotForAPause) {
  AudioManager* audio = Start();
  int completions = 0;
  audio->PlayMusic("Half", alder::Action<>([&] { ++completions; }));
  ASSERT_TRUE(StepUntil([&] { return Playing(audio->Music()); }));
  Step(kFrame);
  audio->PauseAll();
  // 60 frames are 1.2 s, more than twice the clip's 0.5 s. A completion derived from elapsed time
  // instead of the source's state would show up here.
  Frames(60, kFrame);
  EXPECT_EQ(completions, 0) << "a held clip has not ended";
  audio->ResumeAll();
  ASSERT_TRUE(StepUntil([&] { return completions > 0; }));
  // 30 frames are 0.6 s, longer than the whole clip, so a second report from a replay would also
  // be caught.
  Frames(30, kFrame);
  EXPECT_EQ(completions, 1) << "the end, once";

  // Switching off stops the clip: one completion, the next frame.
  audio->ResumeAll();  // the ended clip starts again from its beginning
  ASSERT_TRUE(StepUntil([&] { return Playing(audio->Music()); }));
  Step(kFrame);
  audio->set_SwitchMusic(false);
  Step(kFrame);
  EXPECT_EQ(completions, 2);
  // Further frames with the channel stopped must not raise the count again: the stop is reported
  // as one event, not as a state seen in every frame.
  Frames(10, kFrame);
  EXPECT_EQ(completions, 2);
  audio->PlayMusic("Half", alder::Action<>([&] { ++completions; }));
  Frames(10, kFrame);
  EXPECT_FALSE(Playing(audio->Music())) << "switched off: nothing loads";
}

// A load that a newer request superseded is dropped when it arrives, even last.
TEST_F(AudioModuleTest, AStaleLoadArrivingLastDoesNotReplaceTheNewerClip) {
  AudioManager* audio = Start();
  // Loads the short clip beforehand, which is what lets the later request for it overtake the one
  // for the long clip.
  audio->PlayMusic("Short");
  ASSERT_TRUE(StepUntil([&] { return Playing(audio->Music()); }));
  bool staleCalled = false;
  audio->PlayMusic("Long", alder::Action<>([&] { staleCalled = true; }));  // loads for frames
  audio->PlayMusic("Short");  // at hand: arrives within the call
  // 40 frames leave the superseded load time to arrive. The short clip has ended by then, but the
  // source still holds it, so its name can be checked.
  Frames(40, kFrame);
  EXPECT_EQ(ClipOf(audio->Music()), "Short");
  EXPECT_FALSE(staleCalled);
}

TEST_F(AudioModuleTest, StoredSettingsAreReadAndTheVolumesApplied) {
  Core::StorageManager* storage = FCorvid::Storage();
  // The settings are stored before Start() because the module takes them over when it is created.
  storage->SetFloat("VolumeMusicKey", 0.3f);
  storage->SetFloat("VolumeVoiceKey", 0.4f);
  storage->SetFloat("VolumeAudioEffect", 0.6f);
  storage->SetBool("SwitchVoiceKey", false);
  AudioManager* audio = Start();
  EXPECT_EQ(audio->VolumeMusic(), 0.3f);
  EXPECT_FALSE(audio->SwitchVoice());
  // No value was stored for this switch, so this checks that it defaults to on.
  EXPECT_TRUE(audio->SwitchAudioEffect());
  EXPECT_EQ(audio->Music()->MusicSource->volume(), 0.3f);
  EXPECT_EQ(audio->Voice()->MusicSource->volume(), 0.4f);
  // The three effect channels share one stored volume, while music and voice each have their own.
  for (AudioMusic* channel : {audio->BtnClick(), audio->UISound(), audio->AudioEffectChannel()})
    EXPECT_EQ(channel->MusicSource->volume(), 0.6f);

  audio->set_VolumeAudioEffect(0.5f);
  audio->set_SwitchMusic(false);
  EXPECT_EQ(storage->GetFloat("VolumeAudioEffect"), 0.5f);
  // A switch is stored as an integer. The fallback of -1 tells a stored "off" (0) from a key that
  // was not written at all.
  EXPECT_EQ(storage->GetInt("SwitchMusicKey", -1), 0);
  EXPECT_EQ(audio->UISound()->MusicSource->volume(), 0.5f);
}

TEST_F(AudioModuleTest, RequestsWaitingForTheirClipAllPlayAndAFailedLoadIsNotKept) {
  AudioManager* audio = Start();
  std::vector<alder::SceneObject*> emitters;
  std::vector<float> delays;
  // Replaces both halves of the emitter source: the first function supplies a clone and the second
  // receives it back with a delay. Here the second only records the delay, so the clones stay
  // alive and can be inspected after the requests.
  Core::AudioEffectEmitters::SetSource(
      {[&](alder::SceneObject& templateObject) {
         emitters.push_back(alder::Instantiate(templateObject));
         return emitters.back();
       },
       [&](alder::SceneObject&, float delay) { delays.push_back(delay); }});
  std::vector<int> called;
  audio->PlayAudioEffect3D("Half", false, std::nullopt, 1,
                           alder::Action<>([&] { called.push_back(1); }));
  // Made before any frame has passed, while the first request still waits for the same clip. Both
  // must be kept and served in the order they were made.
  audio->PlayAudioEffect3D("Half", false, std::nullopt, 1,
                           alder::Action<>([&] { called.push_back(2); }));
  ASSERT_TRUE(StepUntil([&] { return called.size() == 2; }));
  EXPECT_EQ(called, (std::vector<int>{1, 2}));
  ASSERT_EQ(emitters.size(), 2u);
  for (auto* emitter : emitters)
    EXPECT_TRUE(emitter->GetComponent<alder::AudioSource>()->isPlaying());
  audio->PlayAudioEffect3D("Half", false, std::nullopt, 1,
                           alder::Action<>([&] { called.push_back(3); }));
  EXPECT_EQ(called.back(), 3) << "from the cache, within the call";

  log.Clear();
  bool missing = false;
  // The frames between the attempts let the first load fail before the second request, so the
  // second cannot simply join it. Two logged errors then mean two separate loads.
  for (int attempt = 0; attempt < 2; ++attempt) {
    audio->PlayAudioEffect3D("Nowhere", false, std::nullopt, 1,
                             alder::Action<>([&] { missing = true; }));
    Frames(5, kFrame);
  }
  Frames(10, kFrame);
  EXPECT_FALSE(missing);
  // The three emitters all belong to the clip that exists; the failed requests did not take one.
  EXPECT_EQ(emitters.size(), 3u);
  EXPECT_EQ(log.Count(alder::LogType::Error), 2u) << "asked again: a failed load is not kept";
}

// The emitter goes back when the clip has run out at its pitch, on the pool's scaled clock.
TEST_F(AudioModuleTest, TheDespawnDelayFollowsPitchAndTimeScale) {
  AudioManager* audio = Start();
  // The raw source pointer stays valid because the despawn function below records the clone
  // without destroying it.
  struct Spawned {
    alder::AudioSource* source;
    float delay;
  };
  std::vector<Spawned> spawned;
  Core::AudioEffectEmitters::SetSource(
      {[&](alder::SceneObject& templateObject) { return alder::Instantiate(templateObject); },
       [&](alder::SceneObject& clone, float delay) {
         spawned.push_back({clone.GetComponent<alder::AudioSource>(), delay});
       }});
  audio->PlayAudioEffect3D("Long");
  ASSERT_TRUE(StepUntil([&] { return spawned.size() == 1; }));
  EXPECT_FLOAT_EQ(spawned[0].delay, 2.0f);
  // The clip is loaded by now, so these five requests spawn within their calls and the count can
  // be checked without a frame.
  for (int i = 0; i < 5; ++i) audio->PlayAudioEffect3D("Long", true);
  ASSERT_EQ(spawned.size(), 6u);
  for (std::size_t i = 1; i < spawned.size(); ++i) {
    const float pitch = spawned[i].source->pitch();
    EXPECT_GE(pitch, 0.8f);
    EXPECT_LE(pitch, 1.2f);
    // The delay is length / pitch: 2.0 s at pitch 0.8 gives 2.5 s and at pitch 1.2 about 1.67 s,
    // so the product is 2.0 whatever pitch was drawn.
    EXPECT_NEAR(spawned[i].delay * pitch, 2.0f, 1e-5f) << "a slow sound is not cut";
    EXPECT_GE(spawned[i].source->volume(), 0.6f);
  }
  alder::Time::set_timeScale(0.005f);
  audio->PlayAudioEffect3D("Long");
  // Length times scale would be 2.0 * 0.005 = 0.01 s. The expected 0.02 shows that a lower bound
  // applies when time is almost stopped.
  EXPECT_FLOAT_EQ(spawned.back().delay, 0.02f);
  // The time scale is global, so it is put back for whatever runs next.
  alder::Time::set_timeScale(1);
}

TEST_F(AudioModuleTest, WithoutAPoolTheCloneIsDestroyedWhenItsTimeIsUp) {
  AudioManager* audio = Start();
  audio->PlayAudioEffect3D("Short");
  ASSERT_TRUE(StepUntil([] { return alder::SceneObject::Find("AudioEffect3D(Clone)"); }));
  // The handle turns false once the object is destroyed, which a raw pointer could not show.
  alder::Ref<alder::SceneObject> clone = alder::SceneObject::Find("AudioEffect3D(Clone)");
  // The clip lasts 10 frames. After 9 more frames (0.18 s) the clone must still exist, and after
  // 12 (0.24 s) it must be gone.
  Frames(9, kFrame);
  EXPECT_TRUE(clone);
  Frames(3, kFrame);
  EXPECT_FALSE(clone);
}

// Every clone the pool module knows, in the order they were made.
std::vector<alder::Ref<alder::SceneObject>> PoolClones() {
  std::vector<alder::Ref<alder::SceneObject>> clones;
  SceneObjectPool::ForEachClone(alder::Action<alder::SceneObject*>(
      [&](alder::SceneObject* clone) { clones.emplace_back(clone); }));
  return clones;
}

// With the pool module, every emitter is one of its clones, placed at the effect and handed back
// once the clip has run out at its pitch: length / pitch of real time, whatever the time scale.
TEST_F(AudioModuleTest, ThePoolLendsTheEmittersAndTakesThemBackWhenTheClipHasRunOut) {
  // Asking for the pool module is what sets this test apart from the one above, where the clone
  // was destroyed at the end instead of being kept.
  FCorvid::SceneObjectPool();
  AudioManager* audio = Start();
  // Both clips loaded first, so that each case below spawns within its call.
  int started = 0;
  for (const char* clip : {"Short", "Half"})
    audio->PlayAudioEffect3D(clip, false, alder::Vector3{3, 4, 0}, 1,
                             alder::Action<>([&] { ++started; }));
  ASSERT_TRUE(StepUntil([&] { return started == 2; }));
  // The two effects overlap, so the pool had to make two clones. The cases below run one at a time
  // and must get by with these.
  ASSERT_EQ(PoolClones().size(), 2u);
  for (const auto& clone : PoolClones())
    EXPECT_EQ(clone->transform()->position(), (alder::Vector3{3, 4, 0}));
  // Waits until both clones are back, so that any clone found spawned in a case below belongs to
  // that case.
  ASSERT_TRUE(StepUntil([&] {
    for (const auto& clone : PoolClones())
      if (SceneObjectPool::GetCloneStatus(clone.get()) != PoolableStatus::Despawned) return false;
    return true;
  }));
  Core::CorvidSceneObjectPool* pool =
      SceneObjectPool::GetPoolByTemplate(audio->Effect3D()->OneShotAudio.get());
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->sceneObject()->name(), "[SceneObjectPool] AudioEffect3D");

  struct Case {
    const char* clip;
    float length;
    bool isRandom;  // a pitch from 0.8 to 1.2
    float timeScale;
  };
  const Case cases[] = {
      {"Short", 0.2f, false, 1},
      {"Short", 0.2f, false, 0.5f},
      {"Half", 0.5f, true, 1},
      {"Half", 0.5f, true, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " at time scale " + std::to_string(c.timeScale));
    alder::Time::set_timeScale(c.timeScale);
    audio->PlayAudioEffect3D(c.clip, c.isRandom, alder::Vector3{-2, 1, 0});
    std::vector<alder::Ref<alder::SceneObject>> spawned;
    for (const auto& clone : PoolClones())
      if (SceneObjectPool::GetCloneStatus(clone.get()) == PoolableStatus::Spawned)
        spawned.push_back(clone);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(PoolClones().size(), 2u) << "a despawned emitter is used again";
    alder::SceneObject* emitter = spawned[0].get();
    EXPECT_EQ(emitter->transform()->position(), (alder::Vector3{-2, 1, 0}));
    auto* source = emitter->GetComponent<alder::AudioSource>();
    ASSERT_EQ(source->clip()->name(), c.clip);
    EXPECT_TRUE(source->isPlaying());

    // Frames of real time the clip lasts at its pitch.
    const float frames = c.length / source->pitch() / kFrame;
    // For 0.5 s at pitch 1.2 this is 20.83 frames: after 19 the emitter must still be out, and 3
    // frames later, at 22, it must be back. The frame taken off also absorbs rounding when the
    // quotient is a whole number, as with 0.2 s at pitch 1.
    Frames(static_cast<int>(std::floor(frames)) - 1, kFrame);
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(emitter), PoolableStatus::Spawned)
        << "not cut before the end, pitch " << source->pitch();
    Frames(3, kFrame);
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(emitter), PoolableStatus::Despawned);
    EXPECT_FALSE(emitter->activeSelf());
  }
  alder::Time::set_timeScale(1);
}

// The pool made at run time holds 64 emitters: a 65th sounding at the same time is made over
// capacity and destroyed, not kept, when its time is up.
TEST_F(AudioModuleTest, AnEffectOverThePoolsCapacityGetsAnEmitterThatIsNotKept) {
  FCorvid::SceneObjectPool();
  AudioManager* audio = Start();
  bool started = false;
  audio->PlayAudioEffect3D("Long", false, std::nullopt, 1,
                           alder::Action<>([&] { started = true; }));
  ASSERT_TRUE(StepUntil([&] { return started; }));
  // Counts from 1 because the first emitter is already sounding. The clip is loaded and no frame
  // passes in the loop, so all 65 overlap.
  for (int i = 1; i < 65; ++i) audio->PlayAudioEffect3D("Long");
  EXPECT_EQ(SceneObjectPool::GetPoolByTemplate(audio->Effect3D()->OneShotAudio.get())->Capacity(),
            64);
  const std::vector<alder::Ref<alder::SceneObject>> clones = PoolClones();
  ASSERT_EQ(clones.size(), 65u);
  int overCapacity = 0;
  alder::Ref<alder::SceneObject> extra;
  for (const auto& clone : clones) {
    EXPECT_TRUE(clone->GetComponent<alder::AudioSource>()->isPlaying());
    if (SceneObjectPool::GetCloneStatus(clone.get()) == PoolableStatus::SpawnedOverCapacity) {
      ++overCapacity;
      // Kept as a handle so that the destruction of this one clone can be seen after the wait.
      extra = clone;
    }
  }
  ASSERT_EQ(overCapacity, 1);

  // 2.1 s is just past the 2 s clip, so every emitter's time is up.
  StepSeconds(2.1f, kFrame);
  EXPECT_FALSE(extra) << "destroyed when its time was up";
  const std::vector<alder::Ref<alder::SceneObject>> kept = PoolClones();
  EXPECT_EQ(kept.size(), 64u);
  for (const auto& clone : kept)
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone.get()), PoolableStatus::Despawned);
}

// Heard on the loopback device: an effect at effect volume 0.5 and request volume 0.8 has 0.4
// of the RMS of one at full volume.
TEST_F(AudioModuleTest, APositionalEffectSoundsAtTheProductOfBothVolumes) {
  const fs::path capture = root / "heard.wav";
  // The capture starts before the test steps a frame, because the unscaled times noted below are
  // used directly as positions in the captured file.
  ASSERT_TRUE(alder::AudioDevice::StartCapture(capture.string()));
  AudioManager* audio = Start();
  std::vector<float> startedAt;
  auto started = alder::Action<>([&] { startedAt.push_back(alder::Time::unscaledTime()); });
  audio->PlayAudioEffect3D("Half", false, alder::Vector3{}, 1, started);
  ASSERT_TRUE(StepUntil([&] { return startedAt.size() == 1; }));
  // 40 frames are 0.8 s, so the first sound has ended before the second starts and the two do not
  // mix.
  Frames(40, kFrame);
  audio->set_VolumeAudioEffect(0.5f);
  audio->PlayAudioEffect3D("Half", false, alder::Vector3{}, 0.8f, started);
  // No frame is stepped first: the clip is loaded, so the second sound starts within its call.
  ASSERT_EQ(startedAt.size(), 2u);
  Frames(40, kFrame);
  alder::AudioDevice::StopCapture();
  // The frame that starts a sound renders from its beginning: one frame before its time.
  const double full = audiotest::Stat(capture, startedAt[0] - kFrame + 0.1, 0.3).rms;
  // The window covers 0.1 s to 0.4 s of the 0.5 s clip, clear of its start and end.
  const double scaled = audiotest::Stat(capture, startedAt[1] - kFrame + 0.1, 0.3).rms;
  // Rules out silence, for which the ratio below would mean nothing.
  ASSERT_GT(full, 0.05);
  EXPECT_NEAR(scaled / full, 0.4, 0.01);
}

TEST_F(AudioModuleTest, DecibelsOfALinearVolume) {
  struct Case {
    float linear;
    float decibels;
  };
  // The value is 20 * log10(linear), so 0.5 gives about -6.02 dB. Zero and negative volumes have
  // no logarithm and come out as the floor of -80.
  for (const Case& c : std::vector<Case>{{1, 0}, {0.5f, -6.0206f}, {0, -80}, {-1, -80}})
    EXPECT_NEAR(AudioManager::Remap01ToDB(c.linear), c.decibels, 1e-4f) << c.linear;
}

TEST_F(AudioModuleTest, TheFacadeMakesANewModuleOnceItsObjectIsDestroyed) {
  AudioManager* first = Start();
  EXPECT_EQ(FCorvid::Audio(), first);
  // The handle, not the address, shows that the first module is gone: the new one could be
  // allocated at the same place, so the two pointers are not compared.
  alder::Ref<AudioManager> firstHandle(first);
  EXPECT_EQ(first->transform()->childCount(), 5);
  alder::DestroyImmediate(first->sceneObject());
  Core::ModuleCenter::DestroyModule<AudioManager>();
  AudioManager* second = FCorvid::Audio();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(firstHandle);
  EXPECT_TRUE(alder::Ref<AudioManager>(second)) << "a live module, made anew";
}

}  // namespace
}  // namespace CorvidFramework
