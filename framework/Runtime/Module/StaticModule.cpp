/*
 * Builds and serves the one table of service objects, keyed by reflection type. The first call
 * that needs it creates the framework's concrete subclasses; later calls find that same table.
 * Both the lookups here and GetInstance in the header reach it through MutableTable, which asserts
 * the main thread.
 */
#include "framework/Runtime/Module/StaticModule.hpp"

#include <string_view>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"

ALDER_TYPE(CorvidFramework::Core::StaticModule, void, "CorvidFramework.Core.StaticModule",
           abstract());

namespace CorvidFramework::Core {

namespace {

// The framework's own code: classes registered under its namespace.
bool IsFrameworkClass(const alder::TypeInfo& type) {
  // The closing dot counts: "CorvidFramework.Core.X" matches, "CorvidFrameworkX.Y" does not, and a
  // name shorter than the prefix compares unequal.
  constexpr std::string_view prefix = "CorvidFramework.";
  return type.FullName().compare(0, prefix.size(), prefix) == 0;
}

StaticModule::Table BuildTable() {
  StaticModule::Table table;
  const alder::TypeInfo& base = alder::TypeRegistry::Get<StaticModule>();
  for (const alder::TypeInfo* type : alder::TypeRegistry::SubclassesOf(base)) {
    if (type->IsAbstract() || !type->CanCreate() || !IsFrameworkClass(*type)) continue;
    std::shared_ptr<void> instance = type->CreateInstance();
    auto* module = static_cast<StaticModule*>(type->Upcast(instance.get(), base));
    if (!module) continue;
    // Shares ownership with the created object; the pointer is to its StaticModule part.
    table.emplace(type, std::shared_ptr<StaticModule>(std::move(instance), module));
  }
  return table;
}

}  // namespace

StaticModule::Table& StaticModule::MutableTable() {
  ALDER_ASSERT_MAIN_THREAD();
  // Built on the first call rather than during static initialisation, when registrations in other
  // source files may not have run yet.
  static Table table = BuildTable();
  return table;
}

const StaticModule::Table& StaticModule::GetStaticModule() { return MutableTable(); }

StaticModule* StaticModule::GetStaticModuleByType(const alder::TypeInfo& type) {
  const Table& table = MutableTable();
  auto it = table.find(&type);
  return it == table.end() ? nullptr : it->second.get();
}

}  // namespace CorvidFramework::Core
