#pragma once
// How a class shows Util::Assembly its single instance, so that a late call by class name
// reaches it:
//
//   // CorvidDataManager.cpp, at global scope, beside the class's registration
//   ALDER_TYPE(CorvidFramework::CorvidDataManager, void, "CorvidFramework.CorvidDataManager",
//              methods(LoadLocalizedStrings, GetLocalizedStrings),
//              interfaces(CorvidFramework::Core::IModule));
//   CORVID_SINGLE_INSTANCE(CorvidFramework::CorvidDataManager);
//
//   // anywhere, without including the class
//   Util::Assembly::InvokeMethod("CorvidDataManager", "LoadLocalizedStrings", {});
//
// The macro names the class's static Instance(), which must give a pointer to the class:
// ModuleSingleton, ModuleSingletonActor, Singleton and SingletonActor all provide one. A
// registered Instance() method cannot do this job: the registry hands its result back as a
// std::any holding a T*, and code that knows the class only at run time cannot take the
// address back out of that. The accessor serves its own class only; one registered for a base
// class does not serve classes derived from it, just as ModuleSingleton<T> serves T alone.
//
// Like ALDER_TYPE it registers during static initialisation (once, however many sources
// include it) and needs its object file linked (WHOLE_ARCHIVE).
#include <typeindex>
#include <typeinfo>

namespace alder {
class TypeInfo;
}

namespace CorvidFramework::Util::detail {

using SingleInstanceAccessor = void* (*)();

// Always true, so the macro can keep it in a static initialiser.
bool RegisterSingleInstance(std::type_index type, SingleInstanceAccessor accessor);
// The accessor registered for exactly this class, or nullptr. Any thread.
SingleInstanceAccessor FindSingleInstance(const alder::TypeInfo& type);

template <class T>
struct SingleInstanceOf;

}  // namespace CorvidFramework::Util::detail

// The address handed out points at Class itself (what Class's TypeInfo expects as `self`).
#define CORVID_SINGLE_INSTANCE(Class)                                                     \
  template <>                                                                             \
  struct CorvidFramework::Util::detail::SingleInstanceOf<Class> {                         \
    static void* Address() {                                                              \
      Class* instance = Class::Instance();                                                \
      return static_cast<void*>(instance);                                                \
    }                                                                                     \
    static inline const bool registered =                                                 \
        ::CorvidFramework::Util::detail::RegisterSingleInstance(typeid(Class), &Address); \
  }
