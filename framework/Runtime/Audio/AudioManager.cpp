/*
 * Runs five single-source channels (music, voice, button click, UI sound, effect) and a player for
 * positional one-shots. OnInit builds them and applies the stored volumes and switches; before it
 * the channels are null, which the methods here tolerate by doing nothing. Play requests pass the
 * switch and priority tests in Play before they reach a channel, and OnUpdate ticks the channels
 * each frame. Volume and switch setters update the field, the storage and the live sources
 * together. Click, UI and both kinds of effect share one volume and one switch.
 */
#include "framework/Runtime/Audio/AudioManager.hpp"

#include <cmath>
#include <utility>

#include "engine/audio/audio_source.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"

ALDER_TYPE(CorvidFramework::Core::AudioManager, alder::ActorBehaviour,
           "CorvidFramework.Core.AudioManager",
           traits(CorvidFramework::Core::UpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

// Needs _transform to be set, since the new child is parented to it. The channel works on the
// child's source, so the child has to live as long as the channel is used.
std::shared_ptr<AudioMusic> AudioManager::MakeChannel(const char* childName) {
  alder::SceneObject* child = alder::SceneObject::Create(childName);
  auto* source = child->AddComponent<alder::AudioSource>();
  child->transform()->SetParent(_transform.get(), true);
  source->set_playOnAwake(false);
  source->set_loop(false);
  return std::make_shared<AudioMusic>(source);
}

void AudioManager::OnInit(const std::any&) {
  _transform = transform();
  _audioMusic = MakeChannel("Music");
  _audioMusicVoice = MakeChannel("Voice");
  _audioMusicBtnClick = MakeChannel("BtnClick");
  _audioMusicUISound = MakeChannel("UISound");
  _audioMusicAudioEffect = MakeChannel("AudioEffect");
  _audioMusicAudioEffect3D = std::make_shared<AudioEffect>();
  // Volume 1 and switched on are the values for a player with nothing stored. Without a storage
  // module the fields keep what they held before.
  if (StorageManager* storage = StorageManager::Instance()) {
    _volumeMusic = storage->GetFloat(_volumeMusicKey, 1);
    _switchMusic = storage->GetBool(_switchMusicKey, true);
    _volumeVoice = storage->GetFloat(_volumeVoiceKey, 1);
    _switchVoice = storage->GetBool(_switchVoiceKey, true);
    _volumeAudioEffect = storage->GetFloat(_volumeAudioEffectKey, 1);
    _switchAudioEffect = storage->GetBool(_switchAudioEffectKey, true);
  }
  // The stored volumes are what the player chose: the sources start at them.
  SetVolume(_audioMusic.get(), _volumeMusic);
  SetVolume(_audioMusicVoice.get(), _volumeVoice);
  for (AudioMusic* channel :
       {_audioMusicBtnClick.get(), _audioMusicUISound.get(), _audioMusicAudioEffect.get()})
    SetVolume(channel, _volumeAudioEffect);
}

void AudioManager::OnUpdate() {
  for (AudioMusic* channel : {_audioMusic.get(), _audioMusicVoice.get(), _audioMusicBtnClick.get(),
                              _audioMusicUISound.get(), _audioMusicAudioEffect.get()})
    if (channel) channel->Tick();
}

// Destroys the whole scene object this component sits on, not just the component.
void AudioManager::OnTermination() { alder::Destroy(sceneObject()); }

void AudioManager::Play(AudioMusic* channel, bool on, std::string_view assetName,
                        alder::Action<> callback, bool loop, int priority) {
  if (!channel || !on) return;
  // Only a busy channel defends its priority: while it plays at 5, a request at 3 is dropped and
  // its callback never called, but another at 5 takes over. Once the channel is idle, 3 is
  // accepted and becomes the new priority.
  if (priority < channel->Priority && channel->IsBusy()) return;
  channel->Load(assetName, std::move(callback));
  if (channel->MusicSource) channel->MusicSource->set_loop(loop);
  channel->Priority = priority;
}

void AudioManager::PlayMusic(std::string_view assetName, alder::Action<> callback, bool loop,
                             int priority) {
  Play(_audioMusic.get(), _switchMusic, assetName, std::move(callback), loop, priority);
}
void AudioManager::PlayVoice(std::string_view assetName, alder::Action<> callback, bool loop,
                             int priority) {
  Play(_audioMusicVoice.get(), _switchVoice, assetName, std::move(callback), loop, priority);
}
void AudioManager::PlayBtnClick(std::string_view assetName, alder::Action<> callback, bool loop,
                                int priority) {
  Play(_audioMusicBtnClick.get(), _switchAudioEffect, assetName, std::move(callback), loop,
       priority);
}
void AudioManager::PlayUISound(std::string_view assetName, alder::Action<> callback, bool loop,
                               int priority) {
  Play(_audioMusicUISound.get(), _switchAudioEffect, assetName, std::move(callback), loop,
       priority);
}
void AudioManager::PlayAudioEffect(std::string_view assetName, alder::Action<> callback, bool loop,
                                   int priority) {
  Play(_audioMusicAudioEffect.get(), _switchAudioEffect, assetName, std::move(callback), loop,
       priority);
}

// The callback replaces the one set before, and an empty one removes it. Called before OnInit it
// is lost, because there is no channel to hold it; the same goes for the four setters below.
void AudioManager::SetMusicComplete(alder::Action<> callback) {
  if (_audioMusic) _audioMusic->OnComplete = std::move(callback);
}
void AudioManager::SetVoiceComplete(alder::Action<> callback) {
  if (_audioMusicVoice) _audioMusicVoice->OnComplete = std::move(callback);
}
void AudioManager::SetBtnClickComplete(alder::Action<> callback) {
  if (_audioMusicBtnClick) _audioMusicBtnClick->OnComplete = std::move(callback);
}
void AudioManager::SetUISoundComplete(alder::Action<> callback) {
  if (_audioMusicUISound) _audioMusicUISound->OnComplete = std::move(callback);
}
void AudioManager::SetAudioEffectComplete(alder::Action<> callback) {
  if (_audioMusicAudioEffect) _audioMusicAudioEffect->OnComplete = std::move(callback);
}

void AudioManager::SetProgressMusic(float value) {
  if (_audioMusic) _audioMusic->set_Progress(value);
}
float AudioManager::ProgressMusic() { return _audioMusic ? _audioMusic->Progress() : 0; }
void AudioManager::SetProgressVoice(float value) {
  if (_audioMusicVoice) _audioMusicVoice->set_Progress(value);
}
float AudioManager::ProgressVoice() { return _audioMusicVoice ? _audioMusicVoice->Progress() : 0; }

void AudioManager::SetVolume(AudioMusic* channel, float volume) {
  if (channel && channel->MusicSource) channel->MusicSource->set_volume(volume);
}

namespace {
// The overload picks the storage type, so pass an exact float or bool: an int would be ambiguous
// between the two. Without a storage module the setting lasts only for this run.
void Store(const char* key, float value) {
  if (StorageManager* storage = StorageManager::Instance()) storage->SetFloat(key, value);
}
void Store(const char* key, bool value) {
  if (StorageManager* storage = StorageManager::Instance()) storage->SetBool(key, value);
}
}  // namespace

// A sound already playing changes at once. The value is used as given, without clamping.
void AudioManager::set_VolumeMusic(float value) {
  _volumeMusic = value;
  Store(_volumeMusicKey, value);
  SetVolume(_audioMusic.get(), value);
}
void AudioManager::set_VolumeVoice(float value) {
  _volumeVoice = value;
  Store(_volumeVoiceKey, value);
  SetVolume(_audioMusicVoice.get(), value);
}
void AudioManager::set_VolumeAudioEffect(float value) {
  _volumeAudioEffect = value;
  Store(_volumeAudioEffectKey, value);
  for (AudioMusic* channel :
       {_audioMusicBtnClick.get(), _audioMusicUISound.get(), _audioMusicAudioEffect.get()})
    SetVolume(channel, value);
}

// Switching off stops the current sound; switching on again does not restart it, the next
// PlayMusic does.
void AudioManager::set_SwitchMusic(bool value) {
  _switchMusic = value;
  Store(_switchMusicKey, value);
  if (!value && _audioMusic) _audioMusic->Stop();
}
void AudioManager::set_SwitchVoice(bool value) {
  _switchVoice = value;
  Store(_switchVoiceKey, value);
  if (!value && _audioMusicVoice) _audioMusicVoice->Stop();
}
// Only the three channels are stopped. Positional sounds already started run to their end, and new
// ones are refused in PlayAudioEffect3D.
void AudioManager::set_SwitchAudioEffect(bool value) {
  _switchAudioEffect = value;
  Store(_switchAudioEffectKey, value);
  if (value) return;
  for (AudioMusic* channel :
       {_audioMusicBtnClick.get(), _audioMusicUISound.get(), _audioMusicAudioEffect.get()})
    if (channel) channel->Stop();
}

void AudioManager::PlayAudioEffect3D(std::string_view assetName, bool isRandom,
                                     std::optional<alder::Vector3> audioListenerPosition,
                                     float volume, alder::Action<> callback) {
  if (!_switchAudioEffect || !_audioMusicAudioEffect3D) return;
  // Without a given position the sound is placed at this object, or at the default vector before
  // OnInit has set the transform.
  const alder::Vector3 place = audioListenerPosition
                                   ? *audioListenerPosition
                                   : (_transform ? _transform->position() : alder::Vector3{});
  // The call's volume scales the player's setting: 0.5 set and 0.8 asked give 0.4. With isRandom
  // the effect player draws its own volume and ignores this product. The callback runs when the
  // sound starts, not when it ends.
  _audioMusicAudioEffect3D->Load(assetName, place, _volumeAudioEffect * volume, std::move(callback),
                                 _audioEffectMixerGroup.get(), isRandom);
}

// Pause, resume and stop cover the same four channels; the effect channel and the positional
// sounds are not touched.
void AudioManager::PauseAll() {
  for (AudioMusic* channel : {_audioMusic.get(), _audioMusicVoice.get(), _audioMusicBtnClick.get(),
                              _audioMusicUISound.get()})
    if (channel) channel->Pause();
}
void AudioManager::ResumeAll() {
  for (AudioMusic* channel : {_audioMusic.get(), _audioMusicVoice.get(), _audioMusicBtnClick.get(),
                              _audioMusicUISound.get()})
    if (channel) channel->Resume();
}
void AudioManager::StopAll() {
  for (AudioMusic* channel : {_audioMusic.get(), _audioMusicVoice.get(), _audioMusicBtnClick.get(),
                              _audioMusicUISound.get()})
    if (channel) channel->Stop();
}

void AudioManager::SetAudioMixer(alder::AudioMixer* audioMixer) {
  if (!audioMixer) return;
  // Takes the first group matching the path and returns it even when the channel is null. With no
  // match the source keeps its current output. Sources are routed only if OnInit has already built
  // the channels.
  auto route = [audioMixer](AudioMusic* channel, const char* path) -> alder::AudioMixerGroup* {
    const auto groups = audioMixer->FindMatchingGroups(path);
    if (groups.empty()) return nullptr;
    if (channel && channel->MusicSource) channel->MusicSource->set_outputAudioMixerGroup(groups[0]);
    return groups[0];
  };
  route(_audioMusic.get(), "Master/Music");
  route(_audioMusicVoice.get(), "Master/Voice");
  route(_audioMusicBtnClick.get(), "Master/SoundFx");
  route(_audioMusicUISound.get(), "Master/SoundFx");
  // Positional sounds have no fixed source, so their group is remembered and handed over with each
  // play. A mixer without this group leaves the earlier one in use.
  if (alder::AudioMixerGroup* fx = route(_audioMusicAudioEffect.get(), "Master/SoundFx"))
    _audioEffectMixerGroup = fx;
  _audioMixer = audioMixer;
}

// Converts a linear volume to decibels: 1 gives 0, 0.1 gives -20. Zero and below are replaced by
// 0.0001, which gives -80, because the logarithm has no finite value there.
float AudioManager::Remap01ToDB(float linearVolume) {
  if (linearVolume <= 0) linearVolume = 0.0001f;
  return std::log10(linearVolume) * 20.0f;
}

}  // namespace CorvidFramework::Core
