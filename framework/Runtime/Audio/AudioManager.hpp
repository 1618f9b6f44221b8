#pragma once
// The audio module: five two-dimensional channels (music, voice, button click, UI sound, sound
// effect), each playing one clip at a time loaded by asset name, and positional one-shot effects
// on pooled emitters. Three volumes and three switches (music, voice, all effects) live in the
// settings store and are applied to the sources when the module starts.
//
//   auto* audio = FCorvid::Audio();
//   audio->PlayMusic("Music/Level1", nullptr, true);
//   audio->PlayAudioEffect3D("Sfx/Jump", false, player->position());
//
// A channel refuses a request of lower priority than the last accepted one only while its clip
// is loading, sounding or paused; an idle channel takes any request. PauseAll, ResumeAll and
// StopAll act on music, voice, button click and UI sound; the sound-effect channel and the
// positional effects go on. The settings, asset and pool modules must exist first (the
// launchers create them earlier). Ticked once per frame. Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/base/delegate.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/Audio/AudioEffect.hpp"
#include "framework/Runtime/Audio/AudioMusic.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingletonActor.hpp"

namespace CorvidFramework::Core {

class AudioManager final : public ModuleSingletonActor<AudioManager>, public IModule {
 public:
  static constexpr const char* _volumeMusicKey = "VolumeMusicKey";
  static constexpr const char* _switchMusicKey = "SwitchMusicKey";
  static constexpr const char* _volumeVoiceKey = "VolumeVoiceKey";
  static constexpr const char* _switchVoiceKey = "SwitchVoiceKey";
  static constexpr const char* _volumeAudioEffectKey = "VolumeAudioEffect";
  static constexpr const char* _switchAudioEffectKey = "SwitchAudioEffect";

  void PlayMusic(std::string_view assetName, alder::Action<> callback = nullptr, bool loop = false,
                 int priority = 0);
  void PlayVoice(std::string_view assetName, alder::Action<> callback = nullptr, bool loop = false,
                 int priority = 0);
  void PlayBtnClick(std::string_view assetName, alder::Action<> callback = nullptr,
                    bool loop = false, int priority = 0);
  void PlayUISound(std::string_view assetName, alder::Action<> callback = nullptr,
                   bool loop = false, int priority = 0);
  void PlayAudioEffect(std::string_view assetName, alder::Action<> callback = nullptr,
                       bool loop = false, int priority = 0);

  void SetMusicComplete(alder::Action<> callback);
  void SetVoiceComplete(alder::Action<> callback);
  void SetBtnClickComplete(alder::Action<> callback);
  void SetUISoundComplete(alder::Action<> callback);
  void SetAudioEffectComplete(alder::Action<> callback);

  void SetProgressMusic(float value);
  float ProgressMusic();
  void SetProgressVoice(float value);
  float ProgressVoice();

  float VolumeMusic() const { return _volumeMusic; }
  void set_VolumeMusic(float value);
  float VolumeVoice() const { return _volumeVoice; }
  void set_VolumeVoice(float value);
  float VolumeAudioEffect() const { return _volumeAudioEffect; }
  void set_VolumeAudioEffect(float value);
  bool SwitchMusic() const { return _switchMusic; }
  void set_SwitchMusic(bool value);
  bool SwitchVoice() const { return _switchVoice; }
  void set_SwitchVoice(bool value);
  bool SwitchAudioEffect() const { return _switchAudioEffect; }
  void set_SwitchAudioEffect(bool value);
  void ResetMusic() { set_VolumeMusic(_volumeMusic); }
  void ResetVoice() { set_VolumeVoice(_volumeVoice); }
  void ResetAudioEffect() { set_VolumeAudioEffect(_volumeAudioEffect); }

  // The callback runs right after the effect starts, not when it ends.
  void PlayAudioEffect3D(std::string_view assetName, bool isRandom = false,
                         std::optional<alder::Vector3> audioListenerPosition = std::nullopt,
                         float volume = 1, alder::Action<> callback = nullptr);

  void PauseAll();
  void ResumeAll();
  void StopAll();
  // A path that matches no group leaves that channel's routing as it was.
  void SetAudioMixer(alder::AudioMixer* audioMixer);
  static float Remap01ToDB(float linearVolume);

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override;

  // The channels, for tests and tools that look at their sources.
  AudioMusic* Music() const { return _audioMusic.get(); }
  AudioMusic* Voice() const { return _audioMusicVoice.get(); }
  AudioMusic* BtnClick() const { return _audioMusicBtnClick.get(); }
  AudioMusic* UISound() const { return _audioMusicUISound.get(); }
  AudioMusic* AudioEffectChannel() const { return _audioMusicAudioEffect.get(); }
  AudioEffect* Effect3D() const { return _audioMusicAudioEffect3D.get(); }

 private:
  std::shared_ptr<AudioMusic> MakeChannel(const char* childName);
  void Play(AudioMusic* channel, bool on, std::string_view assetName, alder::Action<> callback,
            bool loop, int priority);
  static void SetVolume(AudioMusic* channel, float volume);

  std::shared_ptr<AudioMusic> _audioMusic;
  std::shared_ptr<AudioMusic> _audioMusicVoice;
  std::shared_ptr<AudioMusic> _audioMusicBtnClick;
  std::shared_ptr<AudioMusic> _audioMusicUISound;
  std::shared_ptr<AudioMusic> _audioMusicAudioEffect;
  std::shared_ptr<AudioEffect> _audioMusicAudioEffect3D;
  float _volumeMusic = 1;
  float _volumeVoice = 1;
  float _volumeAudioEffect = 1;
  bool _switchMusic = true;
  bool _switchVoice = true;
  bool _switchAudioEffect = true;
  alder::Ref<alder::AudioMixerGroup> _audioEffectMixerGroup;
  alder::Ref<alder::AudioMixer> _audioMixer;
  alder::Ref<alder::Transform> _transform;
};

}  // namespace CorvidFramework::Core
