#include "engine/core/scene/actor_behaviour.hpp"

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/invoke_scheduler.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/world.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

ActorBehaviour::~ActorBehaviour() {
  // Normally unregistered by its destroy notification; this covers a component that was
  // freed without one (engine shut-down).
  if (_dispatchIndex != static_cast<std::size_t>(-1) || _pendingStart)
    Engine::Instance().world().Unregister(*this);
}

void ActorBehaviour::EngineAwake() {
  Engine::Instance().world().Register(*this);
  Awake();
}

void ActorBehaviour::EngineEnable() {
  // Started, or queued for it: nothing is left to do after OnEnable, so no handle is needed to
  // tell whether OnEnable destroyed this behaviour (neither flag is cleared but by its destroy).
  if (_started || _pendingStart) {
    OnEnable();
    return;
  }
  const Ref<ActorBehaviour> self = this;
  OnEnable();
  if (self && !_started && !_pendingStart && !IsBeingDestroyed())
    Engine::Instance().world().QueueStart(*this);
}

void ActorBehaviour::EngineDisable() { OnDisable(); }

void ActorBehaviour::EngineDestroy() {
  Engine::Instance().world().Unregister(*this);
  OnDestroy();
}

Coroutine ActorBehaviour::StartCoroutine(Routine routine) {
  // Its routines are stopped once its OnDestroy has run; one started later would outlive it.
  if (IsBeingDestroyed()) return {};
  if (!sceneObject() || !sceneObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the the game object '" +
                        (sceneObject() ? sceneObject()->name() : std::string()) + "' is inactive!",
                    this);
    return {};
  }
  return Engine::Instance().routines().Start(this, std::move(routine));
}

void ActorBehaviour::StopCoroutine(const Coroutine& coroutine) {
  Engine::Instance().routines().Stop(coroutine);
}

void ActorBehaviour::StopAllCoroutines() { Engine::Instance().routines().StopAll(this); }

void ActorBehaviour::Invoke(std::string_view methodName, float delay) {
  if (IsBeingDestroyed()) return;  // as StartCoroutine
  Engine::Instance().invokes().Schedule(*this, methodName, delay, 0);
}

void ActorBehaviour::InvokeRepeating(std::string_view methodName, float delay, float repeatRate) {
  if (IsBeingDestroyed()) return;
  Engine::Instance().invokes().Schedule(*this, methodName, delay, repeatRate);
}

void ActorBehaviour::CancelInvoke() { Engine::Instance().invokes().CancelAll(this); }

void ActorBehaviour::CancelInvoke(std::string_view methodName) {
  Engine::Instance().invokes().Cancel(*this, methodName);
}

bool ActorBehaviour::IsInvoking() const { return Engine::Instance().invokes().IsInvoking(*this); }

bool ActorBehaviour::IsInvoking(std::string_view methodName) const {
  return Engine::Instance().invokes().IsInvoking(*this, methodName);
}

}  // namespace alder

ALDER_TYPE(alder::ActorBehaviour, alder::Behaviour, "Alder.ActorBehaviour", abstract());
