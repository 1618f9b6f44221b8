#pragma once
// Draws the live particles of the ParticleSystem on its own object as camera-facing quads, in
// the order the system holds them (oldest first), as one item with the material's texture and
// blend mode. A quad is the particle's current size across, turned clockwise by its rotation,
// with its colour times the material's and its texture-sheet frame as uvs.
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/flat_transform.hpp"
#include "engine/render/renderer.hpp"

namespace alder {

class ParticleSystem;

class ParticleSystemRenderer : public Renderer {
 public:
  ParticleSystemRenderer() = default;
  ParticleSystemRenderer(const ParticleSystemRenderer& other) : Renderer(other) {}
  ~ParticleSystemRenderer() override;

  Bounds bounds() const override;
  void BuildGeometry(DrawList& out, const Camera& camera) override;

 private:
  // What turns the system's particles into world quads, read once per build.
  struct Placement {
    bool local = false;
    FlatTransform toWorld;
    float sizeScale = 1.0f;
  };
  Placement PlacementOf(const ParticleSystem& system) const;
  // World centre and size of a particle.
  void Place(const ParticleSystem& system, const Placement& placement, std::size_t index,
             Vector2& center, float& size) const;

  std::vector<DrawVertex> _vertices;  // kept between frames
  std::vector<int> _indices;
};

}  // namespace alder
