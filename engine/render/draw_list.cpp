#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cmath>

namespace alder {

void DrawList::Add(const DrawSortKey& key, const Texture* texture, BlendMode blend,
                   std::span<const DrawVertex> vertices, std::span<const int> indices) {
  DrawItem item;
  item.key = key;
  item.texture = texture;
  item.blend = blend;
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
  // SDL's software renderer draws a quad as the rectangle it is (texels on whole pixels) when
  // it is split along the diagonal that runs from lower right to upper left on screen, but it
  // then also takes the texture's axes to be the screen's, so a quad turned a quarter would
  // show its texture unturned. Quads whose u edge runs along x (as drawn, mirrored or half
  // turned) are split that way; all others along the other diagonal, through its triangle
  // sampler, which may shift the texture by up to a pixel.
  static constexpr int kQuad[6] = {0, 1, 3, 1, 2, 3};   // diagonal 1-3
  static constexpr int kOther[6] = {0, 1, 2, 0, 2, 3};  // diagonal 0-2
  const Vector2 edge = corners[1].position - corners[0].position;
  const bool alongX = std::abs(edge.y) <= 1e-4f * std::abs(edge.x);
  const Vector2 d = corners[3].position - corners[1].position;
  const bool rising = d.x * d.y <= 0.0f;  // 1-3 runs from lower right to upper left
  if (alongX != rising) {
    Add(key, texture, blend, corners, kOther);
    return;
  }
  Add(key, texture, blend, corners, kQuad);
}

void DrawList::Clear() noexcept {
  _items.clear();
  _vertices.clear();
  _indices.clear();
}

void DrawList::Sort() {
  // The sequence makes every key distinct, so an unstable sort (no buffer to allocate) gives
  // the stable order.
  std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.key.sortingLayerRank != b.key.sortingLayerRank)
      return a.key.sortingLayerRank < b.key.sortingLayerRank;
    if (a.key.sortingOrder != b.key.sortingOrder) return a.key.sortingOrder < b.key.sortingOrder;
    if (a.key.depth != b.key.depth) return a.key.depth > b.key.depth;
    return a.sequence < b.sequence;
  });
}

}  // namespace alder
