// Every effect renderer draws with its material: the main colour multiplies the vertex colours
// and the blend mode goes with the item. A light stays additive whatever its material says.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/light2d.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/tilemap.hpp"
#include "engine/render/tilemap_renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "tests/engine/render/effects_test_support.hpp"
#include "tests/engine/render/particle_test_support.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

// Runs one table of renderers through the same two builds, first with a default material and then
// with a tinted additive one. A case's factory creates an object that draws white, so the vertex
// colours in the draw list show the material's effect directly. The first build is the baseline
// that gives the second its meaning.
class EffectsMaterialTest : public test::EngineTest {};

TEST_F(EffectsMaterialTest, TheMaterialTintsAndBlendsWhatEachRendererDraws) {
  auto texture = test::MakeTexture(8, 8);
  auto sprite = test::MakeSprite(texture.get(), {0, 0, 8, 8}, {0.5f, 0.5f}, 8);
  struct Case {
    std::string name;
    std::function<Renderer*()> make;  // draws white, opaque geometry
  };
  // Factories rather than ready renderers, so an object comes into being only when its case runs.
  const std::vector<Case> cases = {
      {"line",
       [] {
         auto* line = SceneObject::Create("line")->AddComponent<LineRenderer>();
         line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
         return line;
       }},
      {"trail",
       [] {
         auto* trail = SceneObject::Create("trail")->AddComponent<TrailRenderer>();
         // The step comes before the move, and no frame runs between the move and the build; the
         // draw list must still not be empty.
         Engine::Instance().Step(0.02f);
         trail->transform()->set_position({1, 0, 0});
         return trail;
       }},
      {"particles",
       [] {
         ParticleSystem* s = test::NewParticleSystem([](ParticleSystem&) {});
         // Emits directly, so there are particles to draw without running a frame.
         s->Emit(2);
         return s->GetComponent<ParticleSystemRenderer>();
       }},
      {"tilemap",
       [&] {
         SceneObject* o = SceneObject::CreateWith<Tilemap, TilemapRenderer>("map");
         o->GetComponent<Tilemap>()->SetTile({0, 0}, sprite.get());
         return o->GetComponent<TilemapRenderer>();
       }},
      {"light",
       [&] {
         auto* light = SceneObject::Create("light")->AddComponent<Light2D>();
         light->set_sprite(sprite.get());
         return light;
       }},
  };
  Material glow;
  glow.set_color(Color(1, 0.5f, 0.25f, 0.5f));
  glow.set_blendMode(BlendMode::Additive);
  Material plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renderer* r = c.make();
    DrawList list;
    r->set_sharedMaterial(&plain);
    test::Build(*r, list);
    ASSERT_FALSE(list.items().empty());
    EXPECT_EQ(list.items()[0].blend, c.name == "light" ? BlendMode::Additive : BlendMode::Alpha);
    EXPECT_EQ(list.vertices()[0].color, Color::white());

    r->set_sharedMaterial(&glow);
    // Build clears the list first, so the loops below see nothing of the plain material's output.
    test::Build(*r, list);
    for (const DrawItem& item : list.items()) EXPECT_EQ(item.blend, BlendMode::Additive);
    // White times the tint is the tint itself, so the comparison can be exact.
    for (const DrawVertex& v : list.vertices()) EXPECT_EQ(v.color, Color(1, 0.5f, 0.25f, 0.5f));
    // Takes the finished case out of play before the next one, since the trail's factory steps the
    // engine.
    r->sceneObject()->SetActive(false);
  }
}

}  // namespace
}  // namespace alder
