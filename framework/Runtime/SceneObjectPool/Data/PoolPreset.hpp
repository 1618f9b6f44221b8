/*
 * Carries pool settings from authoring to whoever installs them. A PoolPreset takes its values at
 * construction and has no setters; PoolsPreset gathers presets through Add and hands the list out
 * read-only. Neither class checks a value or makes a pool.
 */
#pragma once
// A pool authored with the settings asset, and the asset's list of them. CorvidPoolGlobal
// installs the enabled presets whose template has no pool yet.
#include <utility>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/SceneObjectPool/Constants/PoolEnums.hpp"

namespace CorvidFramework::Core {

class PoolPreset {
 public:
  PoolPreset() = default;
  // Stores the numbers as given, without clamping: capacity 8 with preloadSize 20 reads back as 8
  // and 20.
  PoolPreset(alder::SceneObject* templateObject, int capacity, int preloadSize,
             Core::BehaviourOnCapacityReached behaviour =
                 Core::BehaviourOnCapacityReached::InstantiateWithCallbacks,
             Core::DespawnType despawnType = Core::DespawnType::DeactivateAndHide,
             Core::CallbacksType callbacksType = Core::CallbacksType::Interfaces,
             bool persistent = true, bool warnings = true, bool enabled = true)
      : _enabled(enabled),
        _template(templateObject),
        _behaviourOnCapacityReached(behaviour),
        _despawnType(despawnType),
        _callbacksType(callbacksType),
        _capacity(capacity),
        _preloadSize(preloadSize),
        _persistent(persistent),
        _warnings(warnings) {}

  bool Enabled() const noexcept { return _enabled; }
  alder::SceneObject* Template() const noexcept { return _template.get(); }
  Core::BehaviourOnCapacityReached BehaviourOnCapacityReached() const noexcept {
    return _behaviourOnCapacityReached;
  }
  Core::DespawnType DespawnType() const noexcept { return _despawnType; }
  Core::CallbacksType CallbacksType() const noexcept { return _callbacksType; }
  int Capacity() const noexcept { return _capacity; }
  int PreloadSize() const noexcept { return _preloadSize; }
  bool Persistent() const noexcept { return _persistent; }
  bool Warnings() const noexcept { return _warnings; }

 private:
  bool _enabled = true;
  alder::Ref<alder::SceneObject> _template;
  // These initialisers repeat the constructor's default arguments, so both ways of making a preset
  // agree on them; change the two together.
  Core::BehaviourOnCapacityReached _behaviourOnCapacityReached =
      Core::BehaviourOnCapacityReached::InstantiateWithCallbacks;
  Core::DespawnType _despawnType = Core::DespawnType::DeactivateAndHide;
  Core::CallbacksType _callbacksType = Core::CallbacksType::Interfaces;
  // A default-made preset is enabled yet has capacity 0, unlike the pool component, whose own
  // default is 32.
  int _capacity = 0;
  int _preloadSize = 0;
  bool _persistent = true;
  bool _warnings = true;
};

class PoolsPreset {
 public:
  // Room for 256 presets up front, so the list does not reallocate until the 257th is added.
  PoolsPreset() { _presets.reserve(256); }
  // The live list, not a copy: an Add that outgrows its room invalidates references and iterators
  // into it.
  const std::vector<PoolPreset>& Presets() const noexcept { return _presets; }
  // Authoring: the asset's list is filled where it is made (a scene, a test).
  void Add(PoolPreset preset) { _presets.push_back(std::move(preset)); }

 private:
  // Kept in the order added; two presets for the same template both stay.
  std::vector<PoolPreset> _presets;
};

}  // namespace CorvidFramework::Core
