#pragma once
// The base of everything a camera draws: sprite, line, trail, tilemap and particle renderers
// and 2D lights. A renderer says where it sorts and appends its triangles to the frame's list;
// the camera pass (camera_pass.cpp) finds the enabled renderers of active objects, asks each
// for its geometry and draws the sorted list.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math/bounds.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/render/draw_list.hpp"

namespace alder {

class Camera;
class Material;

class Renderer : public Component {
  ALDER_REFLECT_FRIEND(Renderer);

 public:
  ~Renderer() override;

  bool enabled() const noexcept { return _enabled; }
  void set_enabled(bool value) noexcept { _enabled = value; }

  int sortingLayerID() const noexcept { return _sortingLayerID; }
  void set_sortingLayerID(int id) noexcept { _sortingLayerID = id; }
  std::string sortingLayerName() const;
  void set_sortingLayerName(std::string_view name);
  int sortingOrder() const noexcept { return _sortingOrder; }
  void set_sortingOrder(int order) noexcept { _sortingOrder = order; }

  // The material shared with other renderers; `material()` makes this renderer's own copy on
  // first access (of the shared one, or of a default material) and returns it from then on.
  // Setting a shared material drops the own copy.
  Material* sharedMaterial() const;
  void set_sharedMaterial(Material* material);
  Material* material();

  // World-space bounds of what it draws (z extent 0 for flat renderers).
  virtual Bounds bounds() const = 0;

  // Appends this renderer's triangles for `camera`. Called once per camera per rendered frame,
  // only while the renderer is enabled and its object active in the hierarchy.
  virtual void BuildGeometry(DrawList& out, const Camera& camera) = 0;

 protected:
  Renderer();
  Renderer(const Renderer& other);
  // The key every item of this renderer sorts by, from its layer, order and world z (the
  // transform's, or `worldZ` for a caller that has it at hand).
  DrawSortKey SortKey() const;
  DrawSortKey SortKey(float worldZ) const;
  // The material to draw with (own copy, else the shared one), or null.
  const Material* DrawMaterial() const;

 private:
  friend class RendererList;
  bool _enabled = true;
  int _sortingLayerID = 0;  // "Default" from the settings at construction
  int _sortingOrder = 0;
  Ref<Material> _sharedMaterial;
  std::unique_ptr<Material> _ownMaterial;  // made by material(), owned here
  std::size_t _slot = 0;                   // place in the list of live renderers
};

}  // namespace alder
