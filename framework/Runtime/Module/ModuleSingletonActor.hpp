#pragma once
// Base of the modules that are scene components (messages, audio, UI, SDK, pool settings).
//
//   class MessageManager : public ModuleSingletonActor<MessageManager>, public IModule { ... };
//
// On wake, a component of class T while another is the instance destroys its own scene object
// and does nothing else; otherwise it becomes the instance and its object is kept across scene
// loads. On destroy the instance is cleared, but only by the component that is the instance.
// A subclass overriding Awake or OnDestroy must call these first. Main thread only.
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

template <class T>
class ModuleSingletonActor : public alder::ActorBehaviour {
 public:
  // Logs "模块 {0} 未创建。" while no component has claimed the instance. A claimed instance whose
  // object has been destroyed but not yet notified gives null without a log.
  static T* Instance() {
    if (!_instance.IsAssigned()) detail::LogModuleNotCreated(alder::TypeRegistry::Get<T>());
    return _instance.get();
  }

 protected:
  ModuleSingletonActor() = default;

  void Awake() override {
    if (_instance.IsAssigned()) {
      alder::Destroy(sceneObject());
      return;
    }
    _instance = alder::Ref<T>(static_cast<T*>(this));
    alder::DontDestroyOnLoad(sceneObject());
  }

  void OnDestroy() override {
    // A duplicate that removed itself at wake must not take the live module's instance along.
    if (_instance.RefersTo(this)) _instance.reset();
  }

 private:
  static inline alder::Ref<T> _instance;
};

}  // namespace CorvidFramework::Core
