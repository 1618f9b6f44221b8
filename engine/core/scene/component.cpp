/*
 * Answers questions about a component's object (transform, tag, lookups, messages) by forwarding
 * them to the scene object it is attached to, with a neutral result while it is detached. It also
 * holds the enabled switch of Behaviour, which stores the flag first and then leaves the enable or
 * disable work to the world. The registrations at the end make both classes known to reflection.
 */
#include "engine/core/scene/component.hpp"

#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/world.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

Component::~Component() = default;

Transform* Component::transform() const noexcept {
  return _sceneObject ? _sceneObject->transform() : nullptr;
}

const std::string& Component::tag() const {
  // The tag is returned by reference, so the detached answer needs storage that outlives the call.
  static const std::string untagged = "Untagged";
  return _sceneObject ? _sceneObject->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

Component* Component::GetComponent(const TypeInfo& type) const {
  return _sceneObject ? _sceneObject->GetComponent(type) : nullptr;
}

void Component::SendMessage(std::string_view methodName, std::any value,
                            SendMessageOptions options) const {
  // Without an object the message is dropped, whatever the options say.
  if (_sceneObject) _sceneObject->SendMessage(methodName, std::move(value), options);
}

void Component::SendMessageUpwards(std::string_view methodName, std::any value,
                                   SendMessageOptions options) const {
  if (_sceneObject) _sceneObject->SendMessageUpwards(methodName, std::move(value), options);
}

void Component::BroadcastMessage(std::string_view methodName, std::any value,
                                 SendMessageOptions options) const {
  if (_sceneObject) _sceneObject->BroadcastMessage(methodName, std::move(value), options);
}

void Behaviour::set_enabled(bool value) {
  if (_enabled == value) return;
  // Stored before the world is called, so a callback that sets the same value again returns at the
  // check above.
  _enabled = value;
  // Before Awake, or on an inactive object, only the flag changes.
  if (!sceneObject() || !sceneObject()->activeInHierarchy() || !IsAwake()) return;
  World& world = Engine::Instance().world();
  if (value)
    world.WakeAndEnable(*this);
  else
    world.Disable(*this);
}

bool Behaviour::isActiveAndEnabled() const noexcept {
  return _enabled && sceneObject() && sceneObject()->activeInHierarchy();
}

}  // namespace alder

ALDER_TYPE(alder::Component, alder::Object, "Alder.Component", abstract());
ALDER_TYPE(alder::Behaviour, alder::Component, "Alder.Behaviour", abstract());

namespace {
// Components are recognised by name lookups (AddComponent by type name, scene files).
const bool kComponentRootSet =
    (alder::TypeRegistry::SetComponentRoot(typeid(alder::Component)), true);
}  // namespace
