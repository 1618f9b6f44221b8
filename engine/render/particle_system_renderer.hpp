#pragma once
// Draws the live particles of the ParticleSystem on its own object as camera-facing quads, in
// the order the system holds them (oldest first), as one item with the material's texture and
// blend mode. A quad is the particle's current size across, turned clockwise by its rotation,
// with its colour times the material's and its texture-sheet frame as uvs.
#include <vector>

#include "engine/render/draw_list.hpp"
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
  // World centre and size of a particle.
  void Place(const ParticleSystem& system, std::size_t index, Vector3& center, float& size) const;

  std::vector<DrawVertex> _vertices;  // kept between frames
  std::vector<int> _indices;
};

}  // namespace alder
