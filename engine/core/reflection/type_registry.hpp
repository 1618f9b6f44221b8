#pragma once
// The one registry of types behind every by-name feature: scene files, Instantiate,
// SendMessage and Invoke, animation events, late calls by class name, JSON mappers and type
// tests. Classes enter it through ALDER_TYPE (reflect.hpp) at static initialisation.
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/reflection/type_ops.hpp"

namespace alder {

class TypeRegistry {
 public:
  // The registered type, or (not registered) a stand-in named after the demangled C++ name
  // that still knows how to create, copy and address T. Never fails; cv and references are
  // ignored.
  template <class T>
  static const TypeInfo& Get();

  // The run-time class of `object`.
  static const TypeInfo& Of(const Object& object);
  // The class whose type id is `id`, registered or not: for a class known only at run time (the
  // typeid of a polymorphic object). Never fails; an unregistered class gets the same stand-in
  // as from Get<T>, which can create and copy only once Get<T> has run for it.
  static const TypeInfo& GetById(std::type_index id);

  // By full name, else by simple name; nullptr when no registered type has it. When several
  // types share a simple name, the first registered wins (FindAll lists them all).
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> FindAll(std::string_view name);
  static const TypeInfo* FindByFullName(std::string_view fullName);
  static const TypeInfo* FindById(std::type_index id);

  // Registered types, in registration order.
  static std::vector<const TypeInfo*> All();
  // Registered types that are strict subclasses of `base` (through bases or interfaces).
  static std::vector<const TypeInfo*> SubclassesOf(const TypeInfo& base);

  // The type IsComponent() tests against. Until one is set, the first registered Object type
  // whose simple name is "Component" serves.
  static void SetComponentRoot(std::type_index id);
  static const TypeInfo* ComponentRoot();
};

namespace detail {
// The single TypeInfo of `id`, made on first request; `ops` fills in what the compiler knows
// when the TypeInfo has none yet.
TypeInfo& TypeSlot(std::type_index id, const TypeOps* ops);
}  // namespace detail

template <class T>
const TypeInfo& TypeRegistry::Get() {
  using U = std::remove_cvref_t<T>;
  static_assert(!std::is_void_v<U>, "void has no TypeInfo");
  static const TypeInfo& info = detail::TypeSlot(typeid(U), &detail::kTypeOps<U>);
  return info;
}

}  // namespace alder
