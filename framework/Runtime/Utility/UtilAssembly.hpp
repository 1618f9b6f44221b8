#pragma once
// Util::Assembly: the framework's door to the loaded code, over the engine's type registry.
// Its one use on the main road is the late call by class name, which needs no compile-time
// reference to the class called:
//
//   Util::Assembly::InvokeMethod("CorvidDataManager", "LoadLocalizedStrings", {});
//   std::any table = Util::Assembly::InvokeMethod("CorvidDataManager", "GetLocalizedStrings", {});
//
// The class must be registered (ALDER_TYPE, with the methods called listed) and expose its
// single instance with CORVID_SINGLE_INSTANCE (UtilAssemblyInstance.hpp).
//
// How the managed ideas map onto the registry:
// - A type is `const alder::TypeInfo*` (nullptr: none); an object is an ObjectPointer
//   (UtilAssemblyObject.hpp); a loaded code module is a CodeModule (UtilAssemblyModule.hpp).
// - A property is what the conventions make of one: a registered method of that name without
//   parameters that returns a value (static for a static property), and for writing, a
//   registered `set_<Name>` taking one argument. So every registered value-returning method
//   without parameters lists as a property.
// - Attributes are the traits of a registration (`traits(...)`): tags without data, matched by
//   their exact class. GetAttributes hands back one default-made tag per class carrying it.
// - Method attributes are the tags of a registration's `method_traits(...)` clause, static
//   fields those of its `static_fields(...)` clause, and a value type is what alder::IsValueType
//   says (numbers, bool, the math types, classes registered with `value_type()`); see
//   engine/core/reflection/type_marks.hpp. A tag given as a type must be registered as a
//   subclass of alder::Attribute.
// - Instances are made with the class's default constructor; a creation with arguments throws
//   MissingMethodException. A made instance is a std::any holding std::shared_ptr<Class>, as
//   TypeInfo::CreateAny gives it.
// - An interface is a registered abstract class with no base class and no registered fields.
// - Methods of one name are told apart by the number of arguments given, the most-derived
//   class first; a name without a method of that count calls the first of the name, which then
//   refuses the arguments ("Parameter count mismatch.").
//
// Misuse throws alder exceptions with the system's texts; nothing is logged here. The module
// list is process-wide and meant for the main thread (no lock); everything else keeps no state.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/Utility/UtilAssemblyModule.hpp"
#include "framework/Runtime/Utility/UtilAssemblyObject.hpp"

namespace CorvidFramework::Util {

// Creating an instance with constructor arguments: the registry knows default constructors only.
class MissingMethodException : public alder::SystemException {
 public:
  explicit MissingMethodException(std::string message)
      : alder::SystemException(std::move(message)) {}
  const char* TypeName() const noexcept override { return "MissingMethodException"; }
  const char* FullTypeName() const noexcept override { return "System.MissingMethodException"; }
};

class Assembly {
 public:
  Assembly() = delete;

  using Module = std::shared_ptr<const CodeModule>;
  using TypeList = std::vector<const alder::TypeInfo*>;
  using MethodList = std::vector<const alder::MethodInfo*>;
  using MemberHandler = std::function<void(const std::string& name, const std::any& value)>;

  // ---- Late calls ----

  // The first class of the module list whose simple name is `className`, its single instance,
  // and the class's method `methodName` called on it. A class that was never made gives a null
  // instance (its Instance() logs why); an instance method then fails for want of a target.
  static std::any InvokeMethod(std::string_view className, std::string_view methodName,
                               const std::vector<std::any>& parameters = {});
  // The method is looked up on the base class of the object's class, not on the class itself.
  static std::any InvokeMethod(ObjectPointer obj, std::string_view methodName,
                               const std::vector<std::any>& parameters = {});
  static std::any InvokeMethod(const alder::TypeInfo* type, ObjectPointer obj,
                               std::string_view methodName,
                               const std::vector<std::any>& parameters = {});

  // ---- Modules, types, creation ----

  // Replaces the module list wholesale; later lookups see only these.
  static void SetDomainAssemblies(CodeModuleList assemblies);
  // The module list: CodeModule::Loaded() until SetDomainAssemblies replaces it.
  static const CodeModuleList& GetDomainAssemblies();
  // The first module of the list with exactly that simple name; null for none.
  static Module GetAssembly(std::string_view assemblyName);
  // The first type with that full name, modules searched in list order; nullptr for none.
  static const alder::TypeInfo* GetType(std::string_view typeName);

