/*
 * Clones scene objects and single components, passes destruction and keeping across loads on to
 * the world, and searches the loaded scenes by type. A clone takes three steps that share one map
 * from originals to copies. CloneTree copies the hierarchy asleep and fills the map,
 * RemapReferences uses it to point the copies at each other, and Wake activates the result. Wake
 * must come last, after the caller has set parent and position, so that Awake finds the clone in
 * place.
 */
#include "engine/core/scene/object_ops.hpp"

#include <unordered_map>

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/world.hpp"

namespace alder {

namespace {
World& TheWorld() { return Engine::Instance().world(); }

using CloneMap = std::unordered_map<const Object*, Object*>;

// Builds the clone of `source` and its children, asleep, recording every pair in `map`.
SceneObject* CloneTree(const SceneObject& source, CloneMap& map, std::vector<Component*>& cloned) {
  SceneObject* copy = TheWorld().CreateDormant(source.name());
  copy->set_tag(source.tag());
  copy->set_layer(source.layer());
  map[&source] = copy;
  const Transform& from = *source.transform();
  Transform& to = *copy->transform();
  to.set_localPosition(from.localPosition());
  to.set_localRotation(from.localRotation());
  to.set_localScale(from.localScale());
  // The component loop below skips the transform, because the copy already has one, so the pair is
  // recorded here. Without it, a reference to a transform in the tree would keep pointing at the
  // original.
  map[&from] = &to;
  for (std::size_t i = 0; i < source.GetComponentCount(); ++i) {
    const Component* c = source.GetComponentAtIndex(i);
    if (c == &from) continue;
    std::unique_ptr<Object> made = c->GetType().CloneObject(*c);
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component) {
      Debug::LogError("Instantiate: the component type " + c->GetType().Name() + " of '" +
                      source.name() + "' cannot be cloned; it is left out of the clone");
      continue;
    }
    // Released only once the cast has succeeded; until then `made` still frees what it holds. The
    // next line gives the component its new owner.
    made.release();
    copy->AddComponent(std::unique_ptr<Component>(component));
    map[c] = component;
    cloned.push_back(component);
  }
  for (int i = 0; i < from.childCount(); ++i) {
    const SceneObject& child = *from.GetChild(i)->sceneObject();
    SceneObject* childCopy = CloneTree(child, map, cloned);
    // With false the child keeps the local position, rotation and scale copied above.
    childCopy->transform()->SetParent(copy->transform(), false);
    // Each child takes over its own switch here; the root's is handed to Wake instead.
    childCopy->SetActive(child.activeSelf());
  }
  return copy;
}

// Runs after the whole tree is cloned, since a component may refer to one that is cloned later. A
// target missing from the map stays as it is: if a component refers to its child B and to an
// outside object C, its clone refers to the copy of B and to C itself.
void RemapReferences(const std::vector<Component*>& cloned, const CloneMap& map) {
  auto remap = [&](Object* target) -> Object* {
    auto it = map.find(target);
    return it == map.end() ? target : it->second;
  };
  for (Component* c : cloned) {
    const TypeInfo& type = c->GetType();
    void* self = type.FromObject(c);
    for (const FieldInfo* field : type.AllFields())
      if (field->IsObjectReference())
        field->RemapReferences(type.Upcast(self, field->DeclaringType()), remap);
  }
}

SceneObject* InstantiateTree(const SceneObject& original, CloneMap& map) {
  std::vector<Component*> cloned;
  SceneObject* copy = CloneTree(original, map, cloned);
  // Only the root gets the suffix; the children keep their names.
  copy->set_name(original.name() + "(Clone)");
  RemapReferences(cloned, map);
  // Held inactive until it is placed; Wake then activates it like any object.
  copy->SetActive(false);
  return copy;
}

// Wakes the finished clone the way a newly activated object wakes. Its Awake or OnEnable may
// destroy it: the caller then gets null, not freed memory.
SceneObject* Wake(SceneObject& copy, bool active) {
  if (!active) return &copy;
  const Ref<SceneObject> alive(&copy);
  copy.SetActive(true);
  return alive.get();
}
}  // namespace

void Destroy(Object* object, float delay) { TheWorld().Destroy(object, delay); }

void DestroyImmediate(Object* object) { TheWorld().DestroyImmediate(object); }

void DontDestroyOnLoad(Object* object) { TheWorld().KeepAcrossLoads(object); }

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
  CloneMap map;
  SceneObject* copy = InstantiateTree(original, map);
  if (parent) copy->transform()->SetParent(parent, worldPositionStays);
  // Uses activeSelf, not activeInHierarchy: the copy of an object that is switched on under an
  // inactive parent is still switched on.
  return Wake(*copy, original.activeSelf());
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position,
                         const Quaternion& rotation, Transform* parent) {
  CloneMap map;
  SceneObject* copy = InstantiateTree(original, map);
  if (parent) copy->transform()->SetParent(parent, false);
  // Set after parenting: SetParent with false keeps local values, so a world position set earlier
  // would be shifted by the parent.
  copy->transform()->SetPositionAndRotation(position, rotation);
  return Wake(*copy, original.activeSelf());
}

// Clones the whole object that holds the component, children included, and finds the counterpart
// of `original` through the map.
Component* InstantiateComponent(const Component& original, Transform* parent,
                                bool worldPositionStays) {
  if (!original.sceneObject()) return nullptr;
  CloneMap map;
  SceneObject* copy = InstantiateTree(*original.sceneObject(), map);
  if (parent) copy->transform()->SetParent(parent, worldPositionStays);
  auto it = map.find(&original);
  if (it == map.end()) return nullptr;
  // Taken before Wake, whose callbacks may destroy this component while its object lives on; the
  // handle then gives null.
  const Ref<Component> component(dynamic_cast<Component*>(it->second));
  Wake(*copy, original.sceneObject()->activeSelf());
  return component.get();
}

namespace detail {
namespace {
// Visits the matching components of the loaded scenes until `visit` returns true. Without
// includeInactive only active objects and enabled behaviours count; templates never do.
template <class Visit>
void VisitWorld(bool includeInactive, ComponentMatch match, Visit&& visit) {
  for (auto& o : TheWorld().objects()) {
    // Without includeInactive there is no separate template check: this relies on templates not
    // being active in the hierarchy.
    if (includeInactive ? o->isTemplate() : !o->activeInHierarchy()) continue;
    for (std::size_t i = 0; i < o->GetComponentCount(); ++i) {
      Component* c = o->GetComponentAtIndex(i);
      if (!match(c)) continue;
      if (!includeInactive) {
        // A component that is not a Behaviour has no switch, so only its object's activity counts.
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->enabled()) continue;
      }
      if (visit(c)) return;
    }
  }
}
}  // namespace

// Returns the first match in the order of the world's object list, then of the object's component
// list, or null if there is none.
Component* FindInWorld(bool includeInactive, ComponentMatch match) {
  Component* found = nullptr;
  VisitWorld(includeInactive, match, [&](Component* c) {
    found = c;
    return true;
  });
  return found;
}

void CollectInWorld(bool includeInactive, ComponentMatch match, ComponentSink sink, void* out) {
  VisitWorld(includeInactive, match, [&](Component* c) {
    sink(c, out);
    return false;
  });
}
}  // namespace detail

}  // namespace alder
