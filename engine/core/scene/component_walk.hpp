#pragma once
// The walk over an object's components that its own callbacks cannot derail
// (SceneObject::ForEachComponentSafely). `visit` returns false to end the walk.
#include <cstdint>
#include <utility>

#include "engine/core/object/ref.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder {

template <class F>
void SceneObject::ForEachComponentSafely(F&& visit) {
  const Ref<SceneObject> self = this;
  ForEachComponentWhileAlive([&](Component& c) { return visit(c) && self; });
}

template <class F>
void SceneObject::ForEachComponentWhileAlive(F&& visit) {
  const std::uint32_t end = _nextAttachOrder;
  std::size_t n = _components.size();
  std::size_t i = 0;
  while (i < n) {
    Component& c = *_components[i];
    if (c._attachOrder >= end) return;
    const std::uint32_t next = c._attachOrder + 1;
    if (!visit(c)) return;
    ++i;
    // Neither added nor removed a component (an addition raises the attach count, a removal
    // alone shortens the list): the next one is at the next index.
    if (_components.size() == n && _nextAttachOrder == end) continue;
    n = _components.size();
    if (i > n) i = n;
    while (i > 0 && _components[i - 1]->_attachOrder >= next) --i;
    while (i < n && _components[i]->_attachOrder < next) ++i;
  }
}

}  // namespace alder
