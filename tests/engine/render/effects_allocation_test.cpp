// Steady-state frames of the effect renderers allocate nothing: trails age and record, particle
// systems emit, die and loop, and every renderer rebuilds its geometry into a draw list that
// keeps its storage.
#include <memory>
#include <vector>

#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/light2d.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/tilemap.hpp"
#include "engine/render/tilemap_renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "tests/engine/render/effects_test_support.hpp"
#include "tests/engine/render/particle_test_support.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

class EffectsAllocationTest : public test::EngineTest {};

TEST_F(EffectsAllocationTest, SteadyFramesAllocateNothing) {
  auto texture = test::MakeTexture(32, 32);
  auto sprite = test::MakeSprite(texture.get(), {0, 0, 32, 32}, {0.5f, 0.5f}, 32);

  std::vector<Renderer*> renderers;
  auto* trail = SceneObject::Create("trail")->AddComponent<TrailRenderer>();
  trail->set_time(0.5f);
  trail->set_minVertexDistance(0.05f);
  renderers.push_back(trail);

  auto* line = SceneObject::Create("line")->AddComponent<LineRenderer>();
  line->set_positionCount(10);
  line->set_loop(true);
  renderers.push_back(line);

  SceneObject* mapObject = SceneObject::CreateWith<Tilemap, TilemapRenderer>("map");
  for (int x = 0; x < 20; ++x) mapObject->GetComponent<Tilemap>()->SetTile({x, 0}, sprite.get());
  renderers.push_back(mapObject->GetComponent<TilemapRenderer>());

  auto* light = SceneObject::Create("light")->AddComponent<Light2D>();
  light->set_sprite(sprite.get());
  renderers.push_back(light);

  for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
    ParticleSystem* s = test::NewParticleSystem([&](ParticleSystem& p) {
      p.main().simulationSpace = space;
      p.main().duration = 1.0f;
      p.main().startLifetime = MinMaxCurve(0.3f, 0.8f);
      p.main().startSpeed = MinMaxCurve(1.0f, 3.0f);
      p.main().gravityModifier = 1.0f;
      // More are due than the cap holds, so the buffers reach their peak for certain.
      p.main().maxParticles = 120;
      p.emission().rateOverTime = 400.0f;
      p.emission().bursts = {ParticleSystemBurst(0.2f, 20.0f, 3, 0.1f)};
      p.shape().enabled = true;
      p.shape().shapeType = ParticleSystemShapeType::Circle;
      p.colorOverLifetime().enabled = true;
      p.colorOverLifetime().color = Gradient::TwoColors(Color::white(), Color::clear());
      p.sizeOverLifetime().enabled = true;
      p.sizeOverLifetime().size = MinMaxCurve(1.0f, AnimationCurve::Linear(0, 1, 1, 0));
      p.textureSheetAnimation().enabled = true;
      p.textureSheetAnimation().numTilesX = 4;
    });
    renderers.push_back(s->GetComponent<ParticleSystemRenderer>());
  }

  DrawList list;
  int frame = 0;
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i, ++frame) {
      // Movers go round a circle, so trails and world-space particles keep changing.
      const float a = 0.1f * static_cast<float>(frame);
      const Vector3 at{std::cos(a) * 3.0f, std::sin(a) * 3.0f, 0.0f};
      trail->transform()->set_position(at);
      renderers[4]->transform()->set_position(at);
      renderers[5]->transform()->set_position(at);
      line->SetPosition(frame % 10, at);
      Step(0.016f);
      list.Clear();
      for (Renderer* r : renderers) r->BuildGeometry(list, test::AnyCamera());
      list.Sort();
    }
  };
  run(300);  // several cycles: every buffer has reached its peak
  ASSERT_EQ(renderers[4]->GetComponent<ParticleSystem>()->particleCount(), 120);
  ASSERT_EQ(list.items().size(), 25u);  // a quad item per tile
  const long allocations = test::AllocationsDuring([&] { run(200); });
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace alder
