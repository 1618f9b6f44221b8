#include "framework/Runtime/Audio/AudioEffectEmitters.hpp"

#include <utility>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"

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
  // Asked without logging: no pool module is a supported set-up, not a fault.
  if (ModuleCenter::Contains<SceneObjectPool>()) return SceneObjectPool::Spawn(&templateObject);
  alder::SceneObject* clone = alder::Instantiate(templateObject);
  clone->SetActive(true);
  return clone;
}

void AudioEffectEmitters::Despawn(alder::SceneObject& clone, float delay) {
  if (Current().Despawn) return Current().Despawn(clone, delay);
  // Decided by the clone, not by the module: an emitter the pool made goes back to it even if
  // the module has left the registry since.
  if (SceneObjectPool::IsClone(&clone)) return SceneObjectPool::Despawn(&clone, delay);
  alder::Destroy(&clone, delay);
}

void AudioEffectEmitters::ResetForTests() { Current() = {}; }
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &AudioEffectEmitters::ResetForTests);

}  // namespace CorvidFramework::Core
