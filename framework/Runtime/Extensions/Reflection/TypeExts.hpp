#pragma once
// Shortcuts over the engine's reflection registry (engine/core/reflection): assignability,
// concrete subtypes, late calls, members and their values by name, attributes and the
// resources of a type's code module.
//
// A type is `const alder::TypeInfo*` and an object a Util::ObjectPointer, as Util::Assembly
// takes them (see UtilAssembly.hpp for how the managed ideas map onto the registry: a property
// is a registered value-returning method without parameters, a code module the first part of
// a full name). Fields and methods are the registered ones; the registry knows nothing of
// visibility, so every registered member counts as public.
//
//   TypeExts::Is<Weapon>(alder::TypeRegistry::Find("Game.Sword"));
//   int ammo = TypeExts::GetProperty<int>(&player, "ammo");
//   TypeExts::InvokeMethod(&player, "Fire", {3, 0.5f});
//
// Nothing is logged; errors are the managed ones named below. A null receiver throws
// NullReferenceException.
#include <any>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/Extensions/BaseType/ManagedTypeNames.hpp"
#include "framework/Runtime/Extensions/Reflection/MemberAttributes.hpp"
#include "framework/Runtime/Utility/UtilAssemblyObject.hpp"

namespace CorvidFramework {

// The managed member filter bits.
enum BindingFlags : int {
  BindingFlagsDefault = 0,
  BindingFlagsIgnoreCase = 1,
  BindingFlagsDeclaredOnly = 2,
  BindingFlagsInstance = 4,
  BindingFlagsStatic = 8,
  BindingFlagsPublic = 16,
  BindingFlagsNonPublic = 32,
};

class TypeExts {
 public:
  TypeExts() = delete;

  using TypeList = std::vector<const alder::TypeInfo*>;

  // The members GetFields and GetProperties list: those the type declares itself, instance and
  // static, public and non-public (62).
  static constexpr int bindFlags = BindingFlagsDeclaredOnly | BindingFlagsInstance |
                                   BindingFlagsStatic | BindingFlagsPublic | BindingFlagsNonPublic;

  // Whether a value of `type` may be stored where `other` is expected (the same class, a
  // derived one, an implemented interface); false for a null `other`.
  static bool IsAssignableTo(const alder::TypeInfo* type, const alder::TypeInfo* other);
  static bool Is(const alder::TypeInfo* type, const alder::TypeInfo* other) {
    return IsAssignableTo(type, other);
  }
  template <class T>
  static bool Is(const alder::TypeInfo* type) {
    return IsAssignableTo(type, &alder::TypeRegistry::Get<T>());
  }

  // The simple name of the type's code module ("CorvidFramework" for
  // "CorvidFramework.Core.TimerManager").
  static std::string GetShortAssemblyName(const alder::TypeInfo* type);

  // Keeps the concrete (not abstract) classes strictly derived from the filter's type, or for
  // an interface, the concrete classes implementing it.
  struct ConcreteSubtypeFilter {
    const alder::TypeInfo* type;
    bool operator()(const alder::TypeInfo* candidate) const;
  };
  using ConcreteSubtypes =
      std::ranges::filter_view<std::ranges::ref_view<const TypeList>, ConcreteSubtypeFilter>;
  // A lazy view: the filter runs as it is iterated, over `types` (which must outlive the view)
  // or, for null, over every type of the type's code module. Like every standard filter view
  // it is iterated through a non-const object (it remembers where its first element is).
  static ConcreteSubtypes GetConcreteSubtypes(const alder::TypeInfo* type,
                                              const TypeList* types = nullptr);

  // Calls the method of obj's run-time class (or a base) named `methodName` whose parameter
  // types are exactly the run-time types of `args`. A null argument or a missing method
  // throws NullReferenceException; an exception from the method comes wrapped in a
  // TargetInvocationException (ReflectionErrors.hpp) that holds it as inner exception.
  static void InvokeMethod(Util::ObjectPointer obj, std::string_view methodName,
                           const std::vector<std::any>& args);
  // The same, with the method's result as a T (InvalidCastException when it is no T).
  template <class T>
  static T InvokeMethod(Util::ObjectPointer obj, std::string_view methodName,
                        const std::vector<std::any>& args) {
    return Unbox<T>(Invoke(obj, methodName, args));
  }

