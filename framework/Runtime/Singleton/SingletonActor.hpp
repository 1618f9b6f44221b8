#pragma once
// A scene component with one instance, found in the loaded scenes or made on first use.
//
//   class GameController : public SingletonActor<GameController> { void Init() override; ... };
//   GameController::Instance()->Respawn();
//
// Instance() returns the stored component while it lives; otherwise it takes the first active
// component of class T in the loaded scenes, or makes a scene object named after the class that
// carries one. On wake a component becomes the instance (a duplicate destroys its own scene
// object instead), is kept across scene loads when it sits at the root of its scene, and runs
// Init(). When the instance is destroyed, OnQuitGame() runs on it and the instance is cleared;
// destroying any other component of the class changes nothing. A subclass overriding Awake or
// OnDestroy must call these first. Scene work is main-thread work; the lock only keeps two
// callers from making two objects.
#include <mutex>

#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"

namespace CorvidFramework::Core {

template <class T>
class SingletonActor : public alder::ActorBehaviour {
 public:
  static T* Instance() {
    if (m_instace) return m_instace.get();
    // Recursive: Init() of a newly made instance may read Instance() again.
    std::lock_guard lock(lockObj);
    if (m_instace) return m_instace.get();
    T* found = alder::FindObjectOfType<T>();
    if (!found)
      found = alder::SceneObject::Create(alder::TypeRegistry::Get<T>().Name())
                  ->template AddComponent<T>();
    m_instace = alder::Ref<T>(found);
    return m_instace.get();
  }

  // Runs when the component becomes the instance.
  virtual void Init() {}
  // Never called by the base; for the application's own start signal.
  virtual void OnEnterGame() {}
  // Runs when the instance is destroyed.
  virtual void OnQuitGame() {}

 protected:
  SingletonActor() = default;

  void Awake() override {
    if (m_instace) {
      alder::Destroy(sceneObject());
      return;
    }
    m_instace = alder::Ref<T>(static_cast<T*>(this));
    if (!transform()->parent()) alder::DontDestroyOnLoad(sceneObject());
    Init();
  }

  void OnDestroy() override {
    // Only the instance hands over: a duplicate that removed itself at wake must leave the live
    // instance in place.
    if (!m_instace.RefersTo(this)) return;
    OnQuitGame();
    m_instace.reset();
  }

 private:
  static inline alder::Ref<T> m_instace;
  static inline std::recursive_mutex lockObj;
};

}  // namespace CorvidFramework::Core
