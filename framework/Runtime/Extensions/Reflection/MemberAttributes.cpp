/*
 * Keeps attributes in one process-wide table keyed by type and member name, guarded by a mutex.
 * Add appends to the list of its key, and Declared copies out pointers to the stored values, which
 * the table goes on owning.
 */
#include "framework/Runtime/Extensions/Reflection/MemberAttributes.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace CorvidFramework {

namespace {

struct AttributeTable {
  std::mutex mutex;
  // Attributes are kept behind pointers so that addresses handed out stay valid as the table grows.
  std::map<std::pair<std::type_index, std::string>, std::vector<std::unique_ptr<std::any>>,
           std::less<>>
      byTarget;
};

AttributeTable& Table() {
  // Built on first use, so registrations running during static initialisation in other source
  // files find it ready whatever their order.
  static AttributeTable table;
  return table;
}

}  // namespace

bool MemberAttributes::Add(std::type_index type, std::string member, std::any attribute) {
  AttributeTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.byTarget[{type, std::move(member)}].push_back(
      std::make_unique<std::any>(std::move(attribute)));
  // The constant result lets the registration macros run Add as the initialiser of a static bool.
  return true;
}

std::vector<const std::any*> MemberAttributes::Declared(std::type_index type,
                                                        std::string_view member) {
  AttributeTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::vector<const std::any*> found;
  // The exact type only; attributes of base classes are not searched.
  const auto entry = table.byTarget.find(std::pair{type, std::string(member)});
  if (entry == table.byTarget.end()) return found;
  for (const auto& attribute : entry->second) found.push_back(attribute.get());
  return found;
}

}  // namespace CorvidFramework