  static std::any GetTypeInstance(const alder::TypeInfo* type, const std::vector<std::any>& args);
  // Empty std::any when no module of the list knows the full name.
  static std::any GetTypeInstance(std::string_view typeName);
  static std::any GetTypeInstance(std::string_view typeName, const std::vector<std::any>& args);
  static std::any GetTypeInstance(std::string_view typeName, const CodeModuleList& assemblies);
  static std::any GetTypeInstance(std::string_view typeName, const std::vector<std::any>& args,
                                  const CodeModuleList& assemblies);
  // Null when the name is unknown or the class made is not a T.
  template <class T>
  static std::shared_ptr<T> GetTypeInstance(std::string_view typeName) {
    return As<T>(FindInModules(typeName, GetDomainAssemblies()));
  }

  // ---- Concrete derived types ----
  // A concrete derived type of `type` is a non-abstract class that `type` is assignable from
  // (`type` itself when it is concrete). A null module means the module of `type`.

  static TypeList GetDerivedTypes(const alder::TypeInfo* type, const Module& assembly);
  static TypeList GetDerivedTypes(const alder::TypeInfo* type, const CodeModuleList& assemblies);
  template <class T>
  static TypeList GetDerivedTypes(const Module& assembly) {
    return GetDerivedTypes(&alder::TypeRegistry::Get<T>(), assembly);
  }
  template <class T>
  static TypeList GetDerivedTypes(const CodeModuleList& assemblies) {
    return GetDerivedTypes(&alder::TypeRegistry::Get<T>(), assemblies);
  }

  static const alder::TypeInfo* GetDerivedType(const alder::TypeInfo* type, const Module& assembly);
  template <class T>
  static const alder::TypeInfo* GetDerivedType(const Module& assembly) {
    return GetDerivedType(&alder::TypeRegistry::Get<T>(), assembly);
  }

  // Throws NullReferenceException when there is none.
  static std::string GetDerivedTypeName(const alder::TypeInfo* type, const Module& assembly);
  template <class T>
  static std::string GetDerivedTypeName(const Module& assembly) {
    return GetDerivedTypeName(&alder::TypeRegistry::Get<T>(), assembly);
  }

  static std::vector<std::string> GetDerivedTypeNames(const alder::TypeInfo* type,
                                                      const Module& assembly);
  static std::vector<std::string> GetDerivedTypeNames(const alder::TypeInfo* type,
                                                      const CodeModuleList& assemblies);
  template <class T>
  static std::vector<std::string> GetDerivedTypeNames(const Module& assembly) {
    return GetDerivedTypeNames(&alder::TypeRegistry::Get<T>(), assembly);
  }
  template <class T>
  static std::vector<std::string> GetDerivedTypeNames(const CodeModuleList& assemblies) {
    return GetDerivedTypeNames(&alder::TypeRegistry::Get<T>(), assemblies);
  }
  // Over the whole module list.
  template <class T>
  static std::vector<std::string> GetDerivedTypeNames() {
    return GetDerivedTypeNames(&alder::TypeRegistry::Get<T>(), GetDomainAssemblies());
  }

  // One new instance of every concrete derived type, module order.
  static std::vector<std::any> GetDerivedTypeInstances(const alder::TypeInfo* type,
                                                       const Module& assembly);
  template <class T>
  static std::vector<std::shared_ptr<T>> GetDerivedTypeInstances(const Module& assembly) {
    return CreateAll<T>(GetDerivedTypes(&alder::TypeRegistry::Get<T>(), assembly));
  }

  // ---- Attribute (trait) scans; T is the tag class ----

