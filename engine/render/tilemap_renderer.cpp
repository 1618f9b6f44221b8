#include "engine/render/tilemap_renderer.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/effect_look.hpp"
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
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const DrawSortKey key = SortKey();
  _vertices.clear();
  _indices.clear();
  const Texture* runTexture = nullptr;
  auto flush = [&] {
    if (!_vertices.empty()) out.Add(key, runTexture, look.blend, _vertices, _indices);
    _vertices.clear();
    _indices.clear();
  };
  map->ForEachTile([&](Vector2Int cell, const Sprite& sprite) {
    const Texture* texture = sprite.texture();
    if (texture != runTexture) {
      flush();
      runTexture = texture;
    }
    const SpriteQuad q = SpriteQuadOf(sprite);
    const Vector3 c = map->GetCellCenterLocal(cell);
    const Vector2 local[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
    const Vector2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
    const int base = static_cast<int>(_vertices.size());
    for (int i = 0; i < 4; ++i) {
      const Vector3 world =
          toWorld.MultiplyPoint3x4(Vector3(c.x + local[i].x, c.y + local[i].y, c.z));
      _vertices.push_back({world, color, uv[i]});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
  });
  flush();
}

}  // namespace alder

ALDER_TYPE(alder::TilemapRenderer, alder::Renderer, "Alder.TilemapRenderer");
