#pragma once
// The tiles of the Tilemap on the same object as a few boxes: runs of tiles in a row become one
// strip, and strips of equal extent in consecutive rows one rectangle. Rebuilt before the next
// step whenever the tilemap's revision moves (tiles set or cleared, cell size changed).
#include <cstdint>

#include "engine/physics/collider2d.hpp"

namespace alder {

class Tilemap;

class TilemapCollider2D : public Collider2D {
  ALDER_REFLECT_FRIEND(TilemapCollider2D);

 public:
  TilemapCollider2D() = default;
  TilemapCollider2D(const TilemapCollider2D& other) = default;
  ~TilemapCollider2D() override;

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;
  bool ShapesOutdated() const override;
  void ShapesBuilt() override;

 private:
  Ref<Tilemap> _builtFrom;
  std::uint64_t _builtRevision = 0;
};

}  // namespace alder
