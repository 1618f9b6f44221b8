#pragma once
// A grid of sprite tiles on a scene object: what TilemapRenderer draws and TilemapCollider2D
// turns into merged collision shapes. Cell (0, 0) has its lower-left corner at the object's
// origin; a cell is cellSize world units (before the object's transform).
#include <cstdint>
#include <map>

#include "engine/assets/sprite.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector2int.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

class Tilemap : public Component {
 public:
  Tilemap() = default;
  Tilemap(const Tilemap& other) = default;
  ~Tilemap() override;

  // A null sprite clears the cell.
  void SetTile(Vector2Int cell, Sprite* sprite);
  Sprite* GetSprite(Vector2Int cell) const;
  bool HasTile(Vector2Int cell) const { return GetSprite(cell) != nullptr; }
  void ClearAllTiles();
  int tileCount() const noexcept { return static_cast<int>(_tiles.size()); }

  // Occupied cells in row-major order (y, then x), with their sprites. Cells whose sprite was
  // destroyed are skipped.
  template <class F>
  void ForEachTile(F&& visit) const {
    for (const auto& [cell, sprite] : _tiles) {
      if (Sprite* s = sprite.get()) visit(cell, *s);
    }
  }
  // The smallest cell rectangle holding every tile: [min, max) on both axes; empty when no tile.
  void GetCellBounds(Vector2Int& min, Vector2Int& max) const;

  const Vector2& cellSize() const noexcept { return _cellSize; }
  void set_cellSize(const Vector2& size) {
    _cellSize = size;
    ++_revision;
  }
  // One colour for every tile.
  const Color& color() const noexcept { return _color; }
  void set_color(const Color& color) noexcept { _color = color; }

  // Local position of the cell's lower-left corner, and of its centre.
  Vector3 CellToLocal(Vector2Int cell) const;
  Vector3 GetCellCenterLocal(Vector2Int cell) const;
  // World forms through the object's transform.
  Vector3 CellToWorld(Vector2Int cell) const;
  Vector3 GetCellCenterWorld(Vector2Int cell) const;
  Vector2Int WorldToCell(const Vector3& world) const;

  // Rises with every change of the tiles or the cell size: colliders rebuild when it moved.
  std::uint64_t revision() const noexcept { return _revision; }

 private:
  std::map<Vector2Int, Ref<Sprite>> _tiles;
  Vector2 _cellSize{1.0f, 1.0f};
  Color _color{1.0f, 1.0f, 1.0f, 1.0f};
  std::uint64_t _revision = 0;
};

}  // namespace alder