  template <class T>
  static std::vector<T> GetAttributes(const alder::TypeInfo* type, bool inherit = false) {
    if (!type) throw alder::NullReferenceException();
    return std::vector<T>(TraitCount(*type, typeid(T), inherit));
  }
  template <class T, class K>
  static std::vector<T> GetAttributes(bool inherit = false) {
    return GetAttributes<T>(&alder::TypeRegistry::Get<K>(), inherit);
  }
  template <class T>
  static std::vector<T> GetAttributesInAssembly(const Module& assembly, bool inherit = false) {
    std::size_t count = 0;
    for (const alder::TypeInfo* type : TypesOf(assembly))
      count += TraitCount(*type, typeid(T), inherit);
    return std::vector<T>(count);
  }
  template <class T>
  static TypeList GetTypesByAttribute(const Module& assembly, bool inherit = false) {
    return CarryingTrait(TypesOf(assembly), typeid(T), inherit);
  }
  // No fallback to the type's module here: a null module throws NullReferenceException.
  template <class T>
  static TypeList GetDerivedTypesByAttribute(const alder::TypeInfo* type, bool inherit,
                                             const Module& assembly) {
    return DerivedCarryingTrait(type, typeid(T), inherit, assembly);
  }
  template <class T>
  static TypeList GetDerivedTypesByAttribute(const alder::TypeInfo* type, const Module& assembly) {
    return DerivedCarryingTrait(type, typeid(T), false, assembly);
  }
  template <class T, class K>
  static TypeList GetDerivedTypesByAttribute(bool inherit, const Module& assembly) {
    return DerivedCarryingTrait(&alder::TypeRegistry::Get<K>(), typeid(T), inherit, assembly);
  }
  template <class T, class K>
  static TypeList GetDerivedTypesByAttribute(const Module& assembly) {
    return DerivedCarryingTrait(&alder::TypeRegistry::Get<K>(), typeid(T), false, assembly);
  }
  // Empty std::any (null) when no concrete derived type carries the tag.
  template <class T>
  static std::any GetInstanceByAttribute(const alder::TypeInfo* type, const Module& assembly,
                                         bool inherit = false) {
    const TypeList found = DerivedCarryingTrait(type, typeid(T), inherit, assembly);
    return found.empty() ? std::any() : Create(*found.front());
  }
  template <class T, class K>
  static std::shared_ptr<K> GetInstanceByAttribute(const Module& assembly, bool inherit = false) {
    const TypeList found =
        DerivedCarryingTrait(&alder::TypeRegistry::Get<K>(), typeid(T), inherit, assembly);
    return found.empty() ? nullptr : As<K>(found.front());
  }
  template <class T>
  static std::vector<std::any> GetInstancesByAttribute(const alder::TypeInfo* type, bool inherit,
                                                       const Module& assembly) {
    return CreateAll(DerivedCarryingTrait(type, typeid(T), inherit, assembly));
  }
  template <class T>
  static std::vector<std::any> GetInstancesByAttribute(const alder::TypeInfo* type,
                                                       const Module& assembly) {
    return GetInstancesByAttribute<T>(type, false, assembly);
  }
  template <class T, class K>
  static std::vector<std::shared_ptr<K>> GetInstancesByAttribute(bool inherit,
                                                                 const Module& assembly) {
    return CreateAll<K>(
        DerivedCarryingTrait(&alder::TypeRegistry::Get<K>(), typeid(T), inherit, assembly));
  }
  template <class T, class K>
  static std::vector<std::shared_ptr<K>> GetInstancesByAttribute(const Module& assembly) {
    return GetInstancesByAttribute<T, K>(false, assembly);
  }

  // The methods of `type` that carry the tag: its own and the instance methods of its base
  // classes, most-derived class first, a method overridden below (same name and parameters)
  // listed once, as the override. With `inherit` an override also carries the tags of the
  // methods it overrides.
  static MethodList GetTypeMethodsByAttribute(const alder::TypeInfo* type,
                                              const alder::TypeInfo* attributeType, bool inherit);
  template <class T>
  static MethodList GetTypeMethodsByAttribute(const alder::TypeInfo* type, bool inherit = false) {
    if (!type) throw alder::ArgumentNullException("type", "Type is invalid !");
    return MethodsCarrying(*type, typeid(T), inherit);
  }
  // The methods of T carrying the tag K.
  template <class T, class K>
  static MethodList GetTypeMethodsByAttribute(bool inherit = false) {
    return MethodsCarrying(alder::TypeRegistry::Get<T>(), typeid(K), inherit);
  }
  // Over every type of the module, module order.
  template <class T>
  static MethodList GetAssemblyMethodsByAttribute(const Module& assembly, bool inherit = false) {
    if (!assembly) throw alder::ArgumentNullException("assembly", "assembly is invalid !");
    MethodList carrying;
    for (const alder::TypeInfo* type : assembly->GetTypes()) {
      const MethodList found = MethodsCarrying(*type, typeid(T), inherit);
      carrying.insert(carrying.end(), found.begin(), found.end());
    }
    return carrying;
  }

  // ---- Fields and properties by name ----

  // The handler sees every registered field of `type` (base classes' first) with its value on obj.
  static void TraverseInstanceAllFileds(const alder::TypeInfo* type, ObjectPointer obj,
                                        const MemberHandler& handler);
  template <class T>
  static void TraverseInstanceAllFileds(ObjectPointer obj, const MemberHandler& handler) {
    TraverseInstanceAllFileds(&alder::TypeRegistry::Get<T>(), obj, handler);
  }
  // The handler sees the class's own static fields (static_fields(...)), read without an object.
  static void TraverseTypeFileds(const alder::TypeInfo* type, const MemberHandler& handler);
  template <class T>
  static void TraverseTypeFileds(const MemberHandler& handler) {
    TraverseTypeFileds(&alder::TypeRegistry::Get<T>(), handler);
  }
  // Static properties are read without the object.
  static void TraverseInstanceAllProperties(const alder::TypeInfo* type, ObjectPointer obj,
                                            const MemberHandler& handler);

  static std::any GetFieldValue(ObjectPointer obj, std::string_view fieldName);
  static void SetFieldValue(ObjectPointer obj, std::string_view fieldName, const std::any& value);
  // The registry has no static fields, so an absent obj fails for want of a target.
  static void SetFieldValue(const alder::TypeInfo* type, ObjectPointer obj,
                            std::string_view fieldName, const std::any& value);

