#pragma once
// A loaded code module as Util::Assembly sees it: a name and its types in a fixed order.
//
// A C++ program has no list of loaded modules with their types, so the type registry stands in:
// every registered class belongs to the module named by the first part of its full name
// ("CorvidFramework.Core.TimerManager" to "CorvidFramework", "Alder.Object" to "Alder"), and a
// class whose full name has no dot to the module "Global". Modules come in the order in which
// the first class of each registered, their types in registration order. Registration runs
// before main, so the list is complete from the first look on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace alder {
class TypeInfo;
}

namespace CorvidFramework::Util {

class CodeModule {
 public:
  // The module of classes whose full name has no namespace.
  static constexpr std::string_view GlobalModuleName = "Global";

  CodeModule(std::string name, std::vector<const alder::TypeInfo*> types)
      : _name(std::move(name)), _types(std::move(types)) {}

  // The simple name that Util::Assembly::GetAssembly matches.
  const std::string& Name() const noexcept { return _name; }
  const std::vector<const alder::TypeInfo*>& GetTypes() const noexcept { return _types; }

  // The modules of this process, built from the registry on first use.
  static const std::vector<std::shared_ptr<const CodeModule>>& Loaded();
  // The loaded module that holds `type`; null for a class nobody registered.
  static std::shared_ptr<const CodeModule> Of(const alder::TypeInfo& type);
  // The module name a registered full name belongs to.
  static std::string_view ModuleNameOf(std::string_view fullName) noexcept;

 private:
  std::string _name;
  std::vector<const alder::TypeInfo*> _types;
};

using CodeModuleList = std::vector<std::shared_ptr<const CodeModule>>;

}  // namespace CorvidFramework::Util
