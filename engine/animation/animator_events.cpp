// Event names are resolved once per clip binding, only among methods whose class marks them
// callable from content: clips come from bundles a hot update can replace, and a name in one
// must not reach any other registered method (Quit, a cheat, a setter).
#include <string>

#include "engine/animation/animation_messages.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_pose.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/reflection/type_marks.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder::detail {

namespace {

// The argument an event gives a method of one parameter; false when it has none that fits.
bool ArgumentFor(const MethodInfo& method, const AnimationEvent& event, std::any& out) {
  if (method.ParameterCount() == 0) return true;
  if (method.ParameterCount() != 1) return false;
  const std::type_index type = method.ParameterTypes()[0];
  if (type == typeid(float)) {
    out = event.floatParameter;
  } else if (type == typeid(int)) {
    out = event.intParameter;
  } else if (type == typeid(std::string)) {
    out = event.stringParameter;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void AnimatorPose::ResolveEvents(Animator& animator, const AnimationClip& clip,
                                 ClipBinding& binding) {
  SceneObject* object = animator.sceneObject();
  const auto& events = clip.events();
  auto table = std::make_shared<EventTable>();
  table->starts.assign(1, 0);
  for (const AnimationEvent& event : events) {
    bool found = false;
    for (std::size_t c = 0; object && c < object->GetComponentCount(); ++c) {
      Component* component = object->GetComponentAtIndex(c);
      const TypeInfo& type = TypeRegistry::Of(*component);
      const MethodInfo* chosen = nullptr;
      const MethodInfo* refused = nullptr;
      std::any argument;
      // Only the most derived class that declares the name counts: an override its own class
      // leaves unmarked is not callable through a base's mark.
      const TypeInfo* declaring = nullptr;
      for (const MethodInfo* method : type.GetMethods(event.functionName)) {
        if (!declaring) declaring = &method->DeclaringType();
        if (&method->DeclaringType() != declaring) break;
        if (method->IsStatic()) continue;
        std::any candidate;
        if (IsContentCallable(*method) && ArgumentFor(*method, event, candidate)) {
          chosen = method;
          argument = std::move(candidate);
          break;
        }
        refused = method;
      }
      if (chosen) {
        table->receivers.push_back({component, chosen, std::move(argument)});
        found = true;
      } else if (refused) {
        Debug::LogError(animmsg::EventRefused(object->name(), event.functionName, clip.name(),
                                              refused->DeclaringType().FullName()));
        found = true;
      }
    }
    if (!found)
      Debug::LogError(animmsg::EventNoReceiver(object ? object->name() : std::string(),
                                               event.functionName, clip.name()));
    table->starts.push_back(static_cast<std::uint32_t>(table->receivers.size()));
  }
  binding.events = std::move(table);
}

}  // namespace alder::detail