  static std::any GetPropertyValue(ObjectPointer obj, std::string_view propertyName);
  static void SetPropertyValue(ObjectPointer obj, std::string_view propertyName,
                               const std::any& newValue);
  static void SetPropertyValue(const alder::TypeInfo* type, ObjectPointer obj,
                               std::string_view propertyName, const std::any& value);
  static std::any GetNonInstancePropertyValue(const alder::TypeInfo* type,
                                              std::string_view propertyName);
  // The property's getter.
  static const alder::MethodInfo* GetProperty(const alder::TypeInfo* type,
                                              std::string_view propertyName);

  static std::vector<std::string> GetTypeAllString(const alder::TypeInfo* type);
  static std::vector<const alder::FieldInfo*> GetTypeAllFields(const alder::TypeInfo* type);
  template <class T>
  static std::vector<std::string> GetTypeAllFields() {
    return GetTypeAllString(&alder::TypeRegistry::Get<T>());
  }
  static std::vector<std::string> GetTypeAllProperties(const alder::TypeInfo* type);
  template <class T>
  static std::vector<std::string> GetTypeAllProperties() {
    return GetTypeAllProperties(&alder::TypeRegistry::Get<T>());
  }
  // A name that occurs twice (a field hiding a base class's field) throws the dictionary's
  // duplicate-key ArgumentException.
  static std::map<std::string, std::type_index> GetTypeFieldsNameAndTypeMapping(
      const alder::TypeInfo* type);
  static std::map<std::string, std::type_index> GetTypePropertyNameAndTypeMapping(
      const alder::TypeInfo* type);

  // The registered name of the data member `memberExperssion` points to (the captured member
  // access is a pointer to member): GetPropertyName(&Stats::hp) is "hp". Found on a
  // value-initialised T, so T must be default-constructible; a member not registered throws
  // ArgumentException.
  template <class T, class V>
  requires std::is_default_constructible_v<T>
  static std::string GetPropertyName(V T::*memberExperssion) {
    const T probe{};
    return RegisteredFieldAt(alder::TypeRegistry::Get<T>(), &probe, &(probe.*memberExperssion));
  }

  // Copies every registered field of T whose name a registered field of K shares, from source
  // to target; a field that cannot be read or written (different value types) is skipped.
  template <class T, class K>
  static K& AssignSameFieldValue(const T& source, K& target) {
    AssignSameFields(alder::TypeRegistry::Get<T>(), &source, alder::TypeRegistry::Get<K>(),
                     &target);
    return target;
  }

  // The highest base class of derivedType that still implements the interface.
  static const alder::TypeInfo* GetInterfaceHigestImplementedType(
      const alder::TypeInfo* derivedType, const alder::TypeInfo* interfaceType);

  // A registered abstract class with no base class and no registered fields.
  static bool IsInterface(const alder::TypeInfo& type);

  // Whether the object's run-time class is not a value type (alder::IsValueType). A null obj
  // throws NullReferenceException.
  static bool IsReferenceType(ObjectPointer obj);

 private:
  static const TypeList& TypesOf(const Module& assembly);
  static const alder::TypeInfo* FindInModules(std::string_view typeName,
                                              const CodeModuleList& assemblies);
  static std::any Create(const alder::TypeInfo& type);
  static std::vector<std::any> CreateAll(const TypeList& types);
  static std::shared_ptr<void> CreateAs(const alder::TypeInfo* type, const alder::TypeInfo& wanted);
  template <class T>
  static std::shared_ptr<T> As(const alder::TypeInfo* type) {
    std::shared_ptr<void> made = CreateAs(type, alder::TypeRegistry::Get<T>());
    return std::shared_ptr<T>(made, static_cast<T*>(made.get()));
  }
  template <class T>
  static std::vector<std::shared_ptr<T>> CreateAll(const TypeList& types) {
    std::vector<std::shared_ptr<T>> made;
    made.reserve(types.size());
    for (const alder::TypeInfo* type : types) made.push_back(As<T>(type));
    return made;
  }
  static std::size_t TraitCount(const alder::TypeInfo& type, std::type_index tag, bool inherit);
  static TypeList CarryingTrait(const TypeList& types, std::type_index tag, bool inherit);
  static MethodList MethodsCarrying(const alder::TypeInfo& type, std::type_index tag, bool inherit);
  static TypeList DerivedCarryingTrait(const alder::TypeInfo* type, std::type_index tag,
                                       bool inherit, const Module& assembly);
  static std::string RegisteredFieldAt(const alder::TypeInfo& type, const void* instance,
                                       const void* member);
  static void AssignSameFields(const alder::TypeInfo& sourceType, const void* source,
                               const alder::TypeInfo& targetType, void* target);
};

}  // namespace CorvidFramework::Util
