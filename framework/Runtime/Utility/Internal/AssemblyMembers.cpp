/*
 * Finds reflected methods by name and calls them on type-erased objects. Properties have no record
 * of their own here: a getter is recognised by its signature and a setter by its name. CallOn has
 * TargetFor convert the object to the method's declaring class before invoking it.
 */
#include "framework/Runtime/Utility/Internal/AssemblyMembers.hpp"

#include <algorithm>
#include <string>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Util::detail {

namespace {

// The signature alone decides, so an ordinary parameterless method that returns a value counts as
// a getter too.
bool IsGetter(const alder::MethodInfo& method) {
  return method.ParameterCount() == 0 && method.ReturnType() != typeid(void);
}

// Visits the type itself, then its base, then its interfaces, and skips names already collected.
// If a class and its base both have Name, the class's own is kept; an interface reached by two
// paths adds nothing the second time.
void CollectGetters(const alder::TypeInfo& type, std::vector<const alder::MethodInfo*>& out) {
  for (const alder::MethodInfo* method : type.Methods()) {
    if (!IsGetter(*method)) continue;
    const bool seen = std::any_of(out.begin(), out.end(), [&](const alder::MethodInfo* m) {
      return m->Name() == method->Name();
    });
    if (!seen) out.push_back(method);
  }
  if (const alder::TypeInfo* base = type.BaseType()) CollectGetters(*base, out);
  for (const alder::TypeInfo* implemented : type.Interfaces()) CollectGetters(*implemented, out);
}

}  // namespace

const alder::MethodInfo* FindCallable(const alder::TypeInfo& type, std::string_view name,
                                      std::size_t argumentCount) {
  if (const alder::MethodInfo* exact = type.GetMethod(name, argumentCount)) return exact;
  return type.GetMethod(name);
}

const alder::MethodInfo* FindGetter(const alder::TypeInfo& type, std::string_view name) {
  for (const alder::MethodInfo* method : type.GetMethods(name)) {
    if (IsGetter(*method)) return method;
  }
  return nullptr;
}

const alder::MethodInfo* FindSetter(const alder::TypeInfo& type, std::string_view name) {
  std::string setterName = "set_";
  // For the property Health this looks up set_Health.
  setterName += name;
  return type.GetMethod(setterName, 1);
}

std::vector<const alder::MethodInfo*> AllGetters(const alder::TypeInfo& type) {
  std::vector<const alder::MethodInfo*> getters;
  CollectGetters(type, getters);
  return getters;
}

void* TargetFor(const ObjectPointer& obj, const alder::TypeInfo& declaringType) {
  if (!obj) return nullptr;
  void* target = obj.As(declaringType);
  if (!target) throw alder::ArgumentException("Object does not match target type.");
  return target;
}

std::any CallOn(const alder::MethodInfo& method, const ObjectPointer& obj,
                const std::vector<std::any>& args) {
  // A static method skips the type check, so an object of an unrelated class does no harm there.
  void* target = method.IsStatic() ? nullptr : TargetFor(obj, method.DeclaringType());
  return method.Invoke(target, args);
}

}  // namespace CorvidFramework::Util::detail
