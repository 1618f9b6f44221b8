/*
 * Looks up what a reference form in a scene file points to and checks that it fits the wanted
 * type. Ids are searched in the map filled through Add, asset names go to the resolver. A form, id
 * or name that leads nowhere comes back as nullptr, as does a resolver that throws, so the caller
 * has one result to test.
 */
#include "engine/core/scenefile/scene_references.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder::scenefile {

namespace {
bool Holds(const TypeInfo& wanted, const Object& object) {
  return wanted.IsAssignableFrom(object.GetType());
}
}  // namespace

Object* SceneReferences::Resolve(const nlohmann::json& reference, const TypeInfo& wanted) const {
  // Exactly one key is allowed, so an object with both "ref" and "asset" is rejected rather than
  // one of them winning.
  if (!reference.is_object() || reference.size() != 1) return nullptr;
  if (auto id = reference.find("ref"); id != reference.end()) {
    if (!id->is_number_integer()) return nullptr;
    // Ids are signed, so an unsigned value above 9223372036854775807 is refused before the cast,
    // which would turn it into a negative id.
    if (id->is_number_unsigned()) {
      const auto u = id->get<std::uint64_t>();
      return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? nullptr
                 : ResolveId(static_cast<std::int64_t>(u), wanted);
    }
    return ResolveId(id->get<std::int64_t>(), wanted);
  }
  if (auto name = reference.find("asset"); name != reference.end() && name->is_string())
    return ResolveAsset(name->get<std::string>(), wanted);
  return nullptr;
}

Object* SceneReferences::ResolveId(std::int64_t id, const TypeInfo& wanted) const {
  auto it = _byId.find(id);
  if (it == _byId.end() || !it->second->IsAlive()) return nullptr;
  Object* target = it->second;
  if (Holds(wanted, *target)) return target;
  // An object stands for its component of the wanted type, a component for its object.
  if (auto* object = dynamic_cast<SceneObject*>(target))
    return wanted.IsComponent() ? object->GetComponent(wanted) : nullptr;
  if (auto* component = dynamic_cast<Component*>(target)) {
    SceneObject* owner = component->sceneObject();
    return owner && Holds(wanted, *owner) ? owner : nullptr;
  }
  return nullptr;
}

Object* SceneReferences::ResolveAsset(const std::string& name, const TypeInfo& wanted) const {
  if (!_assets) return nullptr;
  Object* asset = nullptr;
  try {
    asset = _assets(name, wanted);
  } catch (const std::exception& error) {
    // The caller still reports the reference as unresolved; this says why.
    Debug::LogException(error);
    return nullptr;
  } catch (...) {
    return nullptr;
  }
  // The resolver's answer is checked as well, since it may be a destroyed object or one of another
  // type.
  return asset && asset->IsAlive() && Holds(wanted, *asset) ? asset : nullptr;
}

}  // namespace alder::scenefile
