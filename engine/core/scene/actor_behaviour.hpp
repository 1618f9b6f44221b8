#pragma once
// The scripted component: game and framework code derive from it and override the callbacks
// the engine calls at fixed points of an object's life and of every frame.
#include <string>
#include <string_view>

#include "engine/core/routine/routine.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

class Collider2D;
class Collision2D;

class ActorBehaviour : public Behaviour {
 public:
  ~ActorBehaviour() override;

  // Starts a routine on this behaviour; its first step runs before this call returns. The
  // routine stops when it ends, when it is stopped, or when this object is deactivated or
  // destroyed. Starting on an inactive object is refused with an error.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& coroutine);
  void StopAllCoroutines();

  // Calls the registered method of this name after `delay` seconds of game time (and then
  // every `repeatRate` seconds). Nothing is scheduled on a behaviour being destroyed.
  void Invoke(std::string_view methodName, float delay);
  void InvokeRepeating(std::string_view methodName, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view methodName);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view methodName) const;

  // Whether Start has run.
  bool HasStarted() const noexcept { return _started; }

 protected:
  ActorBehaviour() { _scripted = true; }
  ActorBehaviour(const ActorBehaviour& other) : Behaviour(other) { _scripted = true; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
  virtual void OnCollisionStay2D(Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(Collision2D& /*collision*/) {}

 private:
  friend class Engine;
  friend class World;
  friend class RoutineScheduler;
  friend class InvokeScheduler;
  friend class PhysicsCallbacks;
  void EngineAwake() final;
  void EngineEnable() final;
  void EngineDisable() final;
  void EngineDestroy() final;

  bool _started = false;
  bool _pendingStart = false;
  std::size_t _startSlot = 0;  // its place in the world's start list while _pendingStart
  std::size_t _dispatchIndex = static_cast<std::size_t>(-1);
  int _pendingInvokes = 0;
};

}  // namespace alder
