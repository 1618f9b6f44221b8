// After the launch, each of the module center's three ticks reaches the gameplay modules in the
// launch order: input, pool settings, audio, tween in the per-frame tick; pool settings, then
// tween in the after-frame and fixed-step ticks. Seen through what each module does in its
// tick: a button press, a delayed despawn carried out, a channel's completion, a tween's step.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/input/input_injector.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Launcher/GameLauncher.hpp"
#include "framework/Runtime/Audio/AudioManager.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolGlobal.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidSceneObjectPool.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework {
namespace {

using Core::ModuleCenter;
using Core::SceneObjectPool;

class LauncherTickOrderTest : public test::CorvidTest {
 protected:
  static constexpr float kFrame = 0.02f;  // one fixed step per frame

  void Launch() {
    alder::SceneObject::Create("GameLauncher")->AddComponent<GameLauncher>();
    Step(kFrame);  // Start runs the launch sequence
  }

  // A clone whose delayed despawn falls due in the next run of the pool settings' countdown.
  void ArmPool(Core::UpdateType tick) {
    ModuleCenter::GetModule<Core::CorvidPoolGlobal>()->SetUpdateType(tick);
    alder::SceneObject* spark = alder::SceneObject::Create("Spark");
    alder::SceneObject* clone = SceneObjectPool::Spawn(spark);
    ASSERT_NE(clone, nullptr);
    SceneObjectPool::GetPoolByTemplate(spark)->SceneObjectDespawned.AddListener(
        alder::Action<alder::SceneObject*>([this](alder::SceneObject*) { Seen("pool settings"); }));
    SceneObjectPool::Despawn(clone, 0.001f);
  }

  // A tween of the tick's mode that reports every step.
  void ArmTween(Core::UpdateMode mode) {
    FCorvid::Tween()->ValueTween(0, 1, 10).SetUpdateMode(mode).SetOnUpdate(
        alder::Action<>([this] { Seen("tween"); }));
  }

  // A press the input module's device reads in its next run.
  void ArmInput() {
    FCorvid::Input()->AddButtonPerformed(
        "MouseLeft", Core::ButtonCallback([this](const std::string&) { Seen("input"); }));
    alder::InputInjector::MouseDown(0);
  }

  // A music clip heard past its start and then stopped: the channel reports its completion in
  // the module's next run.
  void ArmAudio() {
    Core::AudioManager* audio = FCorvid::Audio();
    _clip = std::make_unique<alder::AudioClip>("Beep", 1, 48000, std::vector<float>(48000, 0.1f));
    alder::AudioSource* source = audio->Music()->MusicSource.get();
    source->set_clip(_clip.get());
    source->Play();
    Frames(2, kFrame);
    ASSERT_TRUE(source->isPlaying());
    audio->SetMusicComplete(alder::Action<>([this] { Seen("audio"); }));
    audio->StopAll();
  }

  void Seen(const char* module) {
    if (_watching) _seen.emplace_back(module);
  }
  // What reached the modules in one frame.
  std::vector<std::string> WatchOneFrame() {
    _seen.clear();
    _watching = true;
    Step(kFrame);
    _watching = false;
    return _seen;
  }

 private:
  std::unique_ptr<alder::AudioClip> _clip;
  std::vector<std::string> _seen;
  bool _watching = false;
};

TEST_F(LauncherTickOrderTest, ThePerFrameTickRunsInputPoolSettingsAudioThenTween) {
  Launch();
  ArmAudio();
  ArmPool(Core::UpdateType::Update);
  ArmTween(Core::UpdateMode::Update);
  ArmInput();
  EXPECT_EQ(WatchOneFrame(),
            (std::vector<std::string>{"input", "pool settings", "audio", "tween"}));
}

TEST_F(LauncherTickOrderTest, TheAfterFrameAndFixedStepTicksRunPoolSettingsThenTween) {
  struct Case {
    const char* name;
    Core::UpdateType poolTick;
    Core::UpdateMode tweenMode;
  };
  const Case cases[] = {
      {"after-frame", Core::UpdateType::LateUpdate, Core::UpdateMode::LateUpdate},
      {"fixed-step", Core::UpdateType::FixedUpdate, Core::UpdateMode::FixedUpdate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Launch();
    ArmPool(c.poolTick);
    ArmTween(c.tweenMode);
    EXPECT_EQ(WatchOneFrame(), (std::vector<std::string>{"pool settings", "tween"}));
  }
}

}  // namespace
}  // namespace CorvidFramework
