#include "engine/core/reflection/type_registry.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/object/object.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_info_access.hpp"
#include "engine/core/reflection/type_name.hpp"

namespace alder {

namespace {

struct RegistryState {
  std::mutex mutex;
  // Owns each TypeInfo; the other members only point into it. The unique_ptr keeps addresses fixed
  // when the table rehashes.
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byId;
  std::vector<const TypeInfo*> registered;
  // std::less<> lets FindIn search with a string_view without building a string.
  std::map<std::string, const TypeInfo*, std::less<>> byFullName;
  std::map<std::string, const TypeInfo*, std::less<>> bySimpleName;
  std::optional<std::type_index> componentRoot;
  const TypeInfo* componentRootByName = nullptr;
};

// Never destroyed: objects that outlive static destruction may still ask for their type.
RegistryState& State() {
  static RegistryState* state = new RegistryState();
  return *state;
}

// The caller must hold the mutex.
TypeInfo& SlotLocked(RegistryState& state, std::type_index id) {
  std::unique_ptr<TypeInfo>& slot = state.byId[id];
  if (!slot) slot = detail::TypeInfoAccess::Make(id, detail::DemangledName(id));
  return *slot;
}

const TypeInfo* FindIn(const std::map<std::string, const TypeInfo*, std::less<>>& names,
                       std::string_view name) {
  const auto it = names.find(name);
  return it == names.end() ? nullptr : it->second;
}

}  // namespace

namespace detail {

// GetById passes null ops because it knows only the id; Get<T> passes the table built for T.
TypeInfo& TypeSlot(std::type_index id, const TypeOps* ops) {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  TypeInfo& info = SlotLocked(state, id);
  TypeInfoAccess::FillOps(info, ops);
  return info;
}

// The simple name is what follows the last dot, so "Alder.Object" gives "Object". With an empty
// full name, "game::Foo" gives "Foo" for both names.
void PublishType(TypeInfo& info, std::string_view fullName, std::string_view cppName) {
  std::string simple;
  std::string full(fullName);
  if (full.empty()) {
    simple = std::string(UnqualifiedName(cppName));
    full = simple;
  } else {
    const std::size_t dot = full.rfind('.');
    simple = dot == std::string::npos ? full : full.substr(dot + 1);
  }
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  // The names must be set before the maps are filled, since the keys are read back from info.
  TypeInfoAccess::SetNames(info, std::move(simple), std::move(full));
  TypeInfoAccess::MarkRegistered(info);
  state.registered.push_back(&info);
  // try_emplace leaves an existing entry alone, so the first type with a name keeps it. A later
  // one is still in the registered list, where FindAll sees it.
  state.byFullName.try_emplace(info.FullName(), &info);
  state.bySimpleName.try_emplace(info.Name(), &info);
}

}  // namespace detail

const TypeInfo& TypeRegistry::GetById(std::type_index id) { return detail::TypeSlot(id, nullptr); }

const TypeInfo& TypeRegistry::Of(const Object& object) {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  TypeInfo& info = SlotLocked(state, typeid(object));
  // The parameter type proves that the class is an Object, even when no ops have been supplied for
  // its slot.
  detail::TypeInfoAccess::MarkObject(info);
  return info;
}

// A full name wins over a simple name whatever the registration order: a type with the full name
// "Foo" hides "Game.Foo" when "Foo" is asked for.
const TypeInfo* TypeRegistry::Find(std::string_view name) {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  if (const TypeInfo* info = FindIn(state.byFullName, name)) return info;
  return FindIn(state.bySimpleName, name);
}

std::vector<const TypeInfo*> TypeRegistry::FindAll(std::string_view name) {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  std::vector<const TypeInfo*> result;
  for (const TypeInfo* info : state.registered) {
    if (info->Name() == name || info->FullName() == name) result.push_back(info);
  }
  return result;
}

const TypeInfo* TypeRegistry::FindByFullName(std::string_view fullName) {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  return FindIn(state.byFullName, fullName);
}

const TypeInfo* TypeRegistry::FindById(std::type_index id) {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  const auto it = state.byId.find(id);
  return it != state.byId.end() && it->second->IsRegistered() ? it->second.get() : nullptr;
}

// Returns a copy made under the lock, so a later registration cannot disturb a caller that is
// walking it.
std::vector<const TypeInfo*> TypeRegistry::All() {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  return state.registered;
}

std::vector<const TypeInfo*> TypeRegistry::SubclassesOf(const TypeInfo& base) {
  std::vector<const TypeInfo*> result;
  // All() has released the mutex by the time the loop runs, so the subclass tests happen outside
  // it.
  for (const TypeInfo* info : All()) {
    if (info->IsSubclassOf(base)) result.push_back(info);
  }
  return result;
}

void TypeRegistry::SetComponentRoot(std::type_index id) {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  state.componentRoot = id;
}

const TypeInfo* TypeRegistry::ComponentRoot() {
  RegistryState& state = State();
  std::lock_guard lock(state.mutex);
  // Once an id is set, the search by name is never used, even if that id has no slot yet and the
  // result is null.
  if (state.componentRoot) {
    const auto it = state.byId.find(*state.componentRoot);
    return it == state.byId.end() ? nullptr : it->second.get();
  }
  // Only a hit is cached. After a miss the next call searches again, so a type registered in
  // between can still be found.
  if (!state.componentRootByName) {
    for (const TypeInfo* info : state.registered) {
      if (info->Name() == "Component" && info->IsObject()) {
        state.componentRootByName = info;
        break;
      }
    }
  }
  return state.componentRootByName;
}

}  // namespace alder

// The root of the engine's classes; the lead's scene types register beneath it.
ALDER_TYPE(alder::Object, void, "Alder.Object");
