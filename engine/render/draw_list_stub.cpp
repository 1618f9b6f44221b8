// Stand-in for the draw list and renderer base until the render core lands; goes then.
#include <algorithm>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

namespace alder {

// The indices are copied as given, counted from the item's own first vertex, so a reader of the
// buffers must add firstVertex to each. After one quad, a second one gets firstVertex 4 and
// firstIndex 6, yet its stored indices are still 0, 1, 2, 0, 2, 3.
void DrawList::Add(const DrawSortKey& key, const Texture* texture, BlendMode blend,
                   std::span<const DrawVertex> vertices, std::span<const int> indices) {
  DrawItem item;
  item.key = key;
  item.texture = texture;
  item.blend = blend;
  // The offsets are the buffer sizes before the inserts below; read after them, they would point
  // past this item's own data.
  item.firstVertex = static_cast<std::uint32_t>(_vertices.size());
  item.vertexCount = static_cast<std::uint32_t>(vertices.size());
  item.firstIndex = static_cast<std::uint32_t>(_indices.size());
  item.indexCount = static_cast<std::uint32_t>(indices.size());
  item.sequence = static_cast<std::uint32_t>(_items.size());
  _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
  _indices.insert(_indices.end(), indices.begin(), indices.end());
  _items.push_back(item);
}

void DrawList::AddQuad(const DrawSortKey& key, const Texture* texture, BlendMode blend,
                       const DrawVertex (&corners)[4]) {
  // Both triangles share the diagonal from corner 0 to corner 2, so the corners must come in order
  // around the quad.
  static constexpr int kIndices[] = {0, 1, 2, 0, 2, 3};
  Add(key, texture, blend, corners, kIndices);
}

void DrawList::Clear() noexcept {
  _items.clear();
  _vertices.clear();
  _indices.clear();
}

void DrawList::Sort() {
  // Only the items move: their offsets still lead to the same vertices and indices. The stable
  // sort keeps items with equal keys in the order they were added.
  std::stable_sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.key.sortingLayerRank != b.key.sortingLayerRank)
      return a.key.sortingLayerRank < b.key.sortingLayerRank;
    if (a.key.sortingOrder != b.key.sortingOrder) return a.key.sortingOrder < b.key.sortingOrder;
    // The larger z comes first, so an item at depth 10 precedes one at depth 2 within the same
    // layer and order.
    return a.key.depth > b.key.depth;
  });
}

Renderer::Renderer() = default;
Renderer::Renderer(const Renderer& other)
    : Component(other),
      _enabled(other._enabled),
      _sortingLayerID(other._sortingLayerID),
      _sortingOrder(other._sortingOrder) {}
Renderer::~Renderer() = default;

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }
void Renderer::set_sortingLayerName(std::string_view name) {
  _sortingLayerID = SortingLayer::NameToID(name);
}
Material* Renderer::sharedMaterial() const { return _sharedMaterial.get(); }
void Renderer::set_sharedMaterial(Material* material) { _sharedMaterial = material; }
Material* Renderer::material() { return _sharedMaterial.get(); }
const Material* Renderer::DrawMaterial() const { return _sharedMaterial.get(); }

Material::Material() = default;
Material::~Material() = default;

// The layer ID is turned into its rank on each call, because Sort compares ranks and not IDs.
// Without a transform the depth is 0.
DrawSortKey Renderer::SortKey() const {
  return {SortingLayer::GetLayerValueFromID(_sortingLayerID), _sortingOrder,
          transform() ? transform()->position().z : 0.0f};
}

}  // namespace alder

ALDER_TYPE(alder::Renderer, alder::Component, "Alder.Renderer", abstract());
