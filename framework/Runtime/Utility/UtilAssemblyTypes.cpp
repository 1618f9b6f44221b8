// Util::Assembly's module list, type lookups, creation and derived-type searches.
#include <string>
#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"

namespace CorvidFramework::Util {

namespace {

// The flag tells a list that was never set from one set to empty: after an empty list is
// installed, name lookups find nothing instead of falling back to the registry's modules.
struct DomainState {
  bool replaced = false;
  CodeModuleList modules;
};

// Main thread only, as every caller of the module list is.
DomainState& Domain() {
  ALDER_ASSERT_MAIN_THREAD();
  static DomainState state;
  return state;
}

// Abstract classes are dropped, so what the searches return can be handed to creation. Nothing
// here leaves out `type` itself.
bool IsConcreteDerived(const alder::TypeInfo& type, const alder::TypeInfo& candidate) {
  return !candidate.IsAbstract() && type.IsAssignableFrom(candidate);
}

// Runs before a search touches any module, so a null type throws even when the module list is
// empty.
const alder::TypeInfo& Required(const alder::TypeInfo* type) {
  if (!type) throw alder::NullReferenceException();
  return *type;
}

// The searched module: the given one, or the module that declares `type`.
std::shared_ptr<const CodeModule> ModuleOrOwn(const alder::TypeInfo& type,
                                              const Assembly::Module& assembly) {
  // A null entry in a caller's module list also ends up here and stands for the type's own module,
  // whereas FindInModules skips such entries. The result is null when the type is unregistered and
  // no module was given.
  return assembly ? assembly : CodeModule::Of(type);
}

// Appends rather than replaces, so one list can gather the matches of several modules. A null
// module adds nothing.
void AppendDerived(const alder::TypeInfo& type, const CodeModule* module, Assembly::TypeList& out) {
  if (!module) return;
  for (const alder::TypeInfo* candidate : module->GetTypes()) {
    if (IsConcreteDerived(type, *candidate)) out.push_back(candidate);
  }
}

std::vector<std::string> FullNames(const Assembly::TypeList& types) {
  std::vector<std::string> names;
  names.reserve(types.size());
  for (const alder::TypeInfo* type : types) names.push_back(type->FullName());
  return names;
}

}  // namespace

void Assembly::SetDomainAssemblies(CodeModuleList assemblies) {
  DomainState& domain = Domain();
  domain.modules = std::move(assemblies);
  domain.replaced = true;
}

// The reference points at shared state. After a replacement, a later SetDomainAssemblies
// overwrites the same vector, so don't keep the reference or an iterator across that call.
const CodeModuleList& Assembly::GetDomainAssemblies() {
  const DomainState& domain = Domain();
  return domain.replaced ? domain.modules : CodeModule::Loaded();
}

Assembly::Module Assembly::GetAssembly(std::string_view assemblyName) {
  for (const auto& module : GetDomainAssemblies()) {
    if (module && module->Name() == assemblyName) return module;
  }
  return nullptr;
}

// The match is exact and case-sensitive on the full name. If two modules hold the same name, the
// one earlier in the list wins.
const alder::TypeInfo* Assembly::FindInModules(std::string_view typeName,
                                               const CodeModuleList& assemblies) {
  for (const auto& module : assemblies) {
    if (!module) continue;
    for (const alder::TypeInfo* type : module->GetTypes()) {
      if (type->FullName() == typeName) return type;
    }
  }
  return nullptr;
}

const alder::TypeInfo* Assembly::GetType(std::string_view typeName) {
  return FindInModules(typeName, GetDomainAssemblies());
}

std::any Assembly::Create(const alder::TypeInfo& type) { return type.CreateAny(); }

std::any Assembly::GetTypeInstance(const alder::TypeInfo* type, const std::vector<std::any>& args) {
  if (!type) throw alder::ArgumentNullException("type");
  // Creation goes through CreateAny, which takes no arguments, so a non-empty list is refused here
  // rather than silently ignored.
  if (!args.empty()) {
    throw MissingMethodException(
        alder::Format("Constructor on type '{0}' not found.", type->FullName()));
  }
  return Create(*type);
}

std::any Assembly::GetTypeInstance(std::string_view typeName) {
  return GetTypeInstance(typeName, GetDomainAssemblies());
}

std::any Assembly::GetTypeInstance(std::string_view typeName, const std::vector<std::any>& args) {
  return GetTypeInstance(typeName, args, GetDomainAssemblies());
}

std::any Assembly::GetTypeInstance(std::string_view typeName, const CodeModuleList& assemblies) {
  return GetTypeInstance(typeName, std::vector<std::any>{}, assemblies);
}

std::any Assembly::GetTypeInstance(std::string_view typeName, const std::vector<std::any>& args,
                                   const CodeModuleList& assemblies) {
  const alder::TypeInfo* type = FindInModules(typeName, assemblies);
  // An unknown name gives an empty std::any, and the arguments are then not looked at. A null type
  // pointer passed directly throws instead.
  return type ? GetTypeInstance(type, args) : std::any();
}

std::shared_ptr<void> Assembly::CreateAs(const alder::TypeInfo* type,
                                         const alder::TypeInfo& wanted) {
  if (!type) return nullptr;
  std::shared_ptr<void> made = type->CreateInstance();
  void* seen = type->Upcast(made.get(), wanted);
  // The returned pointer shares ownership with `made` but points at the `wanted` part, whose
  // address can differ from the object's start. Releasing it therefore still destroys the whole
  // object. When the class is not a `wanted`, `made` goes out of scope and the new object is
  // released.
  return seen ? std::shared_ptr<void>(made, seen) : nullptr;
}

// Results line up with `types` index by index. If one creation throws, the instances already made
// are destroyed with the vector and the caller gets none.
std::vector<std::any> Assembly::CreateAll(const TypeList& types) {
  std::vector<std::any> made;
  made.reserve(types.size());
  for (const alder::TypeInfo* type : types) made.push_back(Create(*type));
  return made;
}

Assembly::TypeList Assembly::GetDerivedTypes(const alder::TypeInfo* type, const Module& assembly) {
  const alder::TypeInfo& base = Required(type);
  TypeList found;
  AppendDerived(base, ModuleOrOwn(base, assembly).get(), found);
  return found;
}

Assembly::TypeList Assembly::GetDerivedTypes(const alder::TypeInfo* type,
                                             const CodeModuleList& assemblies) {
  const alder::TypeInfo& base = Required(type);
  TypeList found;
  // Matches follow the list's order, then each module's type order. Nothing removes duplicates: a
  // module listed twice contributes its types twice.
  for (const auto& module : assemblies) AppendDerived(base, ModuleOrOwn(base, module).get(), found);
  return found;
}

const alder::TypeInfo* Assembly::GetDerivedType(const alder::TypeInfo* type,
                                                const Module& assembly) {
  const TypeList found = GetDerivedTypes(type, assembly);
  // The first match in the module's type order, not the closest descendant.
  return found.empty() ? nullptr : found.front();
}

std::string Assembly::GetDerivedTypeName(const alder::TypeInfo* type, const Module& assembly) {
  const alder::TypeInfo* found = GetDerivedType(type, assembly);
  // A null `type` has already thrown the same exception inside the search, so callers cannot tell
  // it from a search without matches.
  if (!found) throw alder::NullReferenceException();
  return found->FullName();
}

std::vector<std::string> Assembly::GetDerivedTypeNames(const alder::TypeInfo* type,
                                                       const Module& assembly) {
  return FullNames(GetDerivedTypes(type, assembly));
}

std::vector<std::string> Assembly::GetDerivedTypeNames(const alder::TypeInfo* type,
                                                       const CodeModuleList& assemblies) {
  return FullNames(GetDerivedTypes(type, assemblies));
}

std::vector<std::any> Assembly::GetDerivedTypeInstances(const alder::TypeInfo* type,
                                                        const Module& assembly) {
  return CreateAll(GetDerivedTypes(type, assembly));
}

// Judged by shape: a registered abstract class with no registered base and no registered fields.
// An abstract class that has a base is therefore not an interface here, even when it adds no
// fields.
bool Assembly::IsInterface(const alder::TypeInfo& type) {
  return type.IsRegistered() && type.IsAbstract() && !type.BaseType() && type.Fields().empty();
}

const alder::TypeInfo* Assembly::GetInterfaceHigestImplementedType(
    const alder::TypeInfo* derivedType, const alder::TypeInfo* interfaceType) {
  if (!derivedType) throw alder::ArgumentNullException("derivedType", "DerivedType is invalid !");
  if (!interfaceType)
    throw alder::ArgumentNullException("interfaceType", "InterfaceType is invalid !");
  if (!IsInterface(*interfaceType)) {
    throw alder::ArgumentException(
        alder::Format("{0} is not interface !", interfaceType->FullName()));
  }
  // Guarantees that the climb below starts from a class that implements the interface, so
  // `highest` is valid even if the loop never runs.
  if (!interfaceType->IsAssignableFrom(*derivedType)) {
    throw alder::NotImplementedException(alder::Format(
        "{0} is not inherit from {1} !", derivedType->FullName(), interfaceType->FullName()));
  }
  const alder::TypeInfo* highest = derivedType;
  // Climbs while the next base still implements the interface. With C deriving from B and B from
  // A, and the interface introduced at B, it steps from C to B, stops because A lacks it, and
  // returns B.
  while (highest->BaseType() && interfaceType->IsAssignableFrom(*highest->BaseType()))
    highest = highest->BaseType();
  return highest;
}

}  // namespace CorvidFramework::Util
