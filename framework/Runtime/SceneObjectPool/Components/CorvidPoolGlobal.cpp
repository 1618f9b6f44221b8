/*
 * Connects the pool settings of a scene component to the static SceneObjectPool and drives its
 * delayed despawns. OnInit binds the settings and may install the preset pools, the tick methods
 * count the delays down, and OnTermination resets the pool and unbinds.
 */
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolGlobal.hpp"

#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/Module/FixedUpdateRefreshAttribute.hpp"
#include "framework/Runtime/Module/LateUpdateRefreshAttribute.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"

namespace CorvidFramework::Core {

void CorvidPoolGlobal::Initialize() {
  SceneObjectPool::BindSettings(this, _corvidPoolMode, _checkForTemplate, _checkClonesForNull,
                                _despawnPersistentClonesOnDestroy);
}

void CorvidPoolGlobal::PreloadPools(PreloadType requiredType) {
  // Nothing to install without a preset asset, whatever the preload type asks for.
  if (preloadPoolsType == requiredType && poolsPreset) SceneObjectPool::InstallPools(*poolsPreset);
}

void CorvidPoolGlobal::OnInit(const std::any&) {
  // Bound before preloading, so the settings are in place when the preset pools are installed.
  Initialize();
  PreloadPools(PreloadType::OnAwake);
}

void CorvidPoolGlobal::Start() { PreloadPools(PreloadType::OnStart); }

// Only the tick named by _updateType may do the countdown; running it in several would shorten
// every delay.
void CorvidPoolGlobal::OnUpdate() {
  if (_updateType == Core::UpdateType::Update)
    SceneObjectPool::HandleDespawnRequests(alder::Time::deltaTime());
}

void CorvidPoolGlobal::OnLateUpdate() {
  if (_updateType == Core::UpdateType::LateUpdate)
    SceneObjectPool::HandleDespawnRequests(alder::Time::deltaTime());
}

void CorvidPoolGlobal::OnFixedUpdate() {
  if (_updateType == Core::UpdateType::FixedUpdate)
    SceneObjectPool::HandleDespawnRequests(alder::Time::fixedDeltaTime());
}

// The flag is read again in OnTermination, where quitting clears the instantiated event even if
// _clearEventsOnDestroy is false.
void CorvidPoolGlobal::OnApplicationQuit() { SceneObjectPool::SetApplicationQuitting(true); }

void CorvidPoolGlobal::OnTermination() {
  // Runs while the settings are still bound; unbinding comes after it.
  SceneObjectPool::ResetPool();
  if (_clearEventsOnDestroy || SceneObjectPool::IsApplicationQuitting())
    SceneObjectPool::SceneObjectInstantiated().Clear();
  SceneObjectPool::UnbindSettings(this);
  alder::Destroy(sceneObject());
}

void CorvidPoolGlobal::OnDestroy() {
  ModuleSingletonActor<CorvidPoolGlobal>::OnDestroy();
  // Covers a component destroyed without OnTermination, for instance along with its scene; after a
  // normal termination it simply repeats the unbinding.
  SceneObjectPool::UnbindSettings(this);
}

}  // namespace CorvidFramework::Core

ALDER_TYPE(CorvidFramework::Core::CorvidPoolGlobal, alder::ActorBehaviour,
           "CorvidFramework.Core.CorvidPoolGlobal",
           traits(CorvidFramework::Core::UpdateRefreshAttribute,
                  CorvidFramework::Core::LateUpdateRefreshAttribute,
                  CorvidFramework::Core::FixedUpdateRefreshAttribute));
