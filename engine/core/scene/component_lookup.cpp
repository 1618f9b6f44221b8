/*
 * Searches a scene object, its subtree or its chain of parents for components that pass a type
 * test. Walk picks the objects and their order, and its visitor returns true to end the search:
 * FindComponent does so at the first match, CollectComponents never does.
 */
#include "engine/core/scene/component_lookup.hpp"

#include "engine/core/scene/transform.hpp"

namespace alder::detail {

namespace {
template <class Visit>
bool VisitChildren(const SceneObject& object, bool includeInactive, Visit&& visit) {
  // The whole branch under an inactive object is skipped, not just the object itself.
  if (!includeInactive && !object.activeInHierarchy()) return false;
  // Depth first, each object before its children: with A holding B and C, and B holding D, the
  // order is A, B, D, C.
  if (visit(object)) return true;
  Transform* t = object.transform();
  for (int i = 0; t && i < t->childCount(); ++i)
    if (VisitChildren(*t->GetChild(i)->sceneObject(), includeInactive, visit)) return true;
  return false;
}

template <class Visit>
void Walk(const SceneObject& start, Reach reach, bool includeInactive, Visit&& visit) {
  switch (reach) {
    // Self ignores includeInactive.
    case Reach::Self:
      visit(start);
      return;
    case Reach::Children:
      VisitChildren(start, includeInactive, visit);
      return;
    case Reach::Parents:
      for (Transform* t = start.transform(); t; t = t->parent()) {
        // Unlike the descent, an inactive object is only passed over here; the climb goes on to
        // its parents.
        if (!includeInactive && !t->sceneObject()->activeInHierarchy()) continue;
        if (visit(*t->sceneObject())) return;
      }
      return;
  }
}
}  // namespace

Component* FindComponent(const SceneObject& start, Reach reach, bool includeInactive,
                         ComponentMatch match) {
  Component* found = nullptr;
  Walk(start, reach, includeInactive, [&](const SceneObject& o) {
    for (std::size_t i = 0; i < o.GetComponentCount(); ++i)
      if (match(o.GetComponentAtIndex(i))) {
        found = o.GetComponentAtIndex(i);
        return true;
      }
    return false;
  });
  return found;
}

void CollectComponents(const SceneObject& start, Reach reach, bool includeInactive,
                       ComponentMatch match, ComponentSink sink, void* out) {
  Walk(start, reach, includeInactive, [&](const SceneObject& o) {
    for (std::size_t i = 0; i < o.GetComponentCount(); ++i)
      if (match(o.GetComponentAtIndex(i))) sink(o.GetComponentAtIndex(i), out);
    return false;
  });
}

}  // namespace alder::detail
