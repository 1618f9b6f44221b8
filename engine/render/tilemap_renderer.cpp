/*
 * Draws the tiles of the Tilemap found on the same object. BuildGeometry resolves the look,
 * transform and sort key once, then visits the map's tiles and emits a quad for each. bounds()
 * instead works from the rectangle of occupied cells.
 */
#include "engine/render/tilemap_renderer.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/effect_look.hpp"
#include "engine/render/flat_transform.hpp"
#include "engine/render/sprite_quad.hpp"
#include "engine/render/tilemap.hpp"

namespace alder {

TilemapRenderer::~TilemapRenderer() = default;

Bounds TilemapRenderer::bounds() const {
  const Tilemap* map = GetComponent<Tilemap>();
  const Vector3 origin = transform() ? transform()->position() : Vector3::zero();
  if (!map || map->tileCount() == 0) return {origin, Vector3::zero()};
  Vector2Int min;
  Vector2Int max;
  map->GetCellBounds(min, max);
  // Max is exclusive, so CellToWorld(max) is already the far corner of the last cell. All four
  // corners go in because a rotated map can have its extremes at any of them.
  Bounds b(map->CellToWorld(min), Vector3::zero());
  b.Encapsulate(map->CellToWorld(max));
  b.Encapsulate(map->CellToWorld({min.x, max.y}));
  b.Encapsulate(map->CellToWorld({max.x, min.y}));
  return b;
}

void TilemapRenderer::BuildGeometry(DrawList& out, const Camera&) {
  const Tilemap* map = GetComponent<Tilemap>();
  if (!map || map->tileCount() == 0 || !transform()) return;
  const EffectLook look = LookOf(DrawMaterial());
  const Color color = map->color() * look.tint;
  const FlatTransform toWorld = FlatTransform::Of(*transform());
  const DrawSortKey key = SortKey(toWorld.depth);
  // One quad item per tile: the draw list splits each the way the software renderer keeps its
  // texels on whole pixels, and the camera pass draws runs of one texture in one call.
  map->ForEachTile([&](Vector2Int cell, const Sprite& sprite) {
    const SpriteQuad q = SpriteQuadOf(sprite);
    // The sprite's corners are relative to its pivot, so adding the centre places it. With cell
    // size 1, cell (2, 0) has centre x 2.5, and a sprite from -0.5 to 0.5 covers 2 to 3.
    const Vector3 c = map->GetCellCenterLocal(cell);
    // Lower left, lower right, upper right, upper left; uv must follow the same order or the image
    // is distorted.
    const Vector2 local[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
    const Vector2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
    DrawVertex quad[4];
    for (int i = 0; i < 4; ++i)
      quad[i] = {toWorld(c.x + local[i].x, c.y + local[i].y), color, uv[i]};
    out.AddQuad(key, sprite.texture(), look.blend, quad);
  });
}

}  // namespace alder

ALDER_TYPE(alder::TilemapRenderer, alder::Renderer, "Alder.TilemapRenderer");
