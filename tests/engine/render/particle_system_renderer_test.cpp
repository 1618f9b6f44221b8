// The quads a ParticleSystemRenderer hands the camera: centres through the simulation space,
// sizes by the scaling mode, clockwise rotation, colours and sheet uvs, one item in emission
// order.
#include "engine/render/particle_system_renderer.hpp"

#include <cmath>

#include "engine/core/math/mathf.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/engine/render/effects_test_support.hpp"
#include "tests/engine/render/particle_test_support.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

using test::Build;
using test::ItemIndices;
using test::ItemVertices;
using test::NewParticleSystem;

class ParticleSystemRendererTest : public test::EngineTest {
 protected:
  // The result of GetComponent is dereferenced unchecked, so the system's object must carry a
  // renderer as well.
  static ParticleSystemRenderer& RendererOf(ParticleSystem* s) {
    return *s->GetComponent<ParticleSystemRenderer>();
  }
  DrawList list;
};

TEST_F(ParticleSystemRendererTest, EachParticleIsAQuadOfItsSizeTurnedClockwise) {
  struct Case {
    float rotationDegrees;
    Vector2 lowerLeft;  // the first corner, of a quad of size 2 around (1, 2)
  };
  // The lower-left corner starts at (-1, -1) from the centre. A clockwise quarter turn takes it to
  // (-1, 1), which is (0, 3) in the world; an eighth turn takes it to (-1.41421, 0), which is
  // (-0.41421, 2).
  for (const Case c :
       {Case{0, {0, 1}}, Case{90, {0, 3}}, Case{-90, {2, 1}}, Case{45, {-0.41421f, 2}}}) {
    SCOPED_TRACE(c.rotationDegrees);
    ParticleSystem* s = NewParticleSystem([&](ParticleSystem& p) {
      p.main().startSize = 2.0f;
      // Start rotation is set in radians, so the case's degrees are converted first.
      p.main().startRotation = c.rotationDegrees * Mathf::Deg2Rad;
      p.main().startColor = Color(1, 0.5f, 0.25f, 0.75f);
    });
    s->transform()->set_position({1, 2, 0});
    s->Emit(1);
    Build(RendererOf(s), list);
    ASSERT_EQ(list.items().size(), 1u);
    const auto v = ItemVertices(list, 0);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_VEC2_NEAR(v[0].position, c.lowerLeft.x, c.lowerLeft.y, 1e-4f);
    // The corners go round counter-clockwise about the centre, each a half diagonal out.
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR((v[i].position - Vector2(1, 2)).magnitude(), std::sqrt(2.0f), 1e-4f);
      EXPECT_EQ(v[i].color, Color(1, 0.5f, 0.25f, 0.75f));
    }
    // The cross product of two successive edges is positive only for counter-clockwise corners, so
    // turning the quad clockwise must not reverse its winding.
    const Vector2 a = v[1].position - v[0].position;
    const Vector2 b = v[2].position - v[1].position;
    EXPECT_GT(a.x * b.y - a.y * b.x, 0.0f);
    EXPECT_EQ(ItemIndices(list, 0), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(v[0].uv, Vector2(0, 0));
    EXPECT_EQ(v[2].uv, Vector2(1, 1));
    s->sceneObject()->SetActive(false);
  }
}

TEST_F(ParticleSystemRendererTest, CentresAndSizesFollowTheSpaceAndScalingMode) {
  struct Case {
    // In local space the centre is 4 x the parent's 2 = 8. Hierarchy scales the size by 2 x 3 = 6,
    // Local by the object's own 3, and Shape leaves it at 1. In world space the centre stays where
    // it was emitted.
    ParticleSystemSimulationSpace space;
    ParticleSystemScalingMode scaling;
    Vector2 centre;
    float size;
  };
  // Emitted at the object's origin, then the object moves to (4, 0) with a parent scaled 2.
  const Case cases[] = {
      {ParticleSystemSimulationSpace::Local, ParticleSystemScalingMode::Hierarchy, {8, 0}, 6},
      {ParticleSystemSimulationSpace::Local, ParticleSystemScalingMode::Local, {8, 0}, 3},
      {ParticleSystemSimulationSpace::Local, ParticleSystemScalingMode::Shape, {8, 0}, 1},
      {ParticleSystemSimulationSpace::World, ParticleSystemScalingMode::Shape, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scaling) + 10 * static_cast<int>(c.space));
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform()->set_localScale({2, 2, 1});
    SceneObject* child = SceneObject::Create("child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->set_localScale({3, 3, 1});
    ParticleSystem* s = NewParticleSystem(
        [&](ParticleSystem& p) {
          p.main().simulationSpace = c.space;
          p.main().scalingMode = c.scaling;
        },
        child);
    s->Emit(1);
    // The move must follow Emit: it is what separates the local particle, which goes along, from
    // the world one, which stays.
    child->transform()->set_localPosition({4, 0, 0});
    Build(RendererOf(s), list);
    const auto v = ItemVertices(list, 0);
    // Vertices 0 and 2 are opposite corners, so their midpoint is the centre; the bottom edge from
    // 0 to 1 gives the size.
    EXPECT_VEC2_NEAR((v[0].position + v[2].position) * 0.5f, c.centre.x, c.centre.y, 1e-4f);
    EXPECT_NEAR(v[1].position.x - v[0].position.x, c.size, 1e-4f);
    parent->SetActive(false);
  }
}

TEST_F(ParticleSystemRendererTest, OneItemHoldsEveryParticleOldestFirstWithSheetUvs) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.main().startLifetime = 1.0f;
    p.main().startSpeed = 1.0f;
    p.textureSheetAnimation().enabled = true;
    p.textureSheetAnimation().numTilesX = 2;
    p.textureSheetAnimation().numTilesY = 1;
  });
  s->Emit(1);
  // Continues without a restart, so the first particle is 0.6 old when the second is emitted. Of
  // two tiles over a life of 1, 0.6 x 2 = 1.2 picks tile 1, whose u starts at 0.5.
  s->Simulate(0.6f, false, false, false);
  s->Emit(1);
  auto& renderer = RendererOf(s);
  renderer.set_sortingOrder(3);
  Build(renderer, list);
  ASSERT_EQ(list.items().size(), 1u);
  EXPECT_EQ(list.items()[0].key.sortingOrder, 3);
  const auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(ItemIndices(list, 0).size(), 12u);
  // The older one has flown 0.6 up and shows the second tile; the new one the first.
  EXPECT_NEAR(v[0].position.y, 0.1f, 1e-4f);
  EXPECT_EQ(v[0].uv, Vector2(0.5f, 0));
  // Vertex 4 opens the second particle's quad: its centre is still at 0, so its lower edge is at
  // -0.5.
  EXPECT_NEAR(v[4].position.y, -0.5f, 1e-4f);
  EXPECT_EQ(v[4].uv, Vector2(0, 0));
  EXPECT_EQ(v[6].uv, Vector2(0.5f, 1));

  const Bounds b = renderer.bounds();
  // The bounds reach half a diagonal past the centre, not half a side, which leaves room for a
  // quad at any rotation: 0.6 + 0.707 here.
  EXPECT_NEAR(b.max().y, 0.6f + 0.5f * std::sqrt(2.0f), 1e-4f);
  // With no particles left the renderer adds no item at all, rather than one without vertices.
  s->Clear();
  Build(renderer, list);
  EXPECT_TRUE(list.items().empty());
}

}  // namespace
}  // namespace alder
