// Trails, particles and lights drawn headless through a camera (SDL's software renderer, see
// render_test_support.hpp) and compared with small golden frames in tests/data/render/.
//
// Tolerance: `compare -metric AE -fuzz 2%` counts the pixels whose colours differ by more than
// 2% of the range; at most kGoldenTolerance of the 80 x 60 may, so a rasteriser that rounds an
// edge pixel the other way still passes while a moved, resized or recoloured shape fails. A
// failing run keeps the frame, the golden copy and the difference image in the test's folder
// and prints its path. ALDER_UPDATE_GOLDEN=1 writes the frames as the new goldens instead.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/math/quaternion.hpp"
#include "engine/render/light2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/particle_system_renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "tests/support/render/render_test_support.hpp"

namespace {

using alder::Color;
using alder::Color32;
using alder::Vector3;
namespace fs = std::filesystem;

constexpr long kGoldenTolerance = 24;  // pixels, of 4800

class EffectsImageTest : public rendertest::RenderTest {
 protected:
  void ExpectMatchesGolden(const std::string& name) {
    const std::string frame = Capture(name + ".png");
    const fs::path golden =
        fs::path(ALDER_SOURCE_DIR) / "tests" / "data" / "render" / (name + ".png");
    if (std::getenv("ALDER_UPDATE_GOLDEN")) {
      fs::create_directories(golden.parent_path());
      fs::copy_file(frame, golden, fs::copy_options::overwrite_existing);
      return;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    // A copy beside the frame, so a failure leaves all three together.
    const fs::path kept = dir / (name + "-golden.png");
    fs::copy_file(golden, kept, fs::copy_options::overwrite_existing);
    EXPECT_LE(Differences(frame, kept.string(), name + "-difference.png"), kGoldenTolerance);
  }
};

TEST_F(EffectsImageTest, ATrailBehindAWavingObject) {
  MakeCamera();
  auto* trail = alder::SceneObject::Create("trail")->AddComponent<alder::TrailRenderer>();
  trail->set_time(10.0f);
  trail->set_minVertexDistance(0.1f);
  trail->set_startWidth(0.8f);
  trail->set_endWidth(0.1f);
  trail->set_startColor(Color(1.0f, 0.9f, 0.2f, 1.0f));
  trail->set_endColor(Color(1.0f, 0.2f, 0.1f, 0.3f));
  for (int frame = 0; frame <= 40; ++frame) {
    const float x = -3.5f + 0.175f * static_cast<float>(frame);
    trail->transform()->set_position({x, 1.5f * std::sin(1.2f * x), 0});
    Step();
  }
  ExpectMatchesGolden("trail");
}

TEST_F(EffectsImageTest, SparksFromASeededBurstDrawnAdditively) {
  MakeCamera();
  alder::SceneObject* object =
      alder::SceneObject::CreateWith<alder::ParticleSystem, alder::ParticleSystemRenderer>(
          "sparks");
  auto* sparks = object->GetComponent<alder::ParticleSystem>();
  auto& main = sparks->main();
  main.startLifetime = alder::MinMaxCurve(1.0f, 1.5f);
  main.startSpeed = alder::MinMaxCurve(1.0f, 2.5f);
  main.startSize = 0.5f;
  main.gravityModifier = 0.3f;
  main.simulationSpace = alder::ParticleSystemSimulationSpace::World;
  sparks->emission().rateOverTime = 20.0f;
  sparks->emission().bursts = {alder::ParticleSystemBurst(0.0f, 24.0f)};
  sparks->shape().shapeType = alder::ParticleSystemShapeType::Circle;
  sparks->shape().radius = 0.3f;
  sparks->sizeOverLifetime().enabled = true;
  sparks->sizeOverLifetime().size =
      alder::MinMaxCurve(1.0f, alder::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.3f));
  sparks->colorOverLifetime().enabled = true;
  sparks->colorOverLifetime().color =
      alder::Gradient::TwoColors(Color(1, 1, 1, 1), Color(1.0f, 0.5f, 0.1f, 0.4f));
  sparks->set_useAutoRandomSeed(false);
  sparks->set_randomSeed(11);
  sparks->Stop(true, alder::ParticleSystemStopBehavior::StopEmittingAndClear);
  sparks->Play();
  alder::Material glow;
  glow.set_blendMode(alder::BlendMode::Additive);
  glow.set_color(Color(1.0f, 1.0f, 1.0f, 0.8f));
  object->GetComponent<alder::ParticleSystemRenderer>()->set_sharedMaterial(&glow);
  for (int frame = 0; frame < 30; ++frame) {
    object->transform()->set_position({-1.0f + 0.05f * static_cast<float>(frame), 0, 0});
    Step();
  }
  ASSERT_GT(sparks->particleCount(), 24);
  ExpectMatchesGolden("particles");
}

TEST_F(EffectsImageTest, ALightAddsItsColourToWhatIsBelow) {
  MakeCamera();
  Quad(Solid(Color32{64, 64, 64, 255}), {0, 0, 0})->transform()->set_localScale({4, 4, 1});
  auto* light = alder::SceneObject::Create("light")->AddComponent<alder::Light2D>();
  light->set_sprite(SpriteOf(Solid(Color32{255, 255, 255, 255})));
  light->set_color(Color(1.0f, 0.5f, 0.0f, 1.0f));
  light->set_intensity(0.5f);
  light->transform()->set_position({1, 0, -1});  // nearer: drawn after the quad
  Step();
  // Inside the light: (64, 64, 64) + (128, 64, 0); beside it, the quad alone.
  EXPECT_EQ(ScreenPixel(50, 30), (Color32{192, 128, 64, 255}));
  EXPECT_EQ(ScreenPixel(30, 30), (Color32{64, 64, 64, 255}));
}

}  // namespace
