/*
 * Turns the sibling tilemap's cells into merged boxes, and remembers the map and revision they
 * came from: ShapesBuilt records the pair that ShapesOutdated later compares.
 */
#include "engine/physics/tilemap_collider2d.hpp"

#include <vector>

#include "engine/core/scene/component_lookup.hpp"
#include "engine/physics/shape_sink.hpp"
#include "engine/physics/tile_merge.hpp"
#include "engine/render/tilemap.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

TilemapCollider2D::~TilemapCollider2D() = default;

void TilemapCollider2D::BuildShapes(detail::ShapeSink& sink) const {
  const Tilemap* map = GetComponent<Tilemap>();
  if (!map) return;
  std::vector<detail::CellRect> rects;
  detail::MergeTiles(*map, rects);
  const Vector2 cell = map->cellSize();
  for (const detail::CellRect& r : rects) {
    const Vector2 lo(r.x0 * cell.x, r.y0 * cell.y);
    const Vector2 hi(r.x1 * cell.x, r.y1 * cell.y);
    // Cells [0, 3) x [1, 2) of size 0.5 give centre (0.75, 0.75) and half extents (0.75, 0.25).
    sink.AddBox((lo + hi) * 0.5f, (hi - lo) * 0.5f);
  }
}

bool TilemapCollider2D::ShapesOutdated() const {
  const Tilemap* now = GetComponent<Tilemap>();
  // Another tilemap is a change even if its revision equals the stored one.
  if (now != _builtFrom.get()) return true;
  if (!now) return _builtFrom.IsAssigned();  // built from a tilemap since destroyed
  return now->revision() != _builtRevision;
}

void TilemapCollider2D::ShapesBuilt() {
  Tilemap* map = GetComponent<Tilemap>();
  _builtFrom = map;
  _builtRevision = map ? map->revision() : 0;
}

}  // namespace alder

ALDER_TYPE(alder::TilemapCollider2D, alder::Collider2D, "Alder.TilemapCollider2D");
