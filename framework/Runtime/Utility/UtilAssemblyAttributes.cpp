// Util::Assembly's attribute scans, over the traits of the registrations.
#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"

namespace CorvidFramework::Util {

const Assembly::TypeList& Assembly::TypesOf(const Module& assembly) {
  if (!assembly) throw alder::NullReferenceException();
  return assembly->GetTypes();
}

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

Assembly::TypeList Assembly::DerivedCarryingTrait(const alder::TypeInfo* type, std::type_index tag,
                                                  bool inherit, const Module& assembly) {
  if (!assembly) throw alder::NullReferenceException();
  return CarryingTrait(GetDerivedTypes(type, assembly), tag, inherit);
}

}  // namespace CorvidFramework::Util
