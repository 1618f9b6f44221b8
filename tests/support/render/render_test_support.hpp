#pragma once
// Shared by the render tests: a fresh engine with a headless device (SDL's software renderer
// on a memory surface: no display), solid and split textures, sprites on scene objects, and
// frame checks against ImageMagick.
//
// Image checks: the frame is captured to PNG and compared with a reference drawn by
// ImageMagick's `convert -draw` (+antialias, so edges are whole pixels) through
// `compare -metric AE -fuzz 2%`: the count of pixels whose colours differ by more than 2% of
// the range must not exceed the test's allowance (0 for axis-aligned quads; edge pixels for
// turned ones, where the two rasterisers may round a pixel the other way). On failure the
// difference image stays in the test's folder and its path is printed.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/support/engine_fixture.hpp"

namespace rendertest {

namespace fs = std::filesystem;

struct ShellRun {
  int status = -1;
  std::string out;
};

inline ShellRun Shell(const std::string& command) {
  ShellRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  run.status = ::pclose(pipe);
  return run;
}

// ImageMagick's own convert: a wrapper earlier on PATH may change what it draws.
inline std::string Convert() {
  return fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
}
inline std::string CompareTool() {
  return fs::exists("/usr/bin/compare") ? "/usr/bin/compare" : "compare";
}

class RenderTest : public alder::test::EngineTest {
 protected:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 60;

  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() /
          ("alder-render-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    device = alder::RenderDevice::CreateHeadless(kWidth, kHeight);
  }
  void TearDown() override {
    EngineTest::TearDown();
    sprites.clear();
    textures.clear();
    device.reset();
    if (HasFailure()) {
      std::printf("frames, references and difference images kept in %s\n", dir.c_str());
    } else {
      fs::remove_all(dir);
    }
  }

  // A width x height texture of one colour.
  alder::Texture2D* Solid(alder::Color32 color, int width = 10, int height = 10) {
    auto texture = std::make_unique<alder::Texture2D>(width, height);
    texture->SetPixels32(std::vector<alder::Color32>(std::size_t(width) * height, color));
    texture->Apply();
    textures.push_back(std::move(texture));
    return textures.back().get();
  }
  // Left half `left`, right half `right`; or bottom and top halves with `vertical`.
  alder::Texture2D* Halves(alder::Color32 left, alder::Color32 right, bool vertical = false) {
    alder::Texture2D* texture = Solid(left);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        if ((vertical ? y : x) >= 5) texture->SetPixel(x, y, right);
    texture->Apply();
    return texture;
  }
  // The whole texture at 10 pixels per unit, pivot at its centre.
  alder::Sprite* SpriteOf(alder::Texture2D* texture) {
    sprites.push_back(alder::Sprite::Create(
        texture, alder::Rect(0, 0, float(texture->width()), float(texture->height())), {0.5f, 0.5f},
        10.0f));
    return sprites.back().get();
  }
  alder::SpriteRenderer* Quad(alder::Texture2D* texture, alder::Vector3 position,
                              const char* name = "Quad") {
    alder::SceneObject* object = alder::SceneObject::CreateWith<alder::SpriteRenderer>(name);
    object->transform()->set_position(position);
    auto* renderer = object->GetComponent<alder::SpriteRenderer>();
    renderer->set_sprite(SpriteOf(texture));
    return renderer;
  }
  // A camera at (0, 0, -10) seeing 8 x 6 units on the 80 x 60 screen: 10 pixels a unit, world
  // (0, 0) at pixel (40, 30) counted from the lower left.
  alder::Camera* MakeCamera(alder::Color background = alder::Color::black()) {
    alder::SceneObject* object = alder::SceneObject::CreateWith<alder::Camera>("Main Camera");
    object->set_tag("MainCamera");
    object->transform()->set_position({0, 0, -10});
    auto* camera = object->GetComponent<alder::Camera>();
    camera->set_orthographicSize(3);
    camera->set_backgroundColor(background);
    return camera;
  }

  // One pixel of the screen as drawn, (0, 0) the lower-left corner.
  static alder::Color32 ScreenPixel(int x, int y) {
    alder::Texture2D pixel(1, 1);
    pixel.ReadPixels(alder::Rect(float(x), float(y), 1, 1), 0, 0);
    return pixel.GetPixels32()[0];
  }

  std::string Capture(const std::string& name = "frame.png") {
    const std::string path = (dir / name).string();
    EXPECT_TRUE(device->CaptureScreen(path));
    return path;
  }
  // The reference: `draw` is ImageMagick drawing primitives over a black 80 x 60 image, in
  // its top-left pixel coordinates.
  std::string Reference(const std::string& draw, const std::string& name = "expected.png") {
    const std::string path = (dir / name).string();
    const ShellRun run =
        Shell(Convert() + " -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
              " xc:black +antialias " + draw + " " + path);
    EXPECT_EQ(run.status, 0) << run.out;
    return path;
  }
  // Differing pixels between the frame and the reference (-1 when compare failed to run).
  long Differences(const std::string& frame, const std::string& expected,
                   const std::string& name = "difference.png") {
    const std::string diff = (dir / name).string();
    const ShellRun run =
        Shell(CompareTool() + " -metric AE -fuzz 2% " + frame + " " + expected + " " + diff);
    try {
      return std::stol(run.out);
    } catch (const std::exception&) {
      ADD_FAILURE() << "compare: " << run.out;
      return -1;
    }
  }
  // Renders one frame and compares it with the reference drawing; `name` tells the files of
  // several checks in one test apart.
  long FrameDiffersFrom(const std::string& draw, const std::string& name = "frame") {
    Step();
    return Differences(Capture(name + ".png"), Reference(draw, name + "-expected.png"),
                       name + "-difference.png");
  }

  fs::path dir;
  std::unique_ptr<alder::RenderDevice> device;
  std::vector<std::unique_ptr<alder::Texture2D>> textures;
  std::vector<std::unique_ptr<alder::Sprite>> sprites;
};

}  // namespace rendertest
