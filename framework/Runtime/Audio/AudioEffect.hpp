#pragma once
// The positional one-shot effects: each sound on its own emitter (a clone of "AudioEffect3D"),
// handed back when the clip has run out at its pitch.
//
// Clips are loaded by asset name once and kept until Release(). Requests for a name whose clip
// is still loading wait for it and all play when it arrives, each calling its callback right
// after its sound starts; a clip that fails to load is not kept and its waiting requests play
// nothing. Main thread only.
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/base/delegate.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace CorvidFramework::Core {

class AudioEffect : public std::enable_shared_from_this<AudioEffect> {
 public:
  AudioEffect();
  ~AudioEffect();

  void Load(std::string_view url, const alder::Vector3& position, float volume,
            alder::Action<> callback, alder::AudioMixerGroup* audioEffectMixerGroup, bool isRandom);
  void PlayClipAtPoint(alder::AudioClip* clip, const alder::Vector3& position, float volume,
                       alder::AudioMixerGroup* audioEffectMixerGroup, bool isRandom);
  // Unloads every kept clip by its name and forgets them.
  void Release();

  float minVolume = 0.6f;
  float maxVolume = 1.0f;
  float minPitch = 0.8f;
  float maxPitch = 1.2f;
  alder::Ref<alder::SceneObject> OneShotAudio;

 private:
  struct Waiting {
    alder::Vector3 position;
    float volume;
    alder::Action<> callback;
    alder::Ref<alder::AudioMixerGroup> group;
    bool isRandom;
  };
  void OnArrived(const std::string& url, alder::AudioClip* clip);

  std::unordered_map<std::string, alder::Ref<alder::AudioClip>> _effects;
  std::unordered_map<std::string, std::vector<Waiting>> _loading;
  std::mt19937 _random;
};

}  // namespace CorvidFramework::Core
