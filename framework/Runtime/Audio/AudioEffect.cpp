/*
 * Plays each positional sound on an emitter of its own, spawned from a template made in the
 * constructor. A request plays at once when its clip is kept; otherwise it joins a queue for that
 * name, and the first in the queue starts the load. When the clip arrives, the whole queue is
 * played and the clip kept. The object must be owned by a shared_ptr, since the load callback
 * reaches it through a weak one.
 */
#include "framework/Runtime/Audio/AudioEffect.hpp"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_source.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/Audio/AudioEffectEmitters.hpp"

namespace CorvidFramework::Core {

// Play-on-awake is off so that a clone stays silent until its clip, position and volume are set.
// The template has to outlive scene changes, because every later sound is spawned from it.
AudioEffect::AudioEffect() : _random(std::random_device{}()) {
  alder::SceneObject* emitter = alder::SceneObject::Create("AudioEffect3D");
  emitter->AddComponent<alder::AudioSource>()->set_playOnAwake(false);
  alder::DontDestroyOnLoad(emitter);
  OneShotAudio = emitter;
}

AudioEffect::~AudioEffect() = default;

void AudioEffect::Load(std::string_view url, const alder::Vector3& position, float volume,
                       alder::Action<> callback, alder::AudioMixerGroup* audioEffectMixerGroup,
                       bool isRandom) {
  const std::string name(url);
  // A kept entry whose clip has been destroyed since tests false and is loaded again.
  if (auto cached = _effects.find(name); cached != _effects.end() && cached->second) {
    PlayClipAtPoint(cached->second.get(), position, volume, audioEffectMixerGroup, isRandom);
    if (callback) callback();
    return;
  }
  // Three requests for one name during its load make one queue of three and a single LoadAsync.
  // Queueing comes before the load so that OnArrived finds the request even if the answer comes
  // within the call.
  auto [waiting, first] = _loading.try_emplace(name);
  waiting->second.push_back({position, volume, std::move(callback),
                             alder::Ref<alder::AudioMixerGroup>(audioEffectMixerGroup), isRandom});
  if (!first) return;  // the clip is on its way already
  AssetManager* assets = AssetManager::Instance();
  if (!assets) {
    // Without this the name would look as if it were loading, and later requests would wait for a
    // clip nobody asked for.
    _loading.erase(name);
    return;
  }
  assets->LoadAsync<alder::AudioClip>(name,
                                      AssetManager::OnAssetObject<alder::AudioClip>(
                                          [self = weak_from_this(), name](alder::AudioClip* clip) {
                                            if (auto player = self.lock())
                                              player->OnArrived(name, clip);
                                          }),
                                      AssetManager::AssetAccessMode::UNKNOWN);
}

void AudioEffect::OnArrived(const std::string& url, alder::AudioClip* clip) {
  auto found = _loading.find(url);
  if (found == _loading.end()) return;
  // The queue leaves the map before any callback runs, so a callback may call Load again without
  // changing the list being walked.
  std::vector<Waiting> waiting = std::move(found->second);
  _loading.erase(found);
  if (!clip) return;  // nothing to play, nothing to time the emitter by; asked again next time
  _effects[url] = alder::Ref<alder::AudioClip>(clip);
  for (Waiting& request : waiting) {
    PlayClipAtPoint(clip, request.position, request.volume, request.group.get(), request.isRandom);
    if (request.callback) request.callback();
  }
}

void AudioEffect::PlayClipAtPoint(alder::AudioClip* clip, const alder::Vector3& position,
                                  float volume, alder::AudioMixerGroup* audioEffectMixerGroup,
                                  bool isRandom) {
  if (!OneShotAudio || !clip) return;
  alder::SceneObject* emitter = AudioEffectEmitters::Spawn(*OneShotAudio);
  if (!emitter) return;
  emitter->transform()->set_position(position);
  auto* source = emitter->GetComponent<alder::AudioSource>();
  if (!source) return;
  source->set_clip(clip);
  source->set_spatialBlend(0.2f);
  if (isRandom) {
    source->set_volume(std::uniform_real_distribution<float>(minVolume, maxVolume)(_random));
    source->set_pitch(std::uniform_real_distribution<float>(minPitch, maxPitch)(_random));
  } else {
    source->set_volume(volume);
    // Set explicitly because a reused emitter can still carry the random pitch of its last sound.
    source->set_pitch(1.0f);
  }
  source->set_rolloffMode(alder::AudioRolloffMode::Linear);
  if (audioEffectMixerGroup) source->set_outputAudioMixerGroup(audioEffectMixerGroup);
  source->Play();
  // The clip lasts length / pitch of real time, which the pool's scaled clock sees times the
  // time scale.
  const float pitch = std::max(source->pitch(), 0.01f);
  // A 2 s clip at pitch 0.8 lasts 2.5 s; at time scale 0.5 that is a delay of 1.25. The lower
  // bounds prevent a division by zero and a zero delay while time stands still.
  const float delay = clip->length() / pitch * std::max(alder::Time::timeScale(), 0.01f);
  AudioEffectEmitters::Despawn(*emitter, delay);
}

void AudioEffect::Release() {
  if (AssetManager* assets = AssetManager::Instance())
    for (const auto& [name, clip] : _effects) assets->Unload(name, true);
  _effects.clear();
}

}  // namespace CorvidFramework::Core
