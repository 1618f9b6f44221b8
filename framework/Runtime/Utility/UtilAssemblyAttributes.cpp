// Util::Assembly's attribute scans, over the traits of the registrations.
#include <algorithm>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/reflection/type_marks.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"

namespace CorvidFramework::Util {

namespace {

// The derived method overrides (or hides) the base one.
bool SameSignature(const alder::MethodInfo& a, const alder::MethodInfo& b) {
  // Two parameter lists of different length never compare equal, so Run(int) and Run(int, int)
  // count as separate signatures. The return type and static-ness are not compared.
  return a.Name() == b.Name() && std::ranges::equal(a.ParameterTypes(), b.ParameterTypes());
}

// What the all-members filter lists: the class's own methods, then those of its bases but their
// static ones, each signature once.
Assembly::MethodList ListedMethods(const alder::TypeInfo& type) {
  // The walk goes from the class itself up to its root, and the first method seen with a signature
  // keeps the place. That order makes an override win over the base version; walking from the root
  // down would list the base one instead.
  Assembly::MethodList listed;
  for (const alder::TypeInfo* owner = &type; owner; owner = owner->BaseType()) {
    for (const alder::MethodInfo* method : owner->Methods()) {
      if (owner != &type && method->IsStatic()) continue;
      const bool overridden = std::any_of(listed.begin(), listed.end(), [&](const auto* seen) {
        return SameSignature(*seen, *method);
      });
      if (!overridden) listed.push_back(method);
    }
  }
  return listed;
}

// Looks for the tag on the method itself, then, if inherit is set, on base methods of the same
// signature. A class between them that does not declare the method does not end the search: if
// C::Run overrides a tagged A::Run and B in the middle has no Run, the loop finds nothing in B,
// goes on to A and returns true.
bool Carries(const alder::MethodInfo& method, std::type_index tag, bool inherit) {
  if (alder::MethodHasTrait(method, tag)) return true;
  if (!inherit) return false;
  // Starts above the declaring class, not the class being queried, because a listed method may
  // itself come from a base.
  for (const alder::TypeInfo* base = method.DeclaringType().BaseType(); base;
       base = base->BaseType()) {
    for (const alder::MethodInfo* overridden : base->Methods()) {
      if (!overridden->IsStatic() && SameSignature(*overridden, method) &&
          alder::MethodHasTrait(*overridden, tag))
        return true;
    }
  }
  return false;
}

}  // namespace

const Assembly::TypeList& Assembly::TypesOf(const Module& assembly) {
  if (!assembly) throw alder::NullReferenceException();
  return assembly->GetTypes();
}

// Counts classes, not uses of the tag, since each class adds at most one. With the type and its
// grandparent tagged but not its parent, the result is 2 with inherit and 1 without.
std::size_t Assembly::TraitCount(const alder::TypeInfo& type, std::type_index tag, bool inherit) {
  std::size_t count = type.HasTrait(tag) ? 1 : 0;
  if (!inherit) return count;
  // Inherited tags come from the base classes only, as the managed attribute lookup has it.
  for (const alder::TypeInfo* base = type.BaseType(); base; base = base->BaseType()) {
    if (base->HasTrait(tag)) ++count;
  }
  return count;
}

Assembly::TypeList Assembly::CarryingTrait(const TypeList& types, std::type_index tag,
                                           bool inherit) {
  TypeList carrying;
  for (const alder::TypeInfo* type : types) {
    if (TraitCount(*type, tag, inherit) > 0) carrying.push_back(type);
  }
  return carrying;
}

Assembly::MethodList Assembly::MethodsCarrying(const alder::TypeInfo& type, std::type_index tag,
                                               bool inherit) {
  MethodList carrying;
  // The list already holds the methods taken over from bases, so a tagged base method that is not
  // overridden is returned even when inherit is false. The flag matters only for overrides, which
  // then need the tag themselves.
  for (const alder::MethodInfo* method : ListedMethods(type)) {
    if (Carries(*method, tag, inherit)) carrying.push_back(method);
  }
  return carrying;
}

Assembly::MethodList Assembly::GetTypeMethodsByAttribute(const alder::TypeInfo* type,
                                                         const alder::TypeInfo* attributeType,
                                                         bool inherit) {
  if (!type) throw alder::ArgumentNullException("type", "Type is invalid !");
  if (!attributeType)
    throw alder::ArgumentNullException("attributeType", "AttributeType is invalid !");
  if (!attributeType->IsSubclassOf(alder::TypeRegistry::Get<alder::Attribute>())) {
    throw alder::NotImplementedException(
        alder::Format("{0} is not inherit from Attribute!", attributeType->FullName()));
  }
  // The attribute class's own type id serves as the tag that the registrations are searched for.
  return MethodsCarrying(*type, attributeType->Id(), inherit);
}

Assembly::TypeList Assembly::DerivedCarryingTrait(const alder::TypeInfo* type, std::type_index tag,
                                                  bool inherit, const Module& assembly) {
  if (!assembly) throw alder::NullReferenceException();
  return CarryingTrait(GetDerivedTypes(type, assembly), tag, inherit);
}

}  // namespace CorvidFramework::Util
