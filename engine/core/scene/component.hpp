#pragma once
// Components: what a scene object is made of. Component is anything attached to a scene
// object; Behaviour adds the enabled switch.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/send_message_options.hpp"

namespace alder {

class SceneObject;
class Transform;
class TypeInfo;

class Component : public Object {
 public:
  ~Component() override;

  SceneObject* sceneObject() const noexcept { return _sceneObject; }
  Transform* transform() const noexcept;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  Component* GetComponent(const TypeInfo& type) const;

  void SendMessage(std::string_view methodName, std::any value = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void SendMessageUpwards(std::string_view methodName, std::any value = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void BroadcastMessage(std::string_view methodName, std::any value = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

  // True once Awake (or the engine's own wake-up of a built-in component) has run.
  bool IsAwake() const noexcept { return _awake; }
  // True from the start of its destruction (its OnDisable and OnDestroy) on.
  bool IsBeingDestroyed() const noexcept { return _destroying; }

 protected:
  Component() = default;
  // A clone starts detached and asleep; Instantiate attaches it to the cloned scene object.
  Component(const Component& other) : Object(other) {}

  // Hooks of the engine's lifecycle. Built-in components override these; scripted components
  // (ActorBehaviour) turn them into Awake, OnEnable, OnDisable and OnDestroy.
  virtual void EngineAwake() {}
  virtual void EngineEnable() {}
  virtual void EngineDisable() {}
  virtual void EngineDestroy() {}
  // Whether this component takes part in enable/disable (Behaviour: its enabled switch).
  virtual bool EngineEnabled() const { return true; }
  // Whether an object may hold only one component of this class (a rigid body): a second
  // AddComponent is refused with an error and returns null.
  virtual bool EngineOnePerObject() const { return false; }
  // For a final class that overrides none of the hooks above: its wake-up, enable and disable
  // are then only the flags, without a call (every object's transform is walked each time).
  void MarkWithoutHooks() noexcept { _withoutHooks = true; }

 private:
  friend class SceneObject;
  friend class World;
  friend class ActorBehaviour;
  SceneObject* _sceneObject = nullptr;
  std::uint32_t _attachOrder = 0;  // rises along its object's component list
  bool _awake = false;
  bool _enabledCalled = false;  // EngineEnable ran without a matching EngineDisable
  bool _destroying = false;     // no routine or delayed call may start from here on
  bool _destroyCalled = false;  // EngineDestroy has been entered
  // An ActorBehaviour, told without a cast: the activation walk asks it of every component.
  bool _scripted = false;
  bool _withoutHooks = false;
};

class Behaviour : public Component {
 public:
  bool enabled() const noexcept { return _enabled; }
  void set_enabled(bool value);
  bool isActiveAndEnabled() const noexcept;

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), _enabled(other._enabled) {}
  bool EngineEnabled() const override { return _enabled; }

 private:
  bool _enabled = true;
};

}  // namespace alder

#include "engine/core/scene/component_lookup.hpp"
