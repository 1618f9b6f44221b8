#pragma once
// What the engine knows about one C++ type: its names, its place in the class hierarchy, its
// registered fields, methods and traits, and how to create, clone and address its instances.
// Obtained from TypeRegistry; one TypeInfo per type, living for the whole run, so pointers and
// references to it may be kept and compared.
#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace alder {

class Object;
class TypeInfo;
class FieldInfo;
class MethodInfo;
struct JsonWriteContext;
struct JsonReadContext;

namespace detail {
// What the compiler can tell about a type without its registration (see type_ops.hpp).
struct TypeOps {
  bool isObject;
  bool isAbstract;
  std::unique_ptr<Object> (*createObject)();             // null unless a creatable Object
  std::shared_ptr<void> (*createInstance)();             // null unless default-constructible
  std::any (*createAny)();                               // std::shared_ptr<T> inside
  std::unique_ptr<Object> (*copyObject)(const Object&);  // null unless a copyable Object
  void* (*fromObject)(Object*);                          // null unless T derives from Object
};

// A registered base class and the pointer adjustment from the derived class to it.
struct BaseLink {
  const TypeInfo* type = nullptr;
  void* (*upcast)(void*) = nullptr;
};

class TypeInfoAccess;
}  // namespace detail

// Rewrites one object reference: returns the object the reference should now name (the same
// one to keep it, nullptr to clear it).
using ReferenceMap = std::function<Object*(Object*)>;

class TypeInfo {
 public:
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;
  ~TypeInfo();

  // "TimerManager".
  const std::string& Name() const noexcept { return _name; }
  // "CorvidFramework.Core.TimerManager"; Name() when the registration gave none.
  const std::string& FullName() const noexcept { return _fullName; }
  // "CorvidFramework.Core"; empty when the full name has no dot.
  const std::string& Namespace() const noexcept { return _namespace; }
  std::type_index Id() const noexcept { return _id; }
  // False for the stand-in TypeRegistry hands out for a type nobody registered.
  bool IsRegistered() const noexcept { return _registered; }

  // The base named in the registration, or nullptr for a root (or an unregistered type).
  const TypeInfo* BaseType() const noexcept { return _base.type; }
  // Further registered bases (the `interfaces(...)` clause), in declaration order.
  std::vector<const TypeInfo*> Interfaces() const;

  // Abstract in the C++ sense, or declared abstract in the registration.
  bool IsAbstract() const noexcept;
  // Strict: a type is not its own subclass. Follows the base and every registered interface.
  bool IsSubclassOf(const TypeInfo& other) const;
  // True when a `other` may stand where this type is expected: the same type or a subclass.
  bool IsAssignableFrom(const TypeInfo& other) const;
  bool IsObject() const noexcept;
  // Assignable to the component root (the component root itself counts).
  bool IsComponent() const;

  // Own fields, in declaration order.
  std::span<const FieldInfo* const> Fields() const noexcept { return _fieldViews; }
  // Base-most class first, then each derived class's own fields.
  std::vector<const FieldInfo*> AllFields() const;
  // Looks in this type, then its bases.
  const FieldInfo* GetField(std::string_view name) const;

  // Own methods, in declaration order.
  std::span<const MethodInfo* const> Methods() const noexcept { return _methodViews; }
  // The first method of that name, most-derived class first.
  const MethodInfo* GetMethod(std::string_view name) const;
  // The first method of that name taking `parameterCount` parameters.
  const MethodInfo* GetMethod(std::string_view name, std::size_t parameterCount) const;
  // Every overload of that name, most-derived class first.
  std::vector<const MethodInfo*> GetMethods(std::string_view name) const;

  // Whether CreateInstance (and, for an Object, CreateObject) can make one.
  bool CanCreate() const noexcept;
  // A default-constructed instance; throws when the type is not a creatable Object.
  std::unique_ptr<Object> CreateObject() const;
  // A default-constructed instance of any creatable type, owned by the pointer.
  std::shared_ptr<void> CreateInstance() const;
  // The same held as std::shared_ptr<T>.
  std::any CreateAny() const;
  // A new object copied from `source`, which must be exactly of this type: copy-constructed
  // when the class allows it, otherwise created and every registered field copied across.
  std::unique_ptr<Object> CloneObject(const Object& source) const;

  // `self` (pointing at this type) adjusted to point at its `base` part; nullptr when `base`
  // is not this type or one of its registered bases or interfaces.
  void* Upcast(void* self, const TypeInfo& base) const;
  const void* Upcast(const void* self, const TypeInfo& base) const;
  // The pointer to this type inside `object`. Unchecked static_cast when this type derives from
  // Object; for a registered interface, found through the object's run-time class (nullptr when
  // it does not implement it).
  void* FromObject(Object* object) const;
  const void* FromObject(const Object* object) const;

  // Traits are tags listed in the class's own registration (`traits(...)` clause); a trait of
  // a base class does not count for the derived class.
  template <class Tag>
  bool HasTrait() const noexcept {
    return HasTrait(std::type_index(typeid(Tag)));
  }
  bool HasTrait(std::type_index tag) const noexcept;

  // Every registered field's references (see FieldInfo::RemapReferences); Instantiate runs it
  // over each cloned component so references into the copied hierarchy follow the copy.
  void RemapReferences(void* self, const ReferenceMap& map) const;

  // Every registered field (base first) through its JSON codec, as a JSON object.
  nlohmann::json ToJson(const void* self, const JsonWriteContext& context) const;
  // Reads the fields present in `json`; fields missing from it keep their values.
  void FromJson(void* self, const nlohmann::json& json, const JsonReadContext& context) const;

 private:
  friend class detail::TypeInfoAccess;
  explicit TypeInfo(std::type_index id);

  std::type_index _id;
  std::string _name;
  std::string _fullName;
  std::string _namespace;
  bool _registered = false;
  bool _declaredAbstract = false;
  bool _seenAsObject = false;  // the run-time class of some Object, registered or not
  const detail::TypeOps* _ops = nullptr;
  detail::BaseLink _base;
  std::vector<detail::BaseLink> _interfaces;
  std::vector<std::unique_ptr<FieldInfo>> _fields;
  std::vector<const FieldInfo*> _fieldViews;
  std::vector<std::unique_ptr<MethodInfo>> _methods;
  std::vector<const MethodInfo*> _methodViews;
  std::vector<std::type_index> _traits;
};

}  // namespace alder
