/*
 * Carries a text from any thread to methods on a named scene object. Send queues a closure on the
 * main thread context; Deliver later finds the object, asks Receiver for a matching method on each
 * component and invokes it under the guard. The object is looked up at delivery, so one renamed or
 * deactivated after Send is missed with a warning.
 */
#include "engine/platform/native_message.hpp"

#include <any>
#include <utility>
#include <vector>

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/core/threads/main_thread_context.hpp"

ALDER_TYPE(alder::NativeCallable, alder::Attribute, "Alder.NativeCallable");

namespace alder {

namespace {

// Takes the first instance method with a single NativeText parameter and the trait; overloads that
// do not fit are skipped.
const MethodInfo* Receiver(const TypeInfo& type, const std::string& methodName) {
  for (const MethodInfo* method : type.GetMethods(methodName)) {
    if (method->IsStatic() || method->ParameterTypes().size() != 1) continue;
    if (method->ParameterTypes()[0] != std::type_index(typeid(NativeText))) continue;
    if (MethodHasTrait<NativeCallable>(*method)) return method;
  }
  return nullptr;
}

}  // namespace

void NativeMessage::Deliver(const std::string& objectName, const std::string& methodName,
                            std::string text) {
  ALDER_ASSERT_MAIN_THREAD();
  SceneObject* object = SceneObject::Find(objectName);
  if (!object) {
    Debug::LogWarning("Native message " + methodName + ": no active object named " + objectName);
    return;
  }
  // A receiver may destroy its object or add components: the walk holds handles to the
  // components there were when the message arrived.
  std::vector<Ref<Component>> components;
  components.reserve(object->GetComponentCount());
  for (std::size_t i = 0; i < object->GetComponentCount(); ++i)
    components.emplace_back(object->GetComponentAtIndex(i));
  // One argument serves all receivers, so the text is moved once.
  const std::any argument(NativeText(std::move(text)));
  bool received = false;
  for (const Ref<Component>& component : components) {
    // An earlier receiver may have destroyed this one.
    if (!component) continue;
    const MethodInfo* method = Receiver(TypeRegistry::Of(*component), methodName);
    if (!method) continue;
    // Set before the call, so a receiver whose method fails still counts.
    received = true;
    Component* target = component.get();
    Guarded(target, [&] { method->InvokeOn(*target, {&argument, 1}); });
  }
  if (!received)
    Debug::LogWarning("Native message " + methodName + ": " + objectName +
                      " has no native-callable receiver");
}

void NativeMessage::Send(std::string objectName, std::string methodName, std::string text) {
  // The closure is mutable so that Deliver can take the captured text by move.
  MainThreadContext::Post(
      [objectName = std::move(objectName), methodName = std::move(methodName),
       text = std::move(text)]() mutable { Deliver(objectName, methodName, std::move(text)); });
}

}  // namespace alder
