/*
 * Sorts the registered classes into modules by the first part of their full names and keeps the
 * result for the rest of the process. One pass over the registry fills the groups, a second turns
 * them into shared read-only modules, and finding a class's module compares names against that
 * cached list.
 */
#include "framework/Runtime/Utility/UtilAssemblyModule.hpp"

#include <algorithm>
#include <map>

#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Util {

namespace {

CodeModuleList BuildFromRegistry() {
  // The map iterates by name, so this list keeps first-seen order: Z.One, A.Two, Z.Three give
  // modules Z, A.
  std::vector<std::string> order;
  std::map<std::string, std::vector<const alder::TypeInfo*>, std::less<>> grouped;
  for (const alder::TypeInfo* type : alder::TypeRegistry::All()) {
    const std::string_view name = CodeModule::ModuleNameOf(type->FullName());
    auto it = grouped.find(name);
    if (it == grouped.end()) {
      order.emplace_back(name);
      it = grouped.emplace(std::string(name), std::vector<const alder::TypeInfo*>{}).first;
    }
    it->second.push_back(type);
  }
  CodeModuleList modules;
  modules.reserve(order.size());
  for (std::string& name : order) {
    // The lookup must come before the name is moved away.
    auto types = std::move(grouped.find(name)->second);
    modules.push_back(std::make_shared<const CodeModule>(std::move(name), std::move(types)));
  }
  return modules;
}

}  // namespace

// The result views `fullName` or the constant, so it must not outlive the caller's text.
std::string_view CodeModule::ModuleNameOf(std::string_view fullName) noexcept {
  const std::size_t dot = fullName.find('.');
  return dot == std::string_view::npos ? GlobalModuleName : fullName.substr(0, dot);
}

const CodeModuleList& CodeModule::Loaded() {
  static const CodeModuleList modules = BuildFromRegistry();
  return modules;
}

std::shared_ptr<const CodeModule> CodeModule::Of(const alder::TypeInfo& type) {
  if (!type.IsRegistered()) return nullptr;
  const std::string_view name = ModuleNameOf(type.FullName());
  for (const auto& module : Loaded()) {
    if (module->Name() == name) return module;
  }
  return nullptr;
}

}  // namespace CorvidFramework::Util
