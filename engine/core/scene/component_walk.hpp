#pragma once
// The walk over an object's components that its own callbacks cannot derail
// (SceneObject::ForEachComponentSafely). `visit` returns false to end the walk.
#include <cstdint>

#include "engine/core/object/ref.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder {

template <class F>
void SceneObject::ForEachComponentSafely(F&& visit) {
  Ref<SceneObject> self = this;
  const std::uint32_t end = _nextAttachOrder;
  std::uint32_t next = 0;
  std::size_t i = 0;
  while (self) {
    const std::size_t n = _components.size();
    if (i > n) i = n;
    while (i > 0 && _components[i - 1]->_attachOrder >= next) --i;
    while (i < n && _components[i]->_attachOrder < next) ++i;
    if (i == n || _components[i]->_attachOrder >= end) return;
    Component& c = *_components[i];
    next = c._attachOrder + 1;
    ++i;
    if (!visit(c)) return;
  }
}

}  // namespace alder
