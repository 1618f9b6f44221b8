/*
 * Stores sprites by cell and converts between cell, local and world coordinates. Edits that alter
 * the tiles raise the revision, while calls that find nothing to clear leave it alone, so
 * dependents do not rebuild for them. The world conversions go through the object's transform and
 * need one to be present.
 */
#include "engine/render/tilemap.hpp"

#include <cmath>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"

namespace alder {

Tilemap::~Tilemap() = default;

void Tilemap::SetTile(Vector2Int cell, Sprite* sprite) {
  if (sprite) {
    _tiles[cell] = Ref<Sprite>(sprite);
  } else if (_tiles.erase(cell) == 0) {
    return;
  }
  ++_revision;
}

Sprite* Tilemap::GetSprite(Vector2Int cell) const {
  auto it = _tiles.find(cell);
  return it == _tiles.end() ? nullptr : it->second.get();
}

void Tilemap::ClearAllTiles() {
  if (_tiles.empty()) return;
  _tiles.clear();
  ++_revision;
}

// The maximum is exclusive, hence the + 1: tiles at (0, 0) and (2, 1) give min (0, 0) and max (3,
// 2). Cells whose sprite is gone do not count, so the result can be empty while tileCount() is not
// 0.
void Tilemap::GetCellBounds(Vector2Int& min, Vector2Int& max) const {
  bool any = false;
  ForEachTile([&](Vector2Int cell, const Sprite&) {
    if (!any) {
      min = cell;
      max = cell + Vector2Int(1, 1);
      any = true;
      return;
    }
    if (cell.x < min.x) min.x = cell.x;
    if (cell.y < min.y) min.y = cell.y;
    if (cell.x + 1 > max.x) max.x = cell.x + 1;
    if (cell.y + 1 > max.y) max.y = cell.y + 1;
  });
  if (!any) min = max = Vector2Int();
}

Vector3 Tilemap::CellToLocal(Vector2Int cell) const {
  return {cell.x * _cellSize.x, cell.y * _cellSize.y, 0.0f};
}

Vector3 Tilemap::GetCellCenterLocal(Vector2Int cell) const {
  return {(cell.x + 0.5f) * _cellSize.x, (cell.y + 0.5f) * _cellSize.y, 0.0f};
}

Vector3 Tilemap::CellToWorld(Vector2Int cell) const {
  return transform()->TransformPoint(CellToLocal(cell));
}

Vector3 Tilemap::GetCellCenterWorld(Vector2Int cell) const {
  return transform()->TransformPoint(GetCellCenterLocal(cell));
}

Vector2Int Tilemap::WorldToCell(const Vector3& world) const {
  const Vector3 local = transform()->InverseTransformPoint(world);
  const float cx = _cellSize.x != 0.0f ? local.x / _cellSize.x : 0.0f;
  const float cy = _cellSize.y != 0.0f ? local.y / _cellSize.y : 0.0f;
  // Floor rather than a plain cast, which would round toward zero: at cell size 1, local x -0.5
  // belongs to cell -1, not 0.
  return {static_cast<int>(std::floor(cx)), static_cast<int>(std::floor(cy))};
}

}  // namespace alder

ALDER_TYPE(alder::Tilemap, alder::Component, "Alder.Tilemaps.Tilemap");
