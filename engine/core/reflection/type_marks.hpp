#pragma once
// What a registration says beyond its class's instance members (reflect.hpp clauses):
//
//   ALDER_TYPE(game::Spawner, void, "Game.Spawner",
//              methods(OnWave, Reset),
//              method_traits(OnWave, game::WaveHandlerAttribute),   // tags on a method
//              static_fields(s_spawned, s_limit),                   // static data members
//              value_type());                                       // a struct held by value
//
// A method trait is attached to every registered method of that name the class declares; it
// is the class's own, like a class trait. Static fields stay apart from Fields() and
// AllFields(): records, clones and JSON never see them. A value type is what the managed code
// had as a struct: numbers, bool and the math types are value types without being registered.
// Registration happens before main; lookups are safe from any thread afterwards.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace alder {

class FieldInfo;
class MethodInfo;
class TypeInfo;

// The base class of attribute tags that are looked up by their type at run time (a tag passed
// as a TypeInfo must be registered with this base, or a subclass of it, to be accepted).
struct Attribute {};

// Whether the registration of the method's own class lists `tag` for the method's name.
bool MethodHasTrait(const MethodInfo& method, std::type_index tag);
template <class Tag>
bool MethodHasTrait(const MethodInfo& method) {
  return MethodHasTrait(method, std::type_index(typeid(Tag)));
}

// The mark of a method that content may call by name: animation events name methods in clips,
// and a hot update can replace clips, so such names resolve only among marked methods.
//   ALDER_TYPE(game::Legs, alder::ActorBehaviour, "Game.Legs", methods(StepSnd),
//              method_traits(StepSnd, alder::ContentCallable));
struct ContentCallable {};
inline bool IsContentCallable(const MethodInfo& method) {
  return MethodHasTrait<ContentCallable>(method);
}

// The class's own static fields, in the order of its `static_fields(...)` clause; the instance
// argument of their accessors is ignored (nullptr will do).
std::vector<const FieldInfo*> StaticFieldsOf(const TypeInfo& type);

// Numbers, bool, the engine's math types and classes registered with `value_type()`.
bool IsValueType(const TypeInfo& type);

namespace detail {
bool AddMethodTrait(std::type_index type, std::string method, std::type_index tag);
bool AddStaticField(std::type_index type, std::unique_ptr<FieldInfo> field);
bool AddValueType(std::type_index type);
}  // namespace detail

}  // namespace alder
