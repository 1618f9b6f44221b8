/*
 * Works out an element's size from its nearest ancestor rectangle, recursing up the hierarchy on
 * each call; nothing is cached.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"

namespace alder {

RectTransform* RectTransform::parentRect() const {
  // Starts at the parent, so an element never finds itself; ancestors without a RectTransform are
  // passed over.
  for (Transform* at = sceneObject()->transform()->parent(); at; at = at->parent())
    if (auto* rect = at->sceneObject()->GetComponent<RectTransform>()) return rect;
  return nullptr;
}

Rect RectTransform::rect() const {
  Vector2 size = _sizeDelta;
  if (const RectTransform* parent = parentRect()) {
    const Rect outer = parent->rect();
    // Anchors 0 and 1 in a 400-wide parent with sizeDelta.x -20 give 380; equal anchors add
    // nothing.
    size.x += outer.width * (_anchorMax.x - _anchorMin.x);
    size.y += outer.height * (_anchorMax.y - _anchorMin.y);
  }
  return Rect(-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y);
}

}  // namespace alder

ALDER_TYPE(alder::RectTransform, alder::Component, "Alder.RectTransform",
           fields(_anchorMin, _anchorMax, _anchoredPosition, _sizeDelta, _pivot));
