#pragma once
// The registry and frame driver of the framework's modules.
//
//   ModuleCenter::Initialize(launcher);                  // once, from the host component
//   auto* timers = ModuleCenter::CreateModule<TimerManager>();
//   ... host's Update/LateUpdate/FixedUpdate call ModuleCenter::Update/LateUpdate/FixedUpdate
//
// Modules run in ascending priority. Priority 0 (the default) means "after every module
// registered so far": the highest registered priority plus one, the very first module getting
// -2147483647. A module joins the registry only after its OnInit has returned, so one created
// inside another's OnInit shares its creator's priority and runs before it.
//
// A tick calls only modules whose own class carries the matching marker (traits(...) of its
// ALDER_TYPE registration; see UpdateRefreshAttribute.hpp). Classes are matched exactly:
// a base class of a registered module's class never matches.
//
// Scene-component modules (classes deriving from alder::Component, normally through
// ModuleSingletonActor) get their own scene object named after the class; the engine owns it.
// Plain modules are owned by the module center. Failures are logged through LogCorvid, never
// thrown. Main thread only.
#include <any>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Module/FixedUpdateRefreshAttribute.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/LateUpdateRefreshAttribute.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"

namespace CorvidFramework::Core {

// A class the module center can look up (any class implementing IModule, IModule included).
template <class T>
concept ModuleType = std::derived_from<T, IModule>;
// A class the module center can create.
template <class T>
concept ModuleClass = ModuleType<T> && !std::is_abstract_v<T> && std::default_initializable<T>;

class ModuleCenter {
 public:
  ModuleCenter() = delete;

  // The registry entry of one module. The same object sits in every list that holds the module,
  // so ShouldBeRemoved set through one list is seen by all.
  class ModuleWrapper {
   public:
    // A plain module, owned by the wrapper.
    ModuleWrapper(std::unique_ptr<IModule> module, const alder::TypeInfo& type, int priority);
    // A scene-component module, owned by its scene object.
    ModuleWrapper(alder::Component& component, IModule& module, const alder::TypeInfo& type,
                  int priority);

    int Priority;
    bool ShouldBeRemoved = false;
    // The module; null once a scene-component module's object has been destroyed.
    IModule* Module() const noexcept { return _owned || _component ? _module : nullptr; }
    // The module's run-time class.
    const alder::TypeInfo& Type() const noexcept { return *_type; }

   private:
    std::unique_ptr<IModule> _owned;
    alder::Ref<alder::Component> _component;
    IModule* _module;
    const alder::TypeInfo* _type;
  };

  // Binds the host component (its scene object is kept across scene loads) and starts the
  // watchdog: one second of game time later, an error per tick when ModuleCenter::Update has
  // not been called yet.
  static void Initialize(alder::Ref<alder::ActorBehaviour> behaviour);

  template <ModuleClass T>
  static T* CreateModule(int priority = 0) {
    return CreateModule<T>(std::any{}, priority);
  }
  // Creates, initialises and registers a module of class T; an existing one is returned as it
  // is (logged). A negative priority is refused (logged) and treated as 0.
  template <ModuleClass T>
  static T* CreateModule(const std::any& createParam, int priority = 0);

  // The registered module of exactly class T; null (logged) when there is none.
  template <ModuleType T>
  static T* GetModule();

  template <class T>
  static bool Contains() {
    return Contains(alder::TypeRegistry::Get<T>());
  }
  static bool Contains(const alder::TypeInfo& moduleType);

  // Calls OnTermination of the module of exactly class T and unregisters it; false (nothing
  // logged) when there is none. Its tick entries are dropped by the next ticks.
  template <class T>
  static bool DestroyModule() {
    return DestroyModule(alder::TypeRegistry::Get<T>());
  }

  // Whether `module` is a registered module. The pointer may be one whose module has been
  // destroyed since: it is only compared with the registered modules, never read.
  template <ModuleType T>
  static bool IsRegistered(const T* module) noexcept {
    if (!module) return false;
    for (const auto& wrapper : Registered()) {
      // Checked: most modules in the list are not a T.
      if (dynamic_cast<const T*>(wrapper->Module()) == module) return true;
    }
    return false;
  }
  // How many modules have left the registry so far (destroyed, or dropped by a test reset):
  // a holder of a module pointer needs to ask IsRegistered again only when this has changed.
  static std::uint64_t UnregisteredCount() noexcept;

  // The highest registered priority, or the lowest int when nothing is registered.
  static int GetMaxPriority();
  // The bound host; null (logged) when none is bound or it has been destroyed.
  static alder::ActorBehaviour* GetBehaviour();
  // The same without the log: for code that only asks whether a host is bound (a launcher
  // checking that it is the one forwarding the ticks).
  static alder::ActorBehaviour* GetBehaviourIfBound() noexcept;

  static void Update();
  static void LateUpdate();
  static void FixedUpdate();

  // Test support: terminates every registered module in reverse priority order, forgets every
  // wrapper, stops the watchdog and unbinds the host, so the next test starts from nothing.
  static void ResetForTests();

 private:
  static bool DestroyModule(const alder::TypeInfo& type);
  static const std::vector<std::shared_ptr<ModuleWrapper>>& Registered() noexcept;
  // The first registered wrapper of exactly that class, or null.
  static const ModuleWrapper* FindWrapper(const alder::TypeInfo& type) noexcept;
  static int NextDefaultPriority() noexcept;
  static void LogAlreadyExists(const alder::TypeInfo& type);
  static void LogNotFound(const alder::TypeInfo& type);
  static void LogNegativePriority();
  static void LogCreating(const alder::TypeInfo& type);
  // Adds to the registry and to the tick lists of the class's markers.
  static void Register(std::shared_ptr<ModuleWrapper> wrapper);

  template <class T>
  static T* Downcast(IModule* module) noexcept {
    if constexpr (requires { static_cast<T*>(module); })
      return static_cast<T*>(module);
    else
      return dynamic_cast<T*>(module);  // IModule is a virtual base of T
  }
};

template <ModuleClass T>
T* ModuleCenter::CreateModule(const std::any& createParam, int priority) {
  const alder::TypeInfo& type = alder::TypeRegistry::Get<T>();
  if (priority < 0) {
    LogNegativePriority();
    priority = 0;
  }
  if (const ModuleWrapper* existing = FindWrapper(type)) {
    LogAlreadyExists(type);
    return Downcast<T>(existing->Module());
  }
  if (priority == 0) priority = NextDefaultPriority();
  LogCreating(type);

  std::shared_ptr<ModuleWrapper> wrapper;
  T* module = nullptr;
  if constexpr (std::is_base_of_v<alder::Component, T>) {
    // The component wakes inside AddComponent; that is where a scene module claims its instance.
    module = alder::SceneObject::Create(type.Name())->template AddComponent<T>();
    wrapper = std::make_shared<ModuleWrapper>(*module, *module, type, priority);
  } else {
    auto owned = std::make_unique<T>();
    module = owned.get();
    wrapper = std::make_shared<ModuleWrapper>(std::move(owned), type, priority);
  }
  // An exception here leaves the module unregistered (a plain one is freed with its wrapper).
  static_cast<IModule*>(module)->OnInit(createParam);
  Register(std::move(wrapper));
  return module;
}

template <ModuleType T>
T* ModuleCenter::GetModule() {
  const alder::TypeInfo& type = alder::TypeRegistry::Get<T>();
  const ModuleWrapper* wrapper = FindWrapper(type);
  if (!wrapper) {
    LogNotFound(type);
    return nullptr;
  }
  return Downcast<T>(wrapper->Module());
}

}  // namespace CorvidFramework::Core
