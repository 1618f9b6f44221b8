#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <bit>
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

namespace {
// Maps a float to bits whose unsigned order is the float's order.
std::uint32_t Ordered(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}
std::uint32_t Biased(int value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }
}  // namespace

void DrawList::Sort() {
  // One 128-bit key per item, compared as a whole: rank and order ascending, depth descending
  // (farther first), then the sequence, which makes every key distinct, so an unstable sort
  // that allocates nothing gives the stable order. The sequence is also the item's index.
  _keys.clear();
  for (const DrawItem& item : _items) {
    const std::uint64_t high =
        (std::uint64_t{Biased(item.key.sortingLayerRank)} << 32) | Biased(item.key.sortingOrder);
    const std::uint64_t low = (std::uint64_t{~Ordered(item.key.depth)} << 32) | item.sequence;
    _keys.push_back((static_cast<unsigned __int128>(high) << 64) | low);
  }
  std::sort(_keys.begin(), _keys.end());
  _sorted.clear();
  for (const unsigned __int128 key : _keys)
    _sorted.push_back(_items[static_cast<std::uint32_t>(key)]);
  _items.swap(_sorted);
}

}  // namespace alder
