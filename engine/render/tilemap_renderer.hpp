#pragma once
// Draws the Tilemap on its own object: each tile's sprite with its pivot on the cell's centre,
// at the sprite's own size (rect / pixels per unit), through the object's transform, in the
// map's colour times the material's. Tiles go out in the map's order (rows bottom up, left to
// right), one quad item per tile, all with the renderer's sort key.
#include "engine/render/draw_list.hpp"
#include "engine/render/renderer.hpp"

namespace alder {

class TilemapRenderer : public Renderer {
 public:
  TilemapRenderer() = default;
  TilemapRenderer(const TilemapRenderer& other) : Renderer(other) {}
  ~TilemapRenderer() override;

  Bounds bounds() const override;
  void BuildGeometry(DrawList& out, const Camera& camera) override;
};

}  // namespace alder
