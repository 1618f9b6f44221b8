#pragma once
// What renderers hand the frame: triangles in world units with a texture, a blend mode and a
// sort key. The camera pass sorts the items by key and turns world positions into pixels; a
// renderer never sees SDL. The lists keep their storage from frame to frame, so a steady scene
// allocates nothing here.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math/color.hpp"
#include "engine/core/math/vector2.hpp"

namespace alder {

class Texture;

enum class BlendMode : std::uint8_t { Alpha, Additive };

struct DrawVertex {
  Vector2 position;  // world units (x right, y up)
  Color color;       // multiplies the texel
  Vector2 uv;        // 0..1, (0, 0) the lower-left corner of the texture
};

// Items draw by sorting layer rank, then order in layer, then farther first (greater distance
// from the camera along its view, i.e. greater world z for the 2D camera looking along +z),
// then in the order they were added (stable).
struct DrawSortKey {
  int sortingLayerRank = 0;  // SortingLayer::GetLayerValueFromID
  int sortingOrder = 0;
  float depth = 0.0f;  // world z of the renderer; larger draws first
};

struct DrawItem {
  DrawSortKey key;
  const Texture* texture = nullptr;  // null: untextured (solid colour)
  BlendMode blend = BlendMode::Alpha;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  std::uint32_t sequence = 0;  // insertion order, the last tie-breaker
};

class DrawList {
 public:
  // Appends one item. Indices are relative to `vertices` (0 = its first vertex). A texture is
  // uploaded, if its pixels changed, when the frame is drawn.
  void Add(const DrawSortKey& key, const Texture* texture, BlendMode blend,
           std::span<const DrawVertex> vertices, std::span<const int> indices);
  // Appends an axis-aligned or transformed quad: corners in the order lower-left, lower-right,
  // upper-right, upper-left, with their uvs.
  void AddQuad(const DrawSortKey& key, const Texture* texture, BlendMode blend,
               const DrawVertex (&corners)[4]);

  void Clear() noexcept;
  std::span<const DrawItem> items() const noexcept { return _items; }
  std::span<const DrawVertex> vertices() const noexcept { return _vertices; }
  std::span<const int> indices() const noexcept { return _indices; }
  // Sorts the items by key (stable by sequence).
  void Sort();

 private:
  std::vector<DrawItem> _items;
  std::vector<DrawVertex> _vertices;
  std::vector<int> _indices;
  std::vector<unsigned __int128> _keys;  // Sort's packed keys and the items' order
  std::vector<DrawItem> _sorted;
};

}  // namespace alder
