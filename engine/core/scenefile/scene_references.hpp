#pragma once
// Turns the reference forms of a scene file ({"ref": id}, {"asset": "name"}) into objects.
#include <cstdint>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/scenefile/asset_hooks.hpp"

namespace alder::scenefile {

class SceneReferences {
 public:
  explicit SceneReferences(const AssetResolver& assets) : _assets(assets) {}

  // Records what a file-local id names (a scene object or a component).
  void Add(std::int64_t id, Object* target) { _byId.emplace(id, target); }

  // The object `reference` names, as something a Ref of type `wanted` can hold; nullptr when
  // it names nothing, nothing of that type, or is not a reference form at all.
  Object* Resolve(const nlohmann::json& reference, const TypeInfo& wanted) const;

 private:
  Object* ResolveId(std::int64_t id, const TypeInfo& wanted) const;
  Object* ResolveAsset(const std::string& name, const TypeInfo& wanted) const;

  const AssetResolver& _assets;
  std::unordered_map<std::int64_t, Object*> _byId;
};

}  // namespace alder::scenefile