  // The registered fields and properties (getters) of obj's run-time class that bindFlags
  // selects: its own, not its bases'.
  static std::vector<const alder::FieldInfo*> GetFields(Util::ObjectPointer obj);
  static std::vector<const alder::MethodInfo*> GetProperties(Util::ObjectPointer obj);

  // The value of obj's instance property, or else field, named `name` (exact letter case
  // first, then any), bases included, as a T. A name that is neither throws ArgumentException
  // "'{name}' is not a member of type '{full type name}'"; a value that is no T throws
  // InvalidCastException.
  template <class T>
  static T GetProperty(Util::ObjectPointer obj, std::string_view name) {
    return Unbox<T>(ReadMember(obj, name));
  }
  template <class T>
  static T GetField(Util::ObjectPointer obj, std::string_view name) {
    return Unbox<T>(ReadMember(obj, name));
  }

  // The text of the DescriptionAttribute the class or member carries itself (one on a base
  // class does not count); "" without one. A null member throws ArgumentNullException for
  // "this". `args` is not used.
  static std::string GetDescription(const alder::TypeInfo* member);
  static std::string GetDescription(const alder::FieldInfo* member);
  static std::string GetDescription(const alder::MethodInfo* member);
  template <class Member>
  static std::string GetDescription(const Member* member,
                                    [[maybe_unused]] const std::vector<std::any>& args) {
    return GetDescription(member);
  }

  // The first attribute of type T on the holder, those of base classes (and, for a method, of
  // a base class's method of the same name) included; a class's traits count as attributes
  // too. nullptr when there is none; a null holder throws ArgumentNullException for "element".
  template <class T>
  static const T* GetAttribute(const alder::TypeInfo* holder) {
    if (!holder) throw alder::ArgumentNullException("element");
    for (const alder::TypeInfo* type = holder; type; type = type->BaseType()) {
      if (const T* found = FirstOf<T>(type->Id(), {})) return found;
      if constexpr (std::is_default_constructible_v<T>) {
        if (type->HasTrait<T>()) return &TraitInstance<T>();
      }
    }
    return nullptr;
  }
  template <class T>
  static const T* GetAttribute(const alder::FieldInfo* holder) {
    if (!holder) throw alder::ArgumentNullException("element");
    return FirstOf<T>(holder->DeclaringType().Id(), holder->Name());
  }
  template <class T>
  static const T* GetAttribute(const alder::MethodInfo* holder) {
    if (!holder) throw alder::ArgumentNullException("element");
    for (const alder::TypeInfo* type = &holder->DeclaringType(); type; type = type->BaseType()) {
      if (const T* found = FirstOf<T>(type->Id(), holder->Name())) return found;
    }
    return nullptr;
  }

  // The string `resName` of the string table `resourceHolder` in the type's code module
  // (ModuleResources.hpp); nothing when the table lacks it. A missing table throws
  // MissingManifestResourceException.
  static std::optional<std::string> GetStringRes(const alder::TypeInfo* type,
                                                 std::string_view resName,
                                                 std::string_view resourceHolder);
  // The embedded resource of the type's code module named the type's namespace, ".", and
  // `resName` with every "/" made "."; decoded in the character set `charset` (a byte-order
  // mark wins); "" when there is no such resource. An unknown character set throws
  // ArgumentException.
  static std::string GetManifestString(const alder::TypeInfo* type, std::string_view charset,
                                       std::string_view resName);

 private:
  static std::any Invoke(const Util::ObjectPointer& obj, std::string_view methodName,
                         const std::vector<std::any>& args);
  static std::any ReadMember(const Util::ObjectPointer& obj, std::string_view name);

  template <class T>
  static T Unbox(const std::any& value) {
    if constexpr (std::is_same_v<T, std::any>) {
      return value;
    } else {
      if (!value.has_value()) throw alder::NullReferenceException();
      if (const T* held = std::any_cast<T>(&value)) return *held;
      detail::ThrowInvalidCast(value.type(), typeid(T),
                               std::is_arithmetic_v<T> || std::is_enum_v<T>);
    }
  }

  template <class T>
  static const T* FirstOf(std::type_index type, std::string_view member) {
    for (const std::any* attribute : MemberAttributes::Declared(type, member)) {
      if (const T* found = std::any_cast<T>(attribute)) return found;
    }
    return nullptr;
  }

  template <class T>
  static const T& TraitInstance() {
    static const T instance{};
    return instance;
  }
};

}  // namespace CorvidFramework
