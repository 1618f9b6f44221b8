#include "framework/Runtime/Audio/AudioEffectEmitters.hpp"

#include <utility>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/scene/object_ops.hpp"

namespace CorvidFramework::Core {

namespace {
AudioEffectEmitters::Source& Current() {
  static AudioEffectEmitters::Source source;
  return source;
}
}  // namespace

void AudioEffectEmitters::SetSource(Source source) { Current() = std::move(source); }

alder::SceneObject* AudioEffectEmitters::Spawn(alder::SceneObject& templateObject) {
  if (Current().Spawn) return Current().Spawn(templateObject);
  alder::SceneObject* clone = alder::Instantiate(templateObject);
  clone->SetActive(true);
  return clone;
}

void AudioEffectEmitters::Despawn(alder::SceneObject& clone, float delay) {
  if (Current().Despawn) return Current().Despawn(clone, delay);
  alder::Destroy(&clone, delay);
}

void AudioEffectEmitters::ResetForTests() { Current() = {}; }
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &AudioEffectEmitters::ResetForTests);

}  // namespace CorvidFramework::Core
