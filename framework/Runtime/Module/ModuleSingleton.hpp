#pragma once
// Base of the plain-object modules: one instance per class T, registered by T's constructor.
//
//   class TimerManager : public ModuleSingleton<TimerManager>, public IModule { ... };
//   // created through ModuleCenter::CreateModule<TimerManager>(); its OnTermination calls
//   Destroy()
//
// Instance() logs "模块 {0} 未创建。" and gives null while none exists. Constructing a second
// object logs "模块 {0} 实例已创建。"; the newest object wins. Main thread only.
#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Core {

namespace detail {
void LogModuleNotCreated(const alder::TypeInfo& type);
void LogModuleInstanceExists(const alder::TypeInfo& type);
}  // namespace detail

template <class T>
class ModuleSingleton {
 public:
  static T* Instance() {
    if (!_instance) detail::LogModuleNotCreated(alder::TypeRegistry::Get<T>());
    return static_cast<T*>(_instance);
  }

  // Forgets the instance; a module calls it from its OnTermination.
  void Destroy() { _instance = nullptr; }

 protected:
  ModuleSingleton() {
    if (_instance) detail::LogModuleInstanceExists(alder::TypeRegistry::Get<T>());
    _instance = this;
  }
  // An object that goes away (its OnInit threw, or the registry was reset) must not stay behind
  // as the instance.
  ~ModuleSingleton() {
    if (_instance == this) _instance = nullptr;
  }
  ModuleSingleton(const ModuleSingleton&) = delete;
  ModuleSingleton& operator=(const ModuleSingleton&) = delete;

 private:
  // The base part: while this constructor runs the object is not a T yet.
  static inline ModuleSingleton* _instance = nullptr;
};

}  // namespace CorvidFramework::Core
